#pragma once
// Sends push messages for one application's user functions, and puts the
// device on (or off) the application's message topics.
//
// A send calls the callable function SendFunctionName of the process's
// default backend app (FIRFunctions::functions) with the send request
// {"title", "body", "topic_name" (a full topic name) or "userIds" (a list
// of texts), "appUniqueId", "liveServer"} and, in its completion on the main
// queue, calls exactly one block: the success block with true when the
// result's data says {"success": true}; else the error block, with the
// call's error text, the data's "error" text, or SendFailedMessage (a result
// of another form is logged too). A topic's full name is the application's
// unique id, "_", then the topic as given; "all" is every user's topic.
// Subscriptions go to the messaging client with the full name and report
// nothing.
//
// One per application, kept in its extra helpers
// (backendPushNotificationSendHelper). The described class methods work on
// the current application's helper; "liveServer" is whether the push
// registration helper's mode is live.
//
// The functions client is taken when the helper is made, or at the first
// send when no default app existed then. A send or a subscription while
// the process has no default app configures the application's own backend
// app, which then serves (the host configures none of its own); a send
// without any app completes with the error block ("no backend
// configuration").
//
// Runtime: "VXFBackend.BackendPushNotificationSendHelper"; initWithApplication:
// (it answers no plain init), application, functions, the
// instance operations and the eight described class methods
// (BackendPushNotificationSendHelper+Methods.cpp).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

template <class T> class VXClassDeclaration;
class FIRFunctions;
class FIRHTTPSCallableResult;
class NSArray;
class NSDictionary;
class NSError;
class NSNumber;
class NSString;
class VXApplication;

class BackendPushNotificationSendHelper : public NSObject {
  VX_OBJECT_NAMED(BackendPushNotificationSendHelper, NSObject, "VXFBackend.BackendPushNotificationSendHelper")
 public:
  using SuccessBlock = std::function<void(Ref<NSNumber>)>;
  using ErrorBlock = std::function<void(Ref<NSString>)>;

  static constexpr const char* SendFunctionName = "vxAppPush_requestSendPushNotification";
  static constexpr const char* SendFailedMessage = "Send Push Notification Failed!";
  static constexpr const char* AllUsersTopic = "all";

  BackendPushNotificationSendHelper() = default;  // made only through initWithApplication
  static Ref<BackendPushNotificationSendHelper> helperWithApplication(const Ref<VXApplication>& application);
  id initWithApplication(const Ref<VXApplication>& application);

  /// The helper of the current application: no current application, or
  /// one without a helper, is a broken invariant.
  static Ref<BackendPushNotificationSendHelper> current();
  /// Whether sends go to the live service: the push registration helper's
  /// mode is live (false while it is unset).
  static bool liveServer();

  Ref<VXApplication> application() const { return application_.lock(); }
  void setApplication(const Ref<VXApplication>& application) { application_ = application; }
  const Ref<FIRFunctions>& functions() const { return functions_; }
  void setFunctions(Ref<FIRFunctions> functions) { functions_ = std::move(functions); }

  virtual void sendPushNotificationToTopic(const std::string& topic, const std::string& title, const std::string& body,
                                           bool liveServer, SuccessBlock successBlock, ErrorBlock errorBlock);
  virtual void sendPushNotificationToAllUsers(const std::string& title, const std::string& body, bool liveServer,
                                              SuccessBlock successBlock, ErrorBlock errorBlock);
  virtual void subscribeToTopic(const std::string& topic);
  virtual void unsubscribeFromTopic(const std::string& topic);
  virtual void sendPushNotificationToUser(const std::string& userId, const std::string& title, const std::string& body,
                                          bool liveServer, SuccessBlock successBlock, ErrorBlock errorBlock);
  virtual void sendPushNotificationToUsers(const std::vector<std::string>& userIds, const std::string& title,
                                           const std::string& body, bool liveServer, SuccessBlock successBlock,
                                           ErrorBlock errorBlock);
  /// The application's unique id, "_", then the topic unchanged.
  virtual std::string fullTopicName(const std::string& topic) const;

  /// The id of a user record: the text value of its "id" variable; none
  /// for anything else.
  static std::optional<std::string> userRecordId(const id& record);

  /// The operations and the described methods.
  static void declareRuntimeFace(VXClassDeclaration<BackendPushNotificationSendHelper>& d);

 private:
  /// Calls the send function with the request; one block runs later.
  void send(const Ref<NSDictionary>& request, SuccessBlock successBlock, ErrorBlock errorBlock);
  /// Calls the block of the send's outcome.
  static void finishSend(const Ref<FIRHTTPSCallableResult>& result, const Ref<NSError>& error,
                         const SuccessBlock& successBlock, const ErrorBlock& errorBlock);

  std::weak_ptr<VXApplication> application_;
  Ref<FIRFunctions> functions_;
};
