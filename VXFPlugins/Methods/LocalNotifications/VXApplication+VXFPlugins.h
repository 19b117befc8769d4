#pragma once
// What the plugins add to the application: the plugins hook, which gives
// every application object built its own local notifications helper, kept
// in its extra helpers under "localNotificationsHelper".
//
// Runtime: VXApplication adopts "VXApplicationPluginsDelegate";
// applicationPluginsInit, applicationPluginsInitWithJsonDictionary: (the
// dictionary is not read), localNotificationsHelper /
// setLocalNotificationsHelper:.
#include "VXFCore/Models/VXApplication/VXApplication.h"

class VXLocalNotificationsHelper;

struct VXApplicationVXFPlugins {
  /// The application's helper; an empty slot, or one holding another
  /// class, is a broken invariant.
  static Ref<VXLocalNotificationsHelper> localNotificationsHelper(VXApplication* application);
  static void setLocalNotificationsHelper(VXApplication* application, Ref<VXLocalNotificationsHelper> helper);
  /// Makes a new helper for the application and stores it.
  static void applicationPluginsInit(VXApplication* application);

  static void declareRuntimeFace(objc::ClassDeclaration<VXApplication>& d);
};
