/*
 * Gives each application its own backend app, named by the application's unique id, so a later
 * call finds the app configured before and skips decoding. The configuration is Base64 text of a
 * property list. An application with no info helper or no configuration gets null, and so does a
 * failure at either decoding step, which is logged with the application's name.
 */
#include "VXFBackend/Managers/BackendFirebaseAppsManager.h"

#include "Platform/Firebase/FIRApp.h"
#include "Platform/Firebase/FIROptions.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"

// A function-local static, so the name is built once, on first use, and the reference stays valid
// for every caller.
const std::string& BackendFirebaseAppCreatedNotification() {
  static const std::string name = "BackendFirebaseAppCreatedNotification";
  return name;
}

Ref<FIRApp> BackendFirebaseAppsManager::firebaseAppForVXApplication(const Ref<VXApplication>& application) {
  if (!application || !application->applicationInfoHelper()) return nullptr;
  const auto configuration = application->applicationInfoHelper()->firebaseConfigDataStr();
  if (!configuration) return nullptr;
  const std::string& name = application->uniqueId();
  if (auto app = FIRApp::appNamed(name)) return app;
  // Standard alphabet and nothing else: a line break makes it fail.
  const auto bytes = Base64::decodeStrict(*configuration);
  if (!bytes) {
    VXFLog::log()->error("BackendFirebaseAppsManager - the backend configuration of " + name +
                         " is not Base64 text: no backend app");
    return nullptr;
  }
  std::string reason;
  auto options = FIROptions::optionsWithPropertyListData(*bytes, &reason);
  if (!options) {
    VXFLog::log()->error("BackendFirebaseAppsManager - the backend configuration of " + name + " cannot be read (" +
                         reason + "): no backend app");
    return nullptr;
  }
  // Registers the app under the name and then looks it up, so the caller gets the registered
  // instance.
  FIRApp::configureWithNameOptions(name, options);
  return FIRApp::appNamed(name);
}

void BackendFirebaseAppsManager::declareRuntimeFace(objc::ClassDeclaration<BackendFirebaseAppsManager>& d) {
  d.classMethod("firebaseAppForVXApplication:", &BackendFirebaseAppsManager::firebaseAppForVXApplication);
}
