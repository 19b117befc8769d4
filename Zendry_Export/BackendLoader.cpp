#include "Zendry_Export/BackendLoader.h"

#include <dlfcn.h>

#include <map>
#include <stdexcept>
#include <string>

#include "Platform/Firebase/BackendHostOptions.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Network/LoadedLibrary.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
#include "Platform/UIKit/Host/HeadlessHostOptions.h"
#include "VXFCore/Models/VXApplication/VXApplicationBackendLoader.h"
#include "VXFCore/VXFCoreRegistration.h"

namespace {

constexpr const char* kBackendLibrary = "libVXFBackend.so";

/// The options given before the library was there, by name.
std::map<std::string, std::string>& givenOptions() {
  static std::map<std::string, std::string> options;
  return options;
}

/// The backend library beside the core's (the build's and an install's
/// layout); its bare name, found through the run path, when that is unknown.
std::string backendLibraryPath() {
  Dl_info core{};
  if (dladdr(reinterpret_cast<const void*>(&registerVXFCore), &core) && core.dli_fname) {
    const std::string library = core.dli_fname;
    if (const size_t slash = library.rfind('/'); slash != std::string::npos)
      return library.substr(0, slash + 1) + kBackendLibrary;
  }
  return kBackendLibrary;
}

/// Whether the backend library is loaded and registered.
bool& loaded() {
  static bool made = false;
  return made;
}

}  // namespace

void BackendLoader::install() {
  HeadlessHostExtensions::addOption(
      BackendHostOptions::DirectoryOption,
      [](const std::string& folder) {
        BackendHostOptions::checkDirectory(folder);
        givenOptions()[BackendHostOptions::DirectoryOption] = folder;
      },
      BackendHostOptions::DirectoryHelp);
  HeadlessHostExtensions::addOption(
      BackendHostOptions::ModeOption,
      [](const std::string& mode) {
        BackendHostOptions::checkMode(mode);
        givenOptions()[BackendHostOptions::ModeOption] = mode;
      },
      BackendHostOptions::ModeHelp);
  HeadlessHostExtensions::addOption(
      BackendHostOptions::ConfigOption,
      [](const std::string& file) {
        BackendHostOptions::configFileText(file);
        givenOptions()[BackendHostOptions::ConfigOption] = file;
      },
      BackendHostOptions::ConfigHelp);
  // Replaced by the library's own when it is loaded.
  HeadlessHostExtensions::addCommand(
      "backend",
      [](const auto&, auto&) {
        throw std::runtime_error("no backend configuration: the application has no backend project");
      },
      BackendHostOptions::BackendCommandHelp);
  HeadlessHostExtensions::addCommand(
      "auth",
      [](const auto&, auto&) {
        throw std::runtime_error("no backend configuration: the application has no backend project");
      },
      BackendHostOptions::AuthCommandHelp, BackendHostOptions::AuthSecrets);
  HeadlessHostExtensions::addCommand(
      "push",
      [](const auto&, auto&) {
        throw std::runtime_error("no backend configuration: the application has no backend project");
      },
      BackendHostOptions::PushCommandHelp);
  VXApplicationBackendLoader::setLoader(&BackendLoader::load);
  // Once the app has launched, the application read said whether it has a
  // backend project: the hosted service asked for one it has not is a bad
  // option, not a run without it.
  NSNotificationCenter::defaultCenter()->addObserverForName(
      "UIApplicationDidFinishLaunchingNotification", nullptr, [](const Ref<NSNotification>&) {
        const auto mode = givenOptions().find(BackendHostOptions::ModeOption);
        if (!loaded() && mode != givenOptions().end() && mode->second == "hosted")
          throw HeadlessHostOptions::BadOption(std::string(BackendHostOptions::ModeOption) +
                                               " hosted: the application has no backend project");
      });
}

void BackendLoader::load() {
  if (loaded()) return;
  static const std::string path = backendLibraryPath();
  static LoadedLibrary library("the backend library", path.c_str());
  void (*registerBackend)() = nullptr;
  library.bind(registerBackend, "vxRegisterVXFBackend");
  if (!library.usable()) fatalError("The application's backend cannot be started: " + library.failure());
  loaded() = true;
  registerBackend();
  // The library checks the values further (it reads the settings file): one
  // it refuses is a bad option, as the values refused when given are.
  try {
    for (const auto& [name, value] : givenOptions())
      if (const auto* option = HeadlessHostExtensions::option(name)) (*option)(value);
  } catch (const std::invalid_argument& error) { throw HeadlessHostOptions::BadOption(error.what()); }
}
