#pragma once
// Hands push messages to the push-handling model that the application
// information names (pushNotificationsHandleVXModel, a fresh instance from
// the archive for each message): a message that arrives while the app runs
// to the model's function of the foreground interface, a notification the
// user opens to the function of the background interface
// (BackendPushNotificationReceiveProtocol). The function runs on the
// caller's thread, the main thread, before the call returns.
//
// The message becomes a VXPushNotificationInfoModel: title and body are
// the texts of "aps" → "alert", the badge is "aps" → "badge" when it is a
// number, and every other top-level entry is custom data, its value as
// text (a text unchanged, a number in decimal, anything else as its
// description). A payload the model cannot be read from (no "aps"
// dictionary, no "alert" dictionary under it, a title or body that is not
// text, a key that is not text) is dropped with an error in the log. With
// no current application, no push-handling model or no function of the
// interface, the message is dropped without a trace and its payload is not
// read. An opened notification is read from its content (title and body,
// empty when it has none; its badge; its user info as custom data) and its
// completion handler is called once, after the function ran or after
// stopping.
//
// One shared instance; the app makes it the notification center's delegate
// at launch.
//
// Runtime: "VXFBackend.BackendPushNotificationHandlerHelper", adopting
// UNUserNotificationCenterDelegate (class shared;
// handlePushNotificationWhileAppIsForegroundWithUserInfo:,
// pushNotificationInfoModelFromUserInfo:,
// userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:).
#include <functional>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class UNNotificationResponse;
class UNUserNotificationCenter;
class VXFunctionInterface;
class VXPushNotificationInfoModel;

class BackendPushNotificationHandlerHelper : public NSObject {
  VX_OBJECT_NAMED(BackendPushNotificationHandlerHelper, NSObject, "VXFBackend.BackendPushNotificationHandlerHelper")
 public:
  BackendPushNotificationHandlerHelper() = default;
  static Ref<BackendPushNotificationHandlerHelper> shared();

  /// A message while the app runs: the foreground function runs with it.
  virtual void handlePushNotificationWhileAppIsForeground(const Ref<NSDictionary>& userInfo);
  /// The message's info model; none (logged) when the payload cannot be read.
  virtual Ref<VXPushNotificationInfoModel> pushNotificationInfoModel(const Ref<NSDictionary>& userInfo);
  /// The notification center's delegate call for an opened notification:
  /// the background function runs with it, then `completionHandler`.
  void userNotificationCenterDidReceiveNotificationResponse(const Ref<UNUserNotificationCenter>& center,
                                                            const Ref<UNNotificationResponse>& response,
                                                            const std::function<void()>& completionHandler);

  /// Every other top-level entry of a payload ("aps" left out), values as
  /// text; entries whose key is not text are left out.
  static Ref<NSDictionary> customData(const Ref<NSDictionary>& userInfo);

  static void declareRuntimeFace(objc::ClassDeclaration<BackendPushNotificationHandlerHelper>& d);

 private:
  /// Runs the current application's push-handling model's function of the
  /// interface with the info model that `read` makes; stops quietly at the
  /// first thing missing, before `read` runs.
  static void runHandlingFunction(const Ref<VXFunctionInterface>& interface,
                                  const std::function<Ref<VXPushNotificationInfoModel>()>& read);
};
