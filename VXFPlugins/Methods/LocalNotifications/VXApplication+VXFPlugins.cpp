/*
 * Gives each application object its own local notifications helper. applicationPluginsInit builds
 * a helper bound to the application and stores it in the application's extra helpers, and the
 * getter and setter read and replace that same entry. declareRuntimeFace exposes all of this on
 * VXApplication through the plugins delegate protocol. The JSON dictionary form of the init hook
 * ignores its dictionary and does exactly what the plain hook does.
 */
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXApplication/VXApplicationPluginsDelegate.h"
#include "VXFPlugins/Methods/LocalNotifications/VXApplication+VXFPlugins.h"
#include "VXFPlugins/Methods/LocalNotifications/VXLocalNotificationsHelper.h"

namespace {

// One slot shared by the getter and the setter, so both always name the same entry of the
// application's extra helpers.
constexpr VXApplicationExtraHelpersEnum slot = VXApplicationExtraHelpersEnum::localNotificationsHelper;

}  // namespace

Ref<VXLocalNotificationsHelper> VXApplicationVXFPlugins::localNotificationsHelper(VXApplication* application) {
  // The application pointer is dereferenced without a check, so callers must pass a non-null
  // application.
  return slot.getHelperAs<VXLocalNotificationsHelper>(*application);
}

void VXApplicationVXFPlugins::setLocalNotificationsHelper(VXApplication* application,
                                                          Ref<VXLocalNotificationsHelper> helper) {
  slot.setHelper(std::move(helper), *application);
}

void VXApplicationVXFPlugins::applicationPluginsInit(VXApplication* application) {
  // selfAs hands the helper a shared reference to the application, which the helper keeps as its
  // application property.
  setLocalNotificationsHelper(application,
                              VXLocalNotificationsHelper::helperWithApplication(application->selfAs<VXApplication>()));
}

void VXApplicationVXFPlugins::declareRuntimeFace(objc::ClassDeclaration<VXApplication>& d) {
  using P = VXApplicationVXFPlugins;
  d.adopts(VXApplicationPluginsDelegate::protocol());
  d.property("localNotificationsHelper", &P::localNotificationsHelper, &P::setLocalNotificationsHelper);
  d.method(VXApplicationPluginsDelegate::applicationPluginsInit, &P::applicationPluginsInit);
  d.method(
      VXApplicationPluginsDelegate::applicationPluginsInitWithJsonDictionary,
      +[](VXApplication* application, Ref<NSDictionary>) { applicationPluginsInit(application); });
}
