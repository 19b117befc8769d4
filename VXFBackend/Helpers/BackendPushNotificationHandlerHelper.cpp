/*
 * Turns push payloads and opened notifications into info models and runs the matching function of
 * the current application's push-handling model with them. Both entry points go through
 * runHandlingFunction, passing a function interface and a reader. The reader runs only once a
 * function is found, so a message nobody handles is never parsed or logged. Foreground payloads
 * are read by pushNotificationInfoModel, which logs and drops what it cannot read. Opened
 * notifications are read from their content.
 */
#include "VXFBackend/Helpers/BackendPushNotificationHandlerHelper.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "VXFBackend/Models/BackendPushNotificationReceiveProtocol.h"
#include "VXFBackend/Models/VXPushNotificationInfoModel.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "logging/Log.h"

namespace {

using ReceiveProtocol = BackendPushNotificationReceiveProtocol;

/// A value as the handling functions read it: a text unchanged, anything
/// else (a number among them) as its description.
Ref<NSString> textOfValue(const id& value) {
  // For example, the number 3 becomes "3" through its description, and a missing value becomes an
  // empty text.
  if (auto text = cast<NSString>(value)) return text;
  return NSString::stringWithUTF8String(value ? value->description() : std::string());
}

// Logs at error level, and the caller then answers none.
void dropPayload(const std::string& why) { VXFLog::log()->error("Push notification dropped: " + why); }

}  // namespace

Ref<BackendPushNotificationHandlerHelper> BackendPushNotificationHandlerHelper::shared() {
  // Made once, on first use; a function-local static is initialised only once, even with
  // concurrent first calls.
  static const Ref<BackendPushNotificationHandlerHelper> helper =
      std::make_shared<BackendPushNotificationHandlerHelper>();
  return helper;
}

Ref<NSDictionary> BackendPushNotificationHandlerHelper::customData(const Ref<NSDictionary>& userInfo) {
  std::vector<NSDictionary::Entry> entries;
  if (userInfo)
    for (const auto& entry : userInfo->entries()) {
      auto key = cast<NSString>(entry.key);
      // The "aps" entry is skipped and every other text key is kept. An empty or missing payload
      // therefore gives an empty dictionary, not none.
      if (!key || key->UTF8String() == "aps") continue;
      entries.push_back({key, textOfValue(entry.value)});
    }
  return std::make_shared<NSDictionary>(std::move(entries));
}

Ref<VXPushNotificationInfoModel> BackendPushNotificationHandlerHelper::pushNotificationInfoModel(
    const Ref<NSDictionary>& userInfo) {
  // Each check logs its reason and answers none through the comma operator. All keys are checked
  // before any is read, so one non-text key drops the whole payload.
  if (!userInfo) return dropPayload("it has no payload"), nullptr;
  for (const auto& entry : userInfo->entries())
    if (!cast<NSString>(entry.key)) return dropPayload("a key of its payload is not text"), nullptr;
  auto aps = cast<NSDictionary>(userInfo->objectForKey("aps"));
  if (!aps) return dropPayload("its payload has no \"aps\" dictionary"), nullptr;
  auto alert = cast<NSDictionary>(aps->objectForKey("alert"));
  if (!alert) return dropPayload("its \"aps\" has no \"alert\" dictionary"), nullptr;
  auto title = cast<NSString>(alert->objectForKey("title"));
  auto body = cast<NSString>(alert->objectForKey("body"));
  if (!title || !body) return dropPayload("its \"alert\" has no text \"title\" and \"body\""), nullptr;
  auto badge = cast<NSNumber>(aps->objectForKey("badge"));
  // A boolean NSNumber is not taken as a badge count. For example, "badge": true leaves the badge
  // empty, while "badge": 2 keeps 2.
  if (badge && badge->isBoolean()) badge = nullptr;
  return VXPushNotificationInfoModel::infoModel(title->UTF8String(), body->UTF8String(), std::move(badge),
                                                customData(userInfo));
}

void BackendPushNotificationHandlerHelper::runHandlingFunction(
    const Ref<VXFunctionInterface>& interface, const std::function<Ref<VXPushNotificationInfoModel>()>& read) {
  auto application = VXApplication::current();
  if (!application) return;
  // The application information names the model; a value that is not a model stops here.
  auto model = cast<VXModel>(application->applicationInfoHelper()->pushNotificationsHandleVXModel());
  if (!model) return;
  auto function = cast<VXFunction>(model->functionWithFunctionInterface(interface));
  if (!function) return;
  Ref<VXPushNotificationInfoModel> info = read();
  if (!info) return;
  // The info model is the function's only argument.
  VXFunctionInvocation::functionInvocationWithObject(model, function, {info})->invoke();
}

void BackendPushNotificationHandlerHelper::handlePushNotificationWhileAppIsForeground(
    const Ref<NSDictionary>& userInfo) {
  // The reader captures userInfo by reference, which is valid because runHandlingFunction calls
  // the reader before returning.
  runHandlingFunction(ReceiveProtocol::handlePushNotificationWhenAppIsInForegroundFunctionInterface(),
                      [&] { return pushNotificationInfoModel(userInfo); });
}

void BackendPushNotificationHandlerHelper::userNotificationCenterDidReceiveNotificationResponse(
    const Ref<UNUserNotificationCenter>&, const Ref<UNNotificationResponse>& response,
    const std::function<void()>& completionHandler) {
  // If any link from the response to its content is missing, content stays empty. The reader then
  // makes an empty content, so title and body are empty texts rather than the message being
  // dropped.
  Ref<UNMutableNotificationContent> content;
  if (response && response->notification() && response->notification()->request())
    content = response->notification()->request()->content();
  // The system hears once that the response is handled, whatever the
  // handling function did; its failure goes on after.
  FirstFailure::then(
      [&] {
        runHandlingFunction(ReceiveProtocol::handlePushNotificationWhenAppIsInBackgroundFunctionInterface(), [&] {
          if (!content) content = std::make_shared<UNMutableNotificationContent>();
          return VXPushNotificationInfoModel::infoModel(content->title(), content->body(), content->badge(),
                                                        customData(content->userInfo()));
        });
      },
      [&] {
        if (completionHandler) completionHandler();
      });
}

void BackendPushNotificationHandlerHelper::declareRuntimeFace(
    objc::ClassDeclaration<BackendPushNotificationHandlerHelper>& d) {
  using H = BackendPushNotificationHandlerHelper;
  d.adopts("UNUserNotificationCenterDelegate");
  d.classMethod("shared", &H::shared);
  d.method("handlePushNotificationWhileAppIsForegroundWithUserInfo:", &H::handlePushNotificationWhileAppIsForeground);
  d.method("pushNotificationInfoModelFromUserInfo:", &H::pushNotificationInfoModel);
  d.method(UNUserNotificationCenter::DidReceiveResponseSelector,
           &H::userNotificationCenterDidReceiveNotificationResponse);
}
