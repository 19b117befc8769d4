/*
 * Sends push notifications by building a request dictionary and calling a backend HTTPS function;
 * the outcome is reported through an optional success or error block. Subscribes the device to
 * topics through the messaging client. Every topic is namespaced as "<application id>_<topic>".
 * The functions client is resolved on the first send from the application's default backend app.
 * The live-server flag follows the registration helper's mode.
 */
#include "VXFBackend/Helpers/BackendPushNotificationSendHelper.h"

#include <utility>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "logging/Log.h"

namespace {

using SendHelper = BackendPushNotificationSendHelper;

// Used both in the log line and as the error block's message.
constexpr const char* NoBackendConfiguration = "no backend configuration";

/// The default app's functions client; none while no app is configured.
Ref<FIRFunctions> defaultFunctions(const Ref<VXApplication>& application) {
  Ref<FIRApp> app = BackendFirebaseAppsManager::defaultFirebaseApp(application);
  return app ? FIRFunctions::functionsForApp(app) : nullptr;
}

Ref<NSString> pushText(const std::string& text) { return NSString::stringWithUTF8String(text); }

}  // namespace

Ref<SendHelper> SendHelper::helperWithApplication(const Ref<VXApplication>& application) {
  // The initialiser stores the application weakly and leaves the functions client unresolved.
  auto helper = std::make_shared<SendHelper>();
  helper->initWithApplication(application);
  return helper;
}

id SendHelper::initWithApplication(const Ref<VXApplication>& application) {
  application_ = application;
  functions_ = defaultFunctions(nullptr);  // configures nothing while the application is built
  return self();
}

Ref<SendHelper> SendHelper::current() {
  Ref<VXApplication> application = VXApplication::current();
  // Both lookups are broken invariants that end the process.
  if (!application) fatalError("BackendPushNotificationSendHelper needs a current application");
  auto helper = VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendPushNotificationSendHelper)
                    .getHelperAs<SendHelper>(*application);
  if (!helper) fatalError("The current application has no BackendPushNotificationSendHelper");
  return helper;
}

bool SendHelper::liveServer() {
  // False when the mode is development and also when no mode has been set.
  return BackendPushNotificationRegisterHelper::sandboxMode() ==
         BackendPushNotificationRegisterHelper::Mode::vexlunePlayer_live;
}

std::string SendHelper::fullTopicName(const std::string& topic) const {
  Ref<VXApplication> owner = application();
  // Application id "app42" and topic "news" give "app42_news"; with the application gone the
  // result is "_news".
  return (owner ? owner->uniqueId() : std::string()) + "_" + topic;
}

// Only a VXModel whose id variable holds an NSString yields an id; every other case gives none.
std::optional<std::string> SendHelper::userRecordId(const id& record) {
  auto model = cast<VXModel>(record);
  if (!model) return std::nullopt;
  Ref<VXVariable> variable = model->getVariableWithName(VXBackendModel::idVariableName);
  auto text = variable ? cast<NSString>(variable->value()) : nullptr;
  if (!text) return std::nullopt;
  return text->UTF8String();
}

// Sending ----------------------------------------------------------------------

void SendHelper::sendPushNotificationToTopic(const std::string& topic, const std::string& title,
                                             const std::string& body, bool liveServer, SuccessBlock successBlock,
                                             ErrorBlock errorBlock) {
  Ref<VXApplication> owner = application();
  auto request = NSMutableDictionary::dictionary();
  request->setObject(pushText(title), "title");
  request->setObject(pushText(body), "body");
  // The request carries the full, prefixed topic name and also the bare application id as separate
  // fields.
  request->setObject(pushText(fullTopicName(topic)), "topic_name");
  request->setObject(pushText(owner ? owner->uniqueId() : std::string()), "appUniqueId");
  request->setObject(NSNumber::numberWithBool(liveServer), "liveServer");
  send(request, std::move(successBlock), std::move(errorBlock));
}

void SendHelper::sendPushNotificationToAllUsers(const std::string& title, const std::string& body, bool liveServer,
                                                SuccessBlock successBlock, ErrorBlock errorBlock) {
  sendPushNotificationToTopic(AllUsersTopic, title, body, liveServer, std::move(successBlock), std::move(errorBlock));
}

void SendHelper::sendPushNotificationToUsers(const std::vector<std::string>& userIds, const std::string& title,
                                             const std::string& body, bool liveServer, SuccessBlock successBlock,
                                             ErrorBlock errorBlock) {
  Ref<VXApplication> owner = application();
  std::vector<id> ids;
  ids.reserve(userIds.size());
  // A user id that is empty is still sent; filtering happens only where records are turned into
  // ids.
  for (const auto& userId : userIds) ids.push_back(pushText(userId));
  auto request = NSMutableDictionary::dictionary();
  request->setObject(pushText(title), "title");
  request->setObject(pushText(body), "body");
  request->setObject(NSArray::arrayWithObjects(std::move(ids)), "userIds");
  request->setObject(pushText(owner ? owner->uniqueId() : std::string()), "appUniqueId");
  request->setObject(NSNumber::numberWithBool(liveServer), "liveServer");
  send(request, std::move(successBlock), std::move(errorBlock));
}

void SendHelper::sendPushNotificationToUser(const std::string& userId, const std::string& title,
                                            const std::string& body, bool liveServer, SuccessBlock successBlock,
                                            ErrorBlock errorBlock) {
  // A single user is sent as a one-element userIds array, so the backend sees the same request
  // shape as a group send.
  sendPushNotificationToUsers({userId}, title, body, liveServer, std::move(successBlock), std::move(errorBlock));
}

void SendHelper::send(const Ref<NSDictionary>& request, SuccessBlock successBlock, ErrorBlock errorBlock) {
  // Resolved here with the real application, because the initialiser deliberately left it
  // unresolved. A failed resolution is retried on the next send.
  if (!functions_) functions_ = defaultFunctions(application());
  if (!functions_) {
    VXFLog::log()->error(std::string("scheduleSendPushNotification failed - ") + NoBackendConfiguration);
    // The error block runs later on the main queue, never during this call.
    DispatchQueue::main().async([errorBlock = std::move(errorBlock)] {
      const FailureInjection::NativePlace place("a push send without a backend: the error block");
      if (errorBlock) errorBlock(pushText(NoBackendConfiguration));
    });
    return;
  }
  // The blocks are moved into the callback, which finishSend answers.
  functions_->HTTPSCallableWithName(SendFunctionName)
      ->callWithObject(request, [successBlock = std::move(successBlock), errorBlock = std::move(errorBlock)](
                                    Ref<FIRHTTPSCallableResult> result, Ref<NSError> error) {
        finishSend(result, error, successBlock, errorBlock);
      });
}

void SendHelper::finishSend(const Ref<FIRHTTPSCallableResult>& result, const Ref<NSError>& error,
                            const SuccessBlock& successBlock, const ErrorBlock& errorBlock) {
  // Every failure path ends here, so at most one block runs per send.
  auto fail = [&errorBlock](const std::string& message) {
    const FailureInjection::NativePlace place("a push send failed: the error block");
    if (errorBlock) errorBlock(pushText(message));
  };
  // A transport or function error wins over any result and passes its localized description to the
  // error block.
  if (error) {
    VXFLog::log()->error("scheduleSendPushNotification failed - " + error->localizedDescription());
    return fail(error->localizedDescription());
  }
  auto data = result ? cast<NSDictionary>(result->data()) : nullptr;
  // The result must be a dictionary whose keys are all text; one non-text key rejects the whole
  // result. An empty dictionary passes this check but then has no "success" entry.
  bool textKeys = data != nullptr;
  if (data)
    for (const auto& entry : *data) textKeys = textKeys && entry.keyText;
  auto success = textKeys ? cast<NSNumber>(data->objectForKey(std::string_view("success"))) : nullptr;
  // "success" must be a boolean NSNumber; a numeric 1 counts as a wrong format.
  if (!success || !success->isBoolean()) {
    VXFLog::log()->error("scheduleSendPushNotification failed. Wrong data format in results.");
    return fail(SendFailedMessage);
  }
  if (success->boolValue()) {
    const FailureInjection::NativePlace place("a push sent: the success block");
    if (successBlock) successBlock(BooleanNumber::numberWithBool(true));
    return;
  }
  // On success false, the server's "error" string is used when it is a string, else the generic
  // failure message.
  auto message = cast<NSString>(data->objectForKey(std::string_view("error")));
  fail(message ? message->UTF8String() : SendFailedMessage);
}

// Topics -----------------------------------------------------------------------

void SendHelper::subscribeToTopic(const std::string& topic) {
  // Its result is discarded; the messaging client below is the shared one, and only the topic name
  // carries the application.
  BackendFirebaseAppsManager::defaultFirebaseApp(application());
  FIRMessaging::messaging()->subscribeToTopic(fullTopicName(topic));
}

void SendHelper::unsubscribeFromTopic(const std::string& topic) {
  BackendFirebaseAppsManager::defaultFirebaseApp(application());
  // Uses the same prefixed name as subscribeToTopic, so a bare topic unsubscribes exactly what it
  // subscribed.
  FIRMessaging::messaging()->unsubscribeFromTopic(fullTopicName(topic));
}
