/*
 * Runs the notification center as one shared object: permission answers kept in the permission
 * prompt's store, pending requests held in memory, timed on the main run loop and mirrored to a
 * JSON file, and a list of delivered notifications kept in memory. Adding a request replaces any
 * with the same identifier, computes its next date and arms a run-loop entry; firing either
 * re-arms a repeating request or removes it, then records a delivery only if notifications are
 * authorized. Completion handlers given to the center are never called inside the call that takes
 * them.
 */
#include "Platform/UserNotifications/UNUserNotificationCenter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/PermissionPrompt.h"

namespace fs = std::filesystem;

namespace {

// The service name under which the permission prompt stores this app's answer.
constexpr std::string_view NotificationsPrivacyService = "Notifications";

/// Requests for permission waiting for the answer of the prompt on screen.
std::vector<UNUserNotificationCenter::AuthorizationHandler>& waitingForAnswer() {
  static std::vector<UNUserNotificationCenter::AuthorizationHandler> waiting;
  return waiting;
}

void answerNotificationsWaiting(bool granted, const Ref<NSError>& error) {
  // Exchanged out first, so a handler that asks for permission again starts a fresh waiting list
  // instead of changing the one being walked.
  auto handlers = std::exchange(waitingForAnswer(), {});
  for (auto& handler : handlers) handler(granted, error);
}

// The center's now: the main run loop's clock, in seconds since the 2001 reference date.
double dateNow() { return RunLoop::main().clock()->dateNow(); }

// The store of pending requests: {"pending": [request, ...]}, each request
// {"identifier", "title", "body", "sound" (bool), "badge" (number, when
// set), "trigger" (when set), "nextDate" (seconds since 2001, when it has
// one)}; a trigger {"type": "timeInterval", "timeInterval", "repeats"} or
// {"type": "calendar", "dateComponents": {"year", ..., "second"}, "repeats"}.

constexpr const char* kCalendarFields[] = {"year", "month", "day", "weekday", "hour", "minute", "second"};

// Indexes line up with kCalendarFields, so the encoder and decoder walk both arrays in step; index
// must be below 7.
std::optional<long> NSDateComponentsFields::*calendarField(size_t index) {
  using F = NSDateComponentsFields;
  static constexpr std::optional<long> F::*fields[] = {&F::year, &F::month,  &F::day,   &F::weekday,
                                                       &F::hour, &F::minute, &F::second};
  return fields[index];
}

Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

Ref<NSDictionary> encodedTrigger(const UNNotificationTrigger& trigger) {
  auto json = NSMutableDictionary::dictionary();
  if (auto interval = dynamic_cast<const UNTimeIntervalNotificationTrigger*>(&trigger)) {
    json->setObject(text("timeInterval"), "type");
    json->setObject(NSNumber::numberWithDouble(interval->timeInterval()), "timeInterval");
  } else if (auto calendar = dynamic_cast<const UNCalendarNotificationTrigger*>(&trigger)) {
    json->setObject(text("calendar"), "type");
    auto fields = NSMutableDictionary::dictionary();
    for (size_t i = 0; i < std::size(kCalendarFields); ++i)
      if (const auto& value = calendar->dateComponents().*calendarField(i))
        fields->setObject(NSNumber::numberWithInteger(*value), kCalendarFields[i]);
    json->setObject(fields, "dateComponents");
  } else {
    // An unknown trigger kind encodes as null, and the request is then stored with no trigger key.
    return nullptr;
  }
  json->setObject(NSNumber::numberWithBool(trigger.repeats()), "repeats");
  return json;
}

Ref<NSDictionary> encodedPending(const UNUserNotificationCenter::Pending& pending) {
  const UNNotificationRequest& request = *pending.request;
  auto json = NSMutableDictionary::dictionary();
  json->setObject(text(request.identifier()), "identifier");
  const auto& content = request.content();
  json->setObject(text(content ? content->title() : ""), "title");
  json->setObject(text(content ? content->body() : ""), "body");
  // Only whether a sound is set is stored; decoding restores the default sound for true.
  json->setObject(NSNumber::numberWithBool(content && content->sound()), "sound");
  if (content && content->badge()) json->setObject(content->badge(), "badge");
  if (const auto& trigger = request.trigger())
    if (auto encoded = encodedTrigger(*trigger)) json->setObject(encoded, "trigger");
  if (pending.nextDate) json->setObject(NSNumber::numberWithDouble(*pending.nextDate), "nextDate");
  return json;
}

/// A finite number, not a Boolean; none otherwise.
std::optional<double> numberIn(const NSDictionary& json, std::string_view key) {
  auto number = cast<NSNumber>(json.objectForKey(key));
  // Booleans are refused because an NSNumber may hold one, so "nextDate": true is not read as a
  // date; NaN and infinities are refused too.
  if (!number || number->isBoolean() || !std::isfinite(number->doubleValue())) return std::nullopt;
  return number->doubleValue();
}

std::optional<bool> booleanIn(const NSDictionary& json, std::string_view key) {
  auto number = cast<NSNumber>(json.objectForKey(key));
  if (!number) return std::nullopt;
  // Unlike numberIn, any number, Boolean or not, is read through boolValue.
  return number->boolValue();
}

/// The trigger a stored form stands for; the text says what is wrong with it.
Ref<UNNotificationTrigger> decodedTrigger(const NSDictionary& json, std::string& problem) {
  auto type = cast<NSString>(json.objectForKey("type"));
  // A missing repeats means false.
  const bool repeats = booleanIn(json, "repeats").value_or(false);
  if (type && type->UTF8String() == "timeInterval") {
    const std::optional<double> interval = numberIn(json, "timeInterval");
    if (!interval) return problem = "its time interval is not a number", nullptr;
    // Checked before building because triggerWithTimeInterval throws on a bad interval; here the
    // reason goes into problem instead, e.g. 30 with repeats gives the under-60 message.
    if (auto refused = UNTimeIntervalNotificationTrigger::problemWithTimeInterval(*interval, repeats))
      return problem = *refused, nullptr;
    return UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(*interval, repeats);
  }
  if (type && type->UTF8String() == "calendar") {
    auto fields = cast<NSDictionary>(json.objectForKey("dateComponents"));
    if (!fields) return problem = "its calendar trigger has no date components", nullptr;
    NSDateComponentsFields components;
    for (size_t i = 0; i < std::size(kCalendarFields); ++i) {
      if (!fields->objectForKey(kCalendarFields[i])) continue;
      const std::optional<double> value = numberIn(*fields, kCalendarFields[i]);
      // Fields must be whole and within a billion, so the cast to long is exact: 3.5 and 1e12 are
      // both refused.
      if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e9)
        return problem = std::string("its calendar field \"") + kCalendarFields[i] + "\" is not a whole number",
               nullptr;
      components.*calendarField(i) = static_cast<long>(*value);
    }
    return UNCalendarNotificationTrigger::triggerWithDateMatchingComponents(components, repeats);
  }
  problem = "its trigger is of no known type";
  return nullptr;
}

/// A pending request as the store holds it; none, with the problem, when
/// the entry makes no sense.
std::optional<UNUserNotificationCenter::Pending> decodedPending(const id& entry, std::string& problem) {
  auto json = cast<NSDictionary>(entry);
  if (!json) return problem = "an entry is not an object", std::nullopt;
  auto identifier = cast<NSString>(json->objectForKey("identifier"));
  if (!identifier) return problem = "an entry has no identifier", std::nullopt;
  // Prefix that names the request in every later problem text.
  const std::string name = "the request \"" + identifier->UTF8String() + "\": ";
  auto content = std::make_shared<UNMutableNotificationContent>();
  if (auto title = cast<NSString>(json->objectForKey("title"))) content->setTitle(title->UTF8String());
  if (auto body = cast<NSString>(json->objectForKey("body"))) content->setBody(body->UTF8String());
  if (booleanIn(*json, "sound").value_or(false)) content->setSound(UNNotificationSound::defaultSound());
  // The badge is kept as any number, Boolean included, without the checks numberIn applies.
  if (auto badge = cast<NSNumber>(json->objectForKey("badge"))) content->setBadge(badge);
  Ref<UNNotificationTrigger> trigger;
  if (id stored = json->objectForKey("trigger")) {
    auto triggerJSON = cast<NSDictionary>(stored);
    if (!triggerJSON) return problem = name + "its trigger is not an object", std::nullopt;
    std::string why;
    trigger = decodedTrigger(*triggerJSON, why);
    if (!trigger) return problem = name + why, std::nullopt;
  }
  std::optional<double> nextDate;
  // A request with no nextDate is restored unarmed: arm returns at once for it, so it stays
  // pending but never fires.
  if (json->objectForKey("nextDate")) {
    nextDate = numberIn(*json, "nextDate");
    // Calendars are asked about dates within some thousand years of now.
    if (!nextDate || std::fabs(*nextDate) > 1e11) return problem = name + "its next date is not a date", std::nullopt;
  }
  return UNUserNotificationCenter::Pending{
      UNNotificationRequest::requestWithIdentifier(identifier->UTF8String(), std::move(content), std::move(trigger)),
      nextDate};
}

/// The next date of a repeating request that fell due at `date`; the dates
/// that went by while nothing ran are not made up for.
std::optional<double> nextDateAfterFiring(const UNNotificationTrigger& trigger, double date, double now) {
  std::optional<double> next = trigger.nextTriggerDateAfter(date);
  if (!next || *next > now) return next;
  if (auto interval = dynamic_cast<const UNTimeIntervalNotificationTrigger*>(&trigger)) {
    const double step = interval->timeInterval();
    // Skips missed fires but keeps the phase: next 100, step 60, now 250 gives 100 +
    // (floor(150/60) + 1) * 60 = 280.
    return *next + (std::floor((now - *next) / step) + 1) * step;  // keeps the cadence
  }
  // Calendar triggers just look for the first match after now.
  return trigger.nextTriggerDateAfter(now);
}

/// Sets a store that cannot be used aside, never writing over it, and says
/// so on standard error.
void setAside(const std::string& path, const std::string& problem) {
  auto files = NSFileManager::defaultManager();
  std::string aside = path + ".corrupt";
  // Picks the first free name: .corrupt, then .corrupt-2, .corrupt-3 and so on, so earlier
  // set-aside files are kept.
  for (int attempt = 2; files->fileExistsAtPath(aside); ++attempt) aside = path + ".corrupt-" + std::to_string(attempt);
  Ref<NSError> error;
  const bool kept = files->moveItemAtPath(path, aside, &error);
  std::fprintf(stderr, "UNUserNotificationCenter: the pending notifications in %s: %s; %s\n", path.c_str(),
               problem.c_str(),
               kept ? ("the file is kept as " + aside).c_str()
                    : ("the file could not be kept aside: " + error->localizedDescription()).c_str());
}

}  // namespace

void UNNotification::declareRuntimeFace(objc::ClassDeclaration<UNNotification>& d) {
  d.method("request", &UNNotification::request);
}

void UNNotificationResponse::declareRuntimeFace(objc::ClassDeclaration<UNNotificationResponse>& d) {
  d.method("notification", &UNNotificationResponse::notification);
  d.method("actionIdentifier", &UNNotificationResponse::actionIdentifier);
}

void UNNotificationSettings::declareRuntimeFace(objc::ClassDeclaration<UNNotificationSettings>& d) {
  d.method("authorizationStatus", &UNNotificationSettings::authorizationStatus);
}

Ref<UNUserNotificationCenter> UNUserNotificationCenter::currentNotificationCenter() {
  // One center for the process, made on the first call.
  static const Ref<UNUserNotificationCenter> center = std::make_shared<UNUserNotificationCenter>();
  return center;
}

UNAuthorizationStatus UNUserNotificationCenter::authorizationStatus() const {
  // Any stored word other than authorized or denied, an empty one included, reads as
  // NotDetermined.
  const std::string word = PermissionPrompt::storedAnswer(NotificationsPrivacyService);
  if (word == "authorized") return UNAuthorizationStatusAuthorized;
  if (word == "denied") return UNAuthorizationStatusDenied;
  return UNAuthorizationStatusNotDetermined;
}

void UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatus status) {
  // NotDetermined stores an empty answer, which authorizationStatus reads back as NotDetermined;
  // any other status but Authorized stores denied.
  PermissionPrompt::storeAnswer(NotificationsPrivacyService, status == UNAuthorizationStatusAuthorized ? "authorized"
                                                             : status == UNAuthorizationStatusNotDetermined ? ""
                                                                                                            : "denied");
}

void UNUserNotificationCenter::requestAuthorizationWithOptions(NSUInteger, AuthorizationHandler completionHandler) {
  const UNAuthorizationStatus status = authorizationStatus();
  if (status != UNAuthorizationStatusNotDetermined) {
    // A settled answer is reported without a prompt, still asynchronously, with a null error.
    DispatchQueue::main().async([completionHandler = std::move(completionHandler), status] {
      completionHandler(status == UNAuthorizationStatusAuthorized, nullptr);
    });
    return;
  }
  waitingForAnswer().push_back(std::move(completionHandler));
  // Only the first waiting request schedules the prompt; later ones join the list and get the same
  // answer.
  if (waitingForAnswer().size() > 1) return;  // the prompt is up already
  DispatchQueue::main().async([] {
    auto over = PermissionPrompt::topScreen();
    if (!over) {
      auto info = NSDictionary::dictionaryWithObjectsForKeys(
          {NSString::stringWithUTF8String("there is no screen to ask for permission to send notifications on")},
          {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey)});
      // With no screen every waiting handler gets false and a UNErrorDomain error of code 1, and
      // nothing is stored, so the next request tries again.
      return answerNotificationsWaiting(false, NSError::errorWithDomain("UNErrorDomain", 1, info));
    }
    PermissionPrompt::present(
        over, "\u201CThe App\u201D Would Like to Send You Notifications",
        "Notifications may include alerts, sounds and icon badges.", "Don't Allow", "Allow", [](bool granted) {
          // The answer is stored before the handlers run, so a handler that reads
          // authorizationStatus sees it.
          setAuthorizationStatus(granted ? UNAuthorizationStatusAuthorized : UNAuthorizationStatusDenied);
          answerNotificationsWaiting(granted, nullptr);
        });
  });
}

void UNUserNotificationCenter::getNotificationSettingsWithCompletionHandler(
    std::function<void(Ref<UNNotificationSettings>)> completionHandler) {
  // The status is read at the call, not when the handler runs.
  DispatchQueue::main().async([completionHandler = std::move(completionHandler), status = authorizationStatus()] {
    completionHandler(std::make_shared<UNNotificationSettings>(status));
  });
}

void UNUserNotificationCenter::addNotificationRequest(const Ref<UNNotificationRequest>& request,
                                                      ErrorHandler completionHandler) {
  if (!request) throw NSException(NSException::InvalidArgument, "addNotificationRequest: needs a request");
  // An existing entry with the same identifier is unarmed and removed, which saves the file, then
  // the new one is added and saved again.
  removePendingNotificationRequestsWithIdentifiers({request->identifier()});
  Entry& entry = pending_.emplace_back(Entry{request, std::nullopt, std::nullopt});
  // Scheduled from now: a 60-second interval trigger gets nextDate now + 60; no trigger gives now,
  // which arm turns into a zero delay.
  schedule(entry, dateNow());
  save();
  if (completionHandler) DispatchQueue::main().async([completionHandler] { completionHandler(nullptr); });
}

void UNUserNotificationCenter::schedule(Entry& entry, double date) {
  const auto& trigger = entry.request->trigger();
  // A calendar trigger that never matches leaves nextDate empty, and arm then leaves the entry
  // pending but unarmed.
  entry.nextDate = trigger ? trigger->nextTriggerDateAfter(date) : date;
  arm(entry);
}

void UNUserNotificationCenter::arm(Entry& entry) {
  if (!entry.nextDate) return;
  auto& loop = RunLoop::main();
  // Wall-clock seconds until nextDate, never negative, are added to the run loop's own now, so a
  // date already past is armed with no delay; e.g. nextDate 10 s ahead and loop.now() 500 give
  // 510.
  entry.key = RunLoop::Key{loop.now() + std::max(0.0, *entry.nextDate - dateNow()), loop.nextOrder()};
  loop.schedule(*entry.key,
                [weak = std::weak_ptr(selfAs<UNUserNotificationCenter>()), identifier = entry.request->identifier()] {
                  if (auto center = weak.lock()) center->fire(identifier);
                });
}

void UNUserNotificationCenter::unschedule(Entry& entry) {
  if (entry.key) RunLoop::main().unschedule(*entry.key);
  entry.key.reset();
}

void UNUserNotificationCenter::fire(const std::string& identifier) {
  // Looked up by identifier, so a fire for a request removed meanwhile does nothing.
  auto found = std::ranges::find(pending_, identifier, [](const Entry& e) { return e.request->identifier(); });
  if (found == pending_.end()) return;
  const Ref<UNNotificationRequest> request = found->request;
  // The delivery is dated at the scheduled date, not the moment the fire runs.
  const double date = found->nextDate.value_or(dateNow());
  // The key is cleared since this run-loop entry has fired; a repeating request gets a fresh one
  // from arm.
  found->key.reset();
  if (request->trigger() && request->trigger()->repeats()) {
    found->nextDate = nextDateAfterFiring(*request->trigger(), date, dateNow());
    arm(*found);
  } else {
    pending_.erase(found);
  }
  // Recorded for saving before the authorization check, so an unauthorized fire still advances or
  // removes the stored request.
  saveAfterDelivery();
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
  // Each matching entry is unarmed before it is erased so no run-loop entry outlives it.
  const size_t removed = std::erase_if(pending_, [&](Entry& entry) {
    if (std::ranges::find(identifiers, entry.request->identifier()) == identifiers.end()) return false;
    unschedule(entry);
    return true;
  });
  // The file is written only when something was removed.
  if (removed) save();
}

void UNUserNotificationCenter::removeAllPendingNotificationRequests() {
  const bool any = !pending_.empty();
  for (auto& entry : pending_) unschedule(entry);
  pending_.clear();
  if (any) save();
}

void UNUserNotificationCenter::getDeliveredNotificationsWithCompletionHandler(
    std::function<void(std::vector<Ref<UNNotification>>)> completionHandler) {
  DispatchQueue::main().async(
      [completionHandler = std::move(completionHandler), delivered = delivered_] { completionHandler(delivered); });
}

// Delivered notifications live only in memory; nothing here writes them to the store.
void UNUserNotificationCenter::removeAllDeliveredNotifications() { delivered_.clear(); }

bool UNUserNotificationCenter::addDeliveredNotification(const Ref<UNNotification>& notification) {
  // Refused, returning false, when the notification is null or notifications are not authorized.
  if (!notification || authorizationStatus() != UNAuthorizationStatusAuthorized) return false;
  delivered_.push_back(notification);
  return true;
}

bool UNUserNotificationCenter::openDeliveredNotification(size_t index) {
  if (index >= delivered_.size()) return false;
  Ref<UNNotification> notification = delivered_[index];
  // Removed from the list before the delegate runs, and true is returned whether or not a delegate
  // answers.
  delivered_.erase(delivered_.begin() + static_cast<std::ptrdiff_t>(index));
  id delegate = delegate_.lock();
  if (!delegate || !delegate->respondsToSelector(DidReceiveResponseSelector)) return true;
  auto response = std::make_shared<UNNotificationResponse>(std::move(notification),
                                                           UNNotificationResponse::DefaultActionIdentifier);
  const FailureInjection::NativePlace place("a notification opened by the user: the delegate's did-receive-response");
  objc::send<void>(delegate, DidReceiveResponseSelector, id(selfRef()), id(response),
                   NSBlock::make(std::function<void()>([] {})));
  return true;
}

std::vector<UNUserNotificationCenter::Pending> UNUserNotificationCenter::pendingRequests() const {
  std::vector<Pending> requests;
  for (const auto& entry : pending_) requests.push_back({entry.request, entry.nextDate});
  return requests;
}

// Clears in-memory state only: pending entries are unarmed, the store file is not touched,
// unsaved_ is dropped so a later synchronize writes nothing, and waiting permission handlers are
// dropped without being called.
void UNUserNotificationCenter::reset() {
  for (auto& entry : pending_) unschedule(entry);
  pending_.clear();
  unsaved_ = false;
  delivered_.clear();
  waitingForAnswer().clear();
}

std::string UNUserNotificationCenter::storePath() {
  return (fs::path(NSFileManager::defaultManager()->dataRoot()) / "Library" / "UserNotifications" /
          "PendingRequests.json")
      .string();
}

void UNUserNotificationCenter::saveAfterDelivery() {
  // A live app writes after each delivery; time moved by hand (a long
  // wait with a repeating request) would otherwise write once per fire.
  if (std::chrono::steady_clock::now() - lastSave_ >= std::chrono::seconds(1)) return save();
  unsaved_ = true;
}

// Writes only if a delivery left changes unwritten; the observers set up in restorePendingRequests
// call it when the app goes to the background or terminates.
void UNUserNotificationCenter::synchronize() {
  if (unsaved_) save();
}

void UNUserNotificationCenter::save() {
  // Cleared and timed at the start, so even a failed write counts as the last save.
  unsaved_ = false;
  lastSave_ = std::chrono::steady_clock::now();
  auto pending = NSMutableArray::array();
  // Goes through pendingRequests so each request is stored with its current nextDate.
  for (const auto& entry : pendingRequests()) pending->addObject(encodedPending(entry));
  auto store = NSMutableDictionary::dictionary();
  store->setObject(pending, "pending");
  const std::string path = storePath();
  auto files = NSFileManager::defaultManager();
  Ref<NSError> error;
  std::optional<std::string> json = NSJSONSerialization::dataWithJSONObject(store, 0, &error);
  // Parent directories are created first; a failing step leaves its error for the message below.
  if (json && files->createDirectoryAtPath(fs::path(path).parent_path().string(), true, &error) &&
      files->createFileAtPath(path, NSData::dataWithBytes(std::move(*json)), &error))
    return;
  // A failed save is only reported; the in-memory requests stay as they were.
  std::fprintf(stderr, "UNUserNotificationCenter: cannot keep the pending notifications in %s: %s\n", path.c_str(),
               error ? error->localizedDescription().c_str() : "they cannot be written as JSON");
}

void UNUserNotificationCenter::restorePendingRequests() {
  // Replaces whatever is in memory with the file's contents, unarming the current entries first.
  for (auto& entry : pending_) unschedule(entry);
  pending_.clear();
  unsaved_ = false;
  // Observers are added only while none are recorded, so restoring again does not add duplicates.
  if (lifecycleObservers_.empty()) {
    // What deliveries changed reaches the store when the app leaves.
    for (const char* name : {"UIApplicationDidEnterBackgroundNotification", "UIApplicationWillTerminateNotification"})
      lifecycleObservers_.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(
          name, nullptr, [weak = std::weak_ptr(selfAs<UNUserNotificationCenter>())](const Ref<NSNotification>&) {
            if (auto center = weak.lock()) center->synchronize();
          }));
  }
  const std::string path = storePath();
  auto files = NSFileManager::defaultManager();
  // No file means nothing pending; that is not an error.
  if (!files->fileExistsAtPath(path)) return;
  Ref<NSData> data = files->contentsAtPath(path);
  // An unreadable file, or one without a pending list, is moved aside whole and the center starts
  // empty.
  if (!data) return setAside(path, "the file cannot be read");
  Ref<NSError> error;
  auto store = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(*data, 0, &error));
  auto list = store ? cast<NSArray>(store->objectForKey("pending")) : nullptr;
  if (!list)
    return setAside(path, error ? "it is not valid JSON: " + error->localizedDescription()
                                : "it holds no list of pending requests");
  std::vector<std::string> problems;
  for (const id& stored : *list) {
    std::string problem;
    std::optional<Pending> pending = decodedPending(stored, problem);
    if (!pending) {
      problems.push_back(problem);
      continue;
    }
    const std::string& identifier = pending->request->identifier();
    // A later entry with the same identifier replaces an earlier one, as addNotificationRequest
    // does.
    std::erase_if(pending_, [&](const Entry& entry) { return entry.request->identifier() == identifier; });
    // The stored nextDate is used as is, not recomputed, so a date already past fires with no
    // delay once armed.
    pending_.push_back(Entry{pending->request, std::nullopt, pending->nextDate});
  }
  // Arming waits until the whole list is read, so a duplicate dropped above never gets a run-loop
  // entry.
  for (auto& entry : pending_) arm(entry);
  if (problems.empty()) return;
  // E.g. two bad entries give "2 requests skipped (first; second)".
  std::string skipped = std::to_string(problems.size()) + " request" + (problems.size() == 1 ? "" : "s") + " skipped (";
  for (size_t i = 0; i < problems.size(); ++i) skipped += (i ? "; " : "") + problems[i];
  // The file, bad entries included, is moved aside, then save writes a fresh one holding only the
  // requests that decoded.
  setAside(path, skipped + ")");
  save();
}

void UNUserNotificationCenter::declareRuntimeFace(objc::ClassDeclaration<UNUserNotificationCenter>& d) {
  using C = UNUserNotificationCenter;
  d.classMethod("currentNotificationCenter", &C::currentNotificationCenter);
  d.property("delegate", &C::delegate, &C::setDelegate);
  d.method("requestAuthorizationWithOptions:completionHandler:", &C::requestAuthorizationWithOptions);
  d.method("getNotificationSettingsWithCompletionHandler:", &C::getNotificationSettingsWithCompletionHandler);
  d.method("addNotificationRequest:withCompletionHandler:", &C::addNotificationRequest);
  d.method("getPendingNotificationRequestsWithCompletionHandler:",
           &C::getPendingNotificationRequestsWithCompletionHandler);
  d.method("removeAllPendingNotificationRequests", &C::removeAllPendingNotificationRequests);
  d.method("getDeliveredNotificationsWithCompletionHandler:", &C::getDeliveredNotificationsWithCompletionHandler);
  d.method("removeAllDeliveredNotifications", &C::removeAllDeliveredNotifications);
}
