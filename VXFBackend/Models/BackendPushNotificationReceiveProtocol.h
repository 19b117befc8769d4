#pragma once
// The protocol through which a model declares that it handles push
// messages: two optional functions, one for a message that arrives while
// the app runs and one for a notification the user opens, each taking the
// message as a VXPushNotificationInfoModel. Its name is always "Handle Push
// Notification Protocol" (a name set is ignored), and whatever an archived
// protocol lists, these two interfaces are what it offers; setting or
// removing an interface is a broken invariant, as for the foundation
// protocols. It is read from an archive as any user protocol.
//
// Runtime: "VXFBackend.BackendPushNotificationReceiveProtocol" (a VXProtocol;
// class handlePushNotificationWhenAppIsInForegroundFunctionInterface and
// handlePushNotificationWhenAppIsInBackgroundFunctionInterface).
#include <string>

#include "VXFCore/Models/VXProtocol/VXProtocol.h"

class BackendPushNotificationReceiveProtocol : public VXProtocol {
  VX_OBJECT_NAMED(BackendPushNotificationReceiveProtocol, VXProtocol,
                  "VXFBackend.BackendPushNotificationReceiveProtocol")
 public:
  static constexpr const char* DisplayName = "Handle Push Notification Protocol";
  static constexpr const char* ForegroundFunctionName = "Handle Push Notification When App Is In Foreground";
  static constexpr const char* BackgroundFunctionName = "Handle Push Notification When App Is In Background";
  static constexpr const char* ArgumentName = "Push Notification Contents";

  BackendPushNotificationReceiveProtocol() = default;  // not initialised yet: use an initialiser
  static Ref<BackendPushNotificationReceiveProtocol> protocol();

  /// New interfaces on VXModel, each with the one required argument "Push
  /// Notification Contents" (a VXPushNotificationInfoModel) and no result.
  static Ref<VXFunctionInterface> handlePushNotificationWhenAppIsInForegroundFunctionInterface();
  static Ref<VXFunctionInterface> handlePushNotificationWhenAppIsInBackgroundFunctionInterface();

  /// Broken invariants: the interfaces are fixed.
  void setFunctionInterface(const Ref<VXFunctionInterface>& functionInterface, bool asRequired) override;
  void remove(const Ref<VXFunctionInterface>& functionInterface) override;
  /// The foreground and the background interfaces.
  std::optional<FunctionInterfaces> allOptionalFunctionInterfacesSet() const override;
  /// None are required.
  std::optional<FunctionInterfaces> allRequiredFunctionInterfacesSet() const override;

  std::string displayName() const override { return DisplayName; }
  void setDisplayName(const std::string&) override {}

  static void declareRuntimeFace(objc::ClassDeclaration<BackendPushNotificationReceiveProtocol>& d);
};
