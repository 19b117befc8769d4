#include "Zendry_Export/BackendLoader.h"

#include <dlfcn.h>

#include <map>
#include <stdexcept>
#include <string>

#include "Platform/Firebase/BackendHostOptions.h"
#include "Platform/Network/LoadedLibrary.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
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
      [](const std::string& file) { givenOptions()[BackendHostOptions::ConfigOption] = file; },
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
}

void BackendLoader::load() {
  static bool loaded = false;
  if (loaded) return;
  static const std::string path = backendLibraryPath();
  static LoadedLibrary library("the backend library", path.c_str());
  void (*registerBackend)() = nullptr;
  library.bind(registerBackend, "vxRegisterVXFBackend");
  if (!library.usable()) fatalError("The application's backend cannot be started: " + library.failure());
  loaded = true;
  registerBackend();
  for (const auto& [name, value] : givenOptions())
    if (const auto* option = HeadlessHostExtensions::option(name)) (*option)(value);
}
