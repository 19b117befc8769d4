/*
 * Defines the fixed push-notification protocol, whose two function interfaces, foreground and
 * background, are built on demand by one shared helper and differ only in their function name.
 * Neither list of interfaces reads any stored state: the optional set is rebuilt from the two
 * factories on every call, and the required set is always empty. Attempts to set or remove an
 * interface are passed to the foundation protocol table's refusal. The two factories are
 * registered as runtime class methods under their own C++ names.
 */
#include "VXFBackend/Models/BackendPushNotificationReceiveProtocol.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Models/VXPushNotificationInfoModel.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"
#include "VXFCore/Models/VXModel/VXModel.h"

namespace {

// Both public factories go through here, so they share the receiving class, VXModel, and the
// single argument, which must be a non-null VXPushNotificationInfoModel named ArgumentName.
Ref<VXFunctionInterface> pushHandlingInterface(const char* name) {
  using P = BackendPushNotificationReceiveProtocol;
  VXFunctionInterface::Arguments arguments{
      VXMethodArgument::notNullClass(VXPushNotificationInfoModel::staticClass(), P::ArgumentName)};
  return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), name, std::move(arguments));
}

}  // namespace

// The default constructor leaves the object uninitialised, so init() must run before the protocol
// is handed out.
Ref<BackendPushNotificationReceiveProtocol> BackendPushNotificationReceiveProtocol::protocol() {
  auto protocol = std::make_shared<BackendPushNotificationReceiveProtocol>();
  protocol->init();
  return protocol;
}

Ref<VXFunctionInterface>
BackendPushNotificationReceiveProtocol::handlePushNotificationWhenAppIsInForegroundFunctionInterface() {
  return pushHandlingInterface(ForegroundFunctionName);
}

Ref<VXFunctionInterface>
BackendPushNotificationReceiveProtocol::handlePushNotificationWhenAppIsInBackgroundFunctionInterface() {
  return pushHandlingInterface(BackgroundFunctionName);
}

// Both arguments are ignored because the interfaces are fixed; this passes false to the refusal,
// where remove passes true.
void BackendPushNotificationReceiveProtocol::setFunctionInterface(const Ref<VXFunctionInterface>&, bool) {
  VXFoundationProtocolTable::refuseChange(false);
}

void BackendPushNotificationReceiveProtocol::remove(const Ref<VXFunctionInterface>&) {
  VXFoundationProtocolTable::refuseChange(true);
}

// Rebuilt from the factories on each call, so whatever an archived protocol listed, these two are
// what it reports.
std::optional<VXProtocol::FunctionInterfaces> BackendPushNotificationReceiveProtocol::allOptionalFunctionInterfacesSet()
    const {
  return FunctionInterfaces{handlePushNotificationWhenAppIsInForegroundFunctionInterface(),
                            handlePushNotificationWhenAppIsInBackgroundFunctionInterface()};
}

// An engaged optional holding an empty list, not nullopt: the answer is "no required functions".
std::optional<VXProtocol::FunctionInterfaces> BackendPushNotificationReceiveProtocol::allRequiredFunctionInterfacesSet()
    const {
  return FunctionInterfaces{};
}

// The names registered here match the C++ names, so runtime callers reach the same two static
// factories.
void BackendPushNotificationReceiveProtocol::declareRuntimeFace(
    objc::ClassDeclaration<BackendPushNotificationReceiveProtocol>& d) {
  using P = BackendPushNotificationReceiveProtocol;
  d.classMethod("handlePushNotificationWhenAppIsInForegroundFunctionInterface",
                &P::handlePushNotificationWhenAppIsInForegroundFunctionInterface);
  d.classMethod("handlePushNotificationWhenAppIsInBackgroundFunctionInterface",
                &P::handlePushNotificationWhenAppIsInBackgroundFunctionInterface);
}
