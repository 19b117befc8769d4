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
    // The settings' errors name their file.
    throw FileFault(std::string("The application's backend cannot start: ") + error.what());
  }
  if (!hosted) return;
  std::string error;
  if (!app.configureHosted(std::move(*hosted), &error))
    fatalError("The application's backend cannot run hosted: " + error);
}

/// The options of a configuration text; none, with what is wrong in
/// `problem` ("is not Base64 text", "cannot be read (<reason>)"), when the
/// text does not give options. The problem never quotes the text.
Ref<FIROptions> optionsOfConfiguration(const std::string& configuration, std::string& problem) {
  // Standard alphabet and nothing else: a line break makes it fail.
  const auto bytes = Base64::decodeStrict(configuration);
  if (!bytes) {
    problem = "is not Base64 text";
    return nullptr;
  }
  std::string reason;
  auto options = FIROptions::optionsWithPropertyListData(*bytes, &reason);
  if (!options) problem = "cannot be read (" + reason + ")";
  return options;
}

}  // namespace

Ref<FIRApp> BackendFirebaseAppsManager::firebaseAppForVXApplication(const Ref<VXApplication>& application) {
  if (!application || !application->applicationInfoHelper()) return nullptr;
  const auto configuration = application->applicationInfoHelper()->firebaseConfigDataStr();
  if (!configuration) return nullptr;
  const std::string& name = application->uniqueId();
  if (auto app = FIRApp::appNamed(name)) return app;
  std::string problem;
  auto options = optionsOfConfiguration(*configuration, problem);
  if (!options) {
    VXFLog::log()->error("BackendFirebaseAppsManager - the backend configuration of " + name + " " + problem +
                         ": no backend app");
    return nullptr;
  }
  FIRApp::configureWithNameOptions(name, options);
  auto app = FIRApp::appNamed(name);
  if (app) useHostedServiceWhenSelected(*app);
  return app;
}

std::string BackendFirebaseAppsManager::missingAppReason(const Ref<VXApplication>& application) {
  if (!application) return "no application is running";
  const auto* info = application->applicationInfoHelper().get();
  const auto configuration = info ? info->firebaseConfigDataStr() : std::nullopt;
  if (!configuration) return "no backend configuration: the application has no backend project";
  if (FIRApp::appNamed(application->uniqueId())) return "";
  std::string problem;
  if (!optionsOfConfiguration(*configuration, problem)) return "the backend configuration " + problem;
  return "";
}

Ref<FIRApp> BackendFirebaseAppsManager::defaultFirebaseApp(const Ref<VXApplication>& application) {
  if (!FIRApp::defaultApp() && application) firebaseAppForVXApplication(application);
  return FIRApp::defaultApp();
}

void BackendFirebaseAppsManager::declareRuntimeFace(objc::ClassDeclaration<BackendFirebaseAppsManager>& d) {
  d.classMethod("firebaseAppForVXApplication:", &BackendFirebaseAppsManager::firebaseAppForVXApplication);
}
