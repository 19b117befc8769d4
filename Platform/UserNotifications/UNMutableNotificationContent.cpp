/*
 * Registers the content's five properties, each getter with its setter, and a default sound that
 * is built once and returned as the same object every time.
 */
#include "Platform/UserNotifications/UNMutableNotificationContent.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<UNNotificationSound> UNNotificationSound::defaultSound() {
  // Built on the first call; later calls share it.
  static const Ref<UNNotificationSound> sound = std::make_shared<UNNotificationSound>();
  return sound;
}

void UNNotificationSound::declareRuntimeFace(objc::ClassDeclaration<UNNotificationSound>& d) {
  d.classMethod("defaultSound", &UNNotificationSound::defaultSound);
}

void UNMutableNotificationContent::declareRuntimeFace(objc::ClassDeclaration<UNMutableNotificationContent>& d) {
  using C = UNMutableNotificationContent;
  d.property("title", &C::title, &C::setTitle);
  d.property("body", &C::body, &C::setBody);
  d.property("sound", &C::sound, &C::setSound);
  d.property("badge", &C::badge, &C::setBadge);
  d.property("userInfo", &C::userInfo, &C::setUserInfo);
}
