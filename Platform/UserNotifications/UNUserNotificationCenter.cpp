#include "UserNotifications/UNUserNotificationCenter.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/NSError.h"
#include "Runtime/ClassDeclaration.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "UIKit/PermissionPrompt.h"

namespace {

constexpr std::string_view PrivacyService = "Notifications";

/// Requests for permission waiting for the answer of the prompt on screen.
std::vector<UNUserNotificationCenter::AuthorizationHandler>& waitingForAnswer() {
  static std::vector<UNUserNotificationCenter::AuthorizationHandler> waiting;
  return waiting;
}

void answerWaiting(bool granted, const Ref<NSError>& error) {
  auto handlers = std::exchange(waitingForAnswer(), {});
  for (auto& handler : handlers) handler(granted, error);
}

double dateNow() { return RunLoop::main().clock()->dateNow(); }

}  // namespace

void UNNotification::declareRuntimeFace(objc::ClassDeclaration<UNNotification>& d) {
  d.method("request", &UNNotification::request);
}

void UNNotificationSettings::declareRuntimeFace(objc::ClassDeclaration<UNNotificationSettings>& d) {
  d.method("authorizationStatus",
           +[](UNNotificationSettings* settings) -> NSInteger { return settings->authorizationStatus(); });
}

Ref<UNUserNotificationCenter> UNUserNotificationCenter::currentNotificationCenter() {
  static const Ref<UNUserNotificationCenter> center = std::make_shared<UNUserNotificationCenter>();
  return center;
}

UNAuthorizationStatus UNUserNotificationCenter::authorizationStatus() const {
  const std::string word = PermissionPrompt::storedAnswer(PrivacyService);
  if (word == "authorized") return UNAuthorizationStatusAuthorized;
  if (word == "denied") return UNAuthorizationStatusDenied;
  return UNAuthorizationStatusNotDetermined;
}

void UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatus status) {
  PermissionPrompt::storeAnswer(PrivacyService, status == UNAuthorizationStatusAuthorized ? "authorized"
                                                : status == UNAuthorizationStatusNotDetermined ? ""
                                                                                               : "denied");
}

void UNUserNotificationCenter::requestAuthorizationWithOptions(NSUInteger, AuthorizationHandler completionHandler) {
  const UNAuthorizationStatus status = authorizationStatus();
  if (status != UNAuthorizationStatusNotDetermined) {
    DispatchQueue::main().async([completionHandler = std::move(completionHandler), status] {
      completionHandler(status == UNAuthorizationStatusAuthorized, nullptr);
    });
    return;
  }
  waitingForAnswer().push_back(std::move(completionHandler));
  if (waitingForAnswer().size() > 1) return;  // the prompt is up already
  DispatchQueue::main().async([] {
    auto over = PermissionPrompt::topScreen();
    if (!over) {
      auto info = NSDictionary::dictionaryWithObjectsForKeys(
          {NSString::stringWithUTF8String("there is no screen to ask for permission to send notifications on")},
          {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey)});
      return answerWaiting(false, NSError::errorWithDomain("UNErrorDomain", 1, info));
    }
    PermissionPrompt::present(over, "\u201CThe App\u201D Would Like to Send You Notifications",
                              "Notifications may include alerts, sounds and icon badges.", "Don't Allow", "Allow",
                              [](bool granted) {
                                setAuthorizationStatus(granted ? UNAuthorizationStatusAuthorized
                                                               : UNAuthorizationStatusDenied);
                                answerWaiting(granted, nullptr);
                              });
  });
}

void UNUserNotificationCenter::getNotificationSettingsWithCompletionHandler(
    std::function<void(Ref<UNNotificationSettings>)> completionHandler) {
  DispatchQueue::main().async([completionHandler = std::move(completionHandler), status = authorizationStatus()] {
    completionHandler(std::make_shared<UNNotificationSettings>(status));
  });
}

void UNUserNotificationCenter::addNotificationRequest(const Ref<UNNotificationRequest>& request,
                                                      ErrorHandler completionHandler) {
  if (!request) throw NSException(NSException::InvalidArgument, "addNotificationRequest: needs a request");
  removePendingNotificationRequestsWithIdentifiers({request->identifier()});
  Entry& entry = pending_.emplace_back(Entry{request, std::nullopt, std::nullopt});
  schedule(entry, dateNow());
  if (completionHandler) DispatchQueue::main().async([completionHandler] { completionHandler(nullptr); });
}

void UNUserNotificationCenter::schedule(Entry& entry, double date) {
  const auto& trigger = entry.request->trigger();
  entry.nextDate = trigger ? trigger->nextTriggerDateAfter(date) : date;
  if (!entry.nextDate) return;
  auto& loop = RunLoop::main();
  entry.key = RunLoop::Key{loop.now() + std::max(0.0, *entry.nextDate - dateNow()), loop.nextOrder()};
  loop.schedule(*entry.key, [weak = std::weak_ptr(selfAs<UNUserNotificationCenter>()),
                             identifier = entry.request->identifier()] {
    if (auto center = weak.lock()) center->fire(identifier);
  });
}

void UNUserNotificationCenter::unschedule(Entry& entry) {
  if (entry.key) RunLoop::main().unschedule(*entry.key);
  entry.key.reset();
}

void UNUserNotificationCenter::fire(const std::string& identifier) {
  auto found = std::ranges::find(pending_, identifier, [](const Entry& e) { return e.request->identifier(); });
  if (found == pending_.end()) return;
  const Ref<UNNotificationRequest> request = found->request;
  const double date = found->nextDate.value_or(dateNow());
  found->key.reset();
  if (request->trigger() && request->trigger()->repeats()) schedule(*found, date);
  else pending_.erase(found);
  if (authorizationStatus() != UNAuthorizationStatusAuthorized) return;  // not shown, not kept
  auto notification = std::make_shared<UNNotification>(date, request);
  delivered_.push_back(std::move(notification));
}

void UNUserNotificationCenter::getPendingNotificationRequestsWithCompletionHandler(
    std::function<void(std::vector<Ref<UNNotificationRequest>>)> completionHandler) {
  std::vector<Ref<UNNotificationRequest>> requests;
  for (const auto& entry : pending_) requests.push_back(entry.request);
  DispatchQueue::main().async([completionHandler = std::move(completionHandler), requests = std::move(requests)] {
    completionHandler(requests);
  });
}

void UNUserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(
    const std::vector<std::string>& identifiers) {
  std::erase_if(pending_, [&](Entry& entry) {
    if (std::ranges::find(identifiers, entry.request->identifier()) == identifiers.end()) return false;
    unschedule(entry);
    return true;
  });
}

void UNUserNotificationCenter::removeAllPendingNotificationRequests() {
  for (auto& entry : pending_) unschedule(entry);
  pending_.clear();
}

void UNUserNotificationCenter::getDeliveredNotificationsWithCompletionHandler(
    std::function<void(std::vector<Ref<UNNotification>>)> completionHandler) {
  DispatchQueue::main().async([completionHandler = std::move(completionHandler), delivered = delivered_] {
    completionHandler(delivered);
  });
}

void UNUserNotificationCenter::removeAllDeliveredNotifications() { delivered_.clear(); }

std::vector<UNUserNotificationCenter::Pending> UNUserNotificationCenter::pendingRequests() const {
  std::vector<Pending> requests;
  for (const auto& entry : pending_) requests.push_back({entry.request, entry.nextDate});
  return requests;
}

void UNUserNotificationCenter::reset() {
  removeAllPendingNotificationRequests();
  delivered_.clear();
  waitingForAnswer().clear();
}

void UNUserNotificationCenter::declareRuntimeFace(objc::ClassDeclaration<UNUserNotificationCenter>& d) {
  using C = UNUserNotificationCenter;
  d.classMethod("currentNotificationCenter", &C::currentNotificationCenter);
  d.method("requestAuthorizationWithOptions:completionHandler:", &C::requestAuthorizationWithOptions);
  d.method("getNotificationSettingsWithCompletionHandler:", &C::getNotificationSettingsWithCompletionHandler);
  d.method("addNotificationRequest:withCompletionHandler:", &C::addNotificationRequest);
  d.method("getPendingNotificationRequestsWithCompletionHandler:",
           &C::getPendingNotificationRequestsWithCompletionHandler);
  d.method("removeAllPendingNotificationRequests", &C::removeAllPendingNotificationRequests);
  d.method("getDeliveredNotificationsWithCompletionHandler:", &C::getDeliveredNotificationsWithCompletionHandler);
  d.method("removeAllDeliveredNotifications", &C::removeAllDeliveredNotifications);
}
