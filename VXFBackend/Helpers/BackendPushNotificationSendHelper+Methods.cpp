/*
 * Declares the send helper's runtime face: its initialiser, two properties, the topic-name method,
 * and class methods that each look up the current application's helper and forward to it. Each
 * class method also gets a described entry with its argument list and a display name. The
 * live-server flag comes from liveServer() at call time, never from the caller. The two
 * record-based sends take user arguments shaped by the current application's user data type, so
 * their entries are rebuilt on demand by the last two declarations, which replace the fixed ones.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Helpers/BackendPushNotificationSendHelper.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/Values/BooleanNumber.h"

namespace {

using SendHelper = BackendPushNotificationSendHelper;
using A = VXMethodArgument;

// Shared by the class method declaration and the rebuilt entry, so the entry always names the
// selector that is actually declared.
constexpr const char* SendToUserSelector =
    "sendPushNotificationToUserFromSharedHelperWithUser:title:body:"
    "successBlock:errorBlock:";
constexpr const char* SendToUsersSelector =
    "sendPushNotificationToUsersFromSharedHelperWithUsers:title:body:"
    "successBlock:errorBlock:";

// The success block takes one nullable BooleanNumber named "success"; finishSend only ever passes
// true.
Ref<VXMethodArgument> pushSendSuccessBlock() {
  auto interface = VXFunctionInterface::interfaceWithClass(
      VXModel::staticClass(), "successBlock",
      VXFunctionInterface::Arguments{A::nullableClass(BooleanNumber::staticClass(), "success")});
  return VXBlockMethodArgument::blockMethodArgument(std::move(interface), false, "When Success");
}

// The error block takes one nullable string, the failure message.
Ref<VXMethodArgument> pushSendErrorBlock() {
  auto interface = VXFunctionInterface::interfaceWithClass(
      VXModel::staticClass(), "errorBlock", VXFunctionInterface::Arguments{A::nullableNSString("error")});
  return VXBlockMethodArgument::blockMethodArgument(std::move(interface), false, "When Error");
}

/// "Title", "Body", "When Success", "When Error" after the leading ones.
VXMethod::Arguments pushSendArguments(VXMethod::Arguments leading) {
  // The appended order must match the selector tail title:body:successBlock:errorBlock:, which
  // follows the leading arguments.
  leading.push_back(A::notNullNSStringClass("Title"));
  leading.push_back(A::notNullNSStringClass("Body"));
  leading.push_back(pushSendSuccessBlock());
  leading.push_back(pushSendErrorBlock());
  return leading;
}

/// The user data type the current application names; none without one
/// (or without a current application).
std::optional<std::string> pushSendUserModelId() {
  Ref<VXApplication> application = VXApplication::current();
  if (!application || !application->applicationInfoHelper()) return std::nullopt;
  auto modelId = application->applicationInfoHelper()->firebaseUserBackendModelUniqueId();
  // An empty id counts as no id, so the user argument falls back to any backend record rather than
  // naming a type with an empty id.
  if (modelId && modelId->empty()) return std::nullopt;
  return modelId;
}

/// The user argument: an instance of the user data type, or any record.
Ref<VXMethodArgument> pushSendUserArgument() {
  // With a user data type the argument demands an instance of that type; otherwise any
  // VXBackendModel is accepted.
  if (auto modelId = pushSendUserModelId()) return A::notNullVXObject(*modelId, "User");
  return A::notNullClassMethodArgument(VXBackendModel::staticClass());
}

Ref<VXMethodArgument> pushSendUsersArgument() {
  auto argument = std::make_shared<VXMethodArgument>();
  // Same rule as the single-user argument, as a non-optional array of that type or of
  // VXBackendModel.
  if (auto modelId = pushSendUserModelId()) return argument->initWithArrayVXObjectUniqueId(*modelId, false, "Users");
  return argument->initWithArrayArgumentClass(VXBackendModel::staticClass(), false, "Users");
}

/// A described entry whose arguments are read from the current application
/// each time the entry is built.
Ref<VXMethod> pushSendUserEntry(const char* selector, Ref<VXMethodArgument> user, const char* displayed) {
  // The arguments are built during this call, so the entry reflects the application that is
  // current when it is requested.
  auto method = VXMethod::methodWithObjectClass(SendHelper::staticClass(), std::nullopt, selector,
                                                pushSendArguments({std::move(user)}));
  method->setCustomDisplaySelector(displayed);
  return method;
}

}  // namespace

void BackendPushNotificationSendHelper::declareRuntimeFace(VXClassDeclaration<SendHelper>& d) {
  using SuccessBlock = SendHelper::SuccessBlock;
  using ErrorBlock = SendHelper::ErrorBlock;
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.method("initWithApplication:", &SendHelper::initWithApplication);
  d.property("application", &SendHelper::application, &SendHelper::setApplication);
  d.property(
      "functions", +[](SendHelper* self) { return self->functions(); },
      +[](SendHelper* self, Ref<FIRFunctions> functions) { self->setFunctions(std::move(functions)); });
  d.method("fullTopicName:", &SendHelper::fullTopicName);

  d.classMethod(
       "sendPushNotificationToTopicFromSharedHelper:title:body:successBlock:errorBlock:",
       +[](std::string topic, std::string title, std::string body, SuccessBlock success, ErrorBlock error) {
         // current() stops the process when there is no current application or it has no send
         // helper.
         current()->sendPushNotificationToTopic(topic, title, body, liveServer(), std::move(success), std::move(error));
       })
      .described("method_sendPushNotificationToTopic", pushSendArguments({A::notNullNSStringClass("Topic")}))
      .displayed("Send Push Notification to Topic");
  d.classMethod(
       "sendPushNotificationToAllUsersFromSharedHelperWithTitle:body:successBlock:errorBlock:",
       +[](std::string title, std::string body, SuccessBlock success, ErrorBlock error) {
         // Sends to AllUsersTopic, which sendPushNotificationToTopic prefixes with the
         // application's id like any other topic.
         current()->sendPushNotificationToAllUsers(title, body, liveServer(), std::move(success), std::move(error));
       })
      .described("method_sendPushNotificationToAllUsers", pushSendArguments({}))
      .displayed("Send Push Notification to All");
  d.classMethod(
       "subscribeToTopicFromSharedHelper:", +[](std::string topic) { current()->subscribeToTopic(topic); })
      .described("method_subscribeToTopic", {A::notNullNSStringClass("Topic")})
      .displayed("Subscribe to Topic");
  d.classMethod(
       "unsubscribeFromTopicFromSharedHelper:", +[](std::string topic) { current()->unsubscribeFromTopic(topic); })
      .described("method_unsubscribeFromTopic", {A::notNullNSStringClass("Topic")})
      .displayed("Unsubscribe from Topic");
  d.classMethod(
       "sendPushNotificationToUserFromSharedHelperWithUserUid:title:body:successBlock:errorBlock:",
       +[](std::string userId, std::string title, std::string body, SuccessBlock success, ErrorBlock error) {
         // The uid goes straight to the helper unchecked; an unknown uid is left for the backend
         // function to report.
         current()->sendPushNotificationToUser(userId, title, body, liveServer(), std::move(success), std::move(error));
       })
      .described("method_sendPushNotificationToUserWithUserUid",
                 pushSendArguments({A::notNullNSStringClass("User Id")}))
      .displayed("Send Push Notification to User With User Id");
  d.classMethod(
       "sendPushNotificationToUsersFromSharedHelperWithUserUids:title:body:successBlock:errorBlock:",
       +[](std::vector<std::string> userIds, std::string title, std::string body, SuccessBlock success,
           ErrorBlock error) {
         current()->sendPushNotificationToUsers(userIds, title, body, liveServer(), std::move(success),
                                                std::move(error));
       })
      .described("method_sendPushNotificationToUsersWithUserUids",
                 pushSendArguments({std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(
                     NSString::staticClass(), false, "User Ids")}))
      .displayed("Send Push Notification to Users With User Ids");

  // A record without an id has nobody to send to: the error block says the
  // send failed (rather than no block running at all).
  d.classMethod(
       SendToUserSelector,
       +[](id user, std::string title, std::string body, SuccessBlock success, ErrorBlock error) {
         // Null, a non-model value, or a model whose id variable is missing or not a string all
         // yield no id.
         auto userId = userRecordId(user);
         if (!userId) {
           // Asynchronous on the main queue, like the no-backend failure in send, so the caller
           // never gets the block before this call returns.
           DispatchQueue::main().async([error = std::move(error)] {
             if (error) error(NSString::stringWithUTF8String(SendFailedMessage));
           });
           return;
         }
         current()->sendPushNotificationToUser(*userId, title, body, liveServer(), std::move(success),
                                               std::move(error));
       })
      .described("method_sendPushNotificationToUser", pushSendArguments({pushSendUserArgument()}))
      .displayed("Send Push Notification to User");
  d.classMethod(
       SendToUsersSelector,
       +[](Ref<NSArray> users, std::string title, std::string body, SuccessBlock success, ErrorBlock error) {
         // Records without an id are dropped without notice. For example, three records with one
         // lacking an id send to two uids. A null or all-id-less array still sends, with an empty
         // uid list.
         std::vector<std::string> userIds;
         for (size_t i = 0; users && i < users->count(); ++i)
           if (auto userId = userRecordId(users->objectAtIndex(i))) userIds.push_back(*userId);
         current()->sendPushNotificationToUsers(userIds, title, body, liveServer(), std::move(success),
                                                std::move(error));
       })
      .described("method_sendPushNotificationToUsers", pushSendArguments({pushSendUsersArgument()}))
      .displayed("Send Push Notification to Users");
  // The user arguments follow the application's user data type, read when
  // the entry is built: these builders replace the ones declared above.
  d.classMethod(
      "method_sendPushNotificationToUser", +[]() -> Ref<VXMethod> {
        // Replaces the fixed entry of SendToUserSelector with one whose user argument is read from
        // the current application now.
        return pushSendUserEntry(SendToUserSelector, pushSendUserArgument(), "Send Push Notification to User");
      });
  d.classMethod(
      "method_sendPushNotificationToUsers", +[]() -> Ref<VXMethod> {
        // Same as above for the array form.
        return pushSendUserEntry(SendToUsersSelector, pushSendUsersArgument(), "Send Push Notification to Users");
      });
}
