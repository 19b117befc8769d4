#include "VXFBackend/Application/BackendFirebaseAppsManager.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"

const std::string& BackendFirebaseAppCreatedNotification() {
  static const std::string name = "BackendFirebaseAppCreatedNotification";
  return name;
}

namespace {

/// Right after an app is configured: the hosted service when the host's
/// options or the bundle's backend.json ask for it. Settings that cannot
/// be used stop the app, naming the file and member at fault.
void useHostedServiceWhenSelected(FIRApp& app) {
  const std::string bundle = NSBundle::mainBundle()->bundlePath() + "/VXApplication.bundle";
  std::optional<HostedBackendConfig> hosted;
  try {
    hosted = FIRApp::hostBackendSelection(bundle);
  } catch (const std::runtime_error& error) {
    fatalError(std::string("The application's backend cannot start: ") + error.what());
  }
  if (!hosted) return;
  std::string error;
  if (!app.configureHosted(std::move(*hosted), &error))
    fatalError("The application's backend cannot run hosted: " + error);
}

}  // namespace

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
  FIRApp::configureWithNameOptions(name, options);
  auto app = FIRApp::appNamed(name);
  if (app) useHostedServiceWhenSelected(*app);
  return app;
}

void BackendFirebaseAppsManager::declareRuntimeFace(objc::ClassDeclaration<BackendFirebaseAppsManager>& d) {
  d.classMethod("firebaseAppForVXApplication:", &BackendFirebaseAppsManager::firebaseAppForVXApplication);
}
