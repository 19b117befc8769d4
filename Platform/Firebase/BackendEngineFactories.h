#pragma once
// The engines of each mode, as BackendEngines makes them for an app:
// defined here, above every engine, and registered with the library.
#include "Platform/Firebase/App/BackendEngines.h"

class BackendEngineFactories {
 public:
  /// The project's store on this machine, shared by the apps of a project.
  static BackendEngines::Factories embedded();
  /// The hosted services at the app's hosted settings.
  static BackendEngines::Factories hosted();
  /// Registers both modes with BackendEngines.
  static void registerBoth();
};
