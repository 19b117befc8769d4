#pragma once
// Plugins hook on the application (runtime protocol
// "VXApplicationPluginsDelegate"), adopted by the plugins deliverable to make
// its per-application helpers when an application is made or read.
#include "Platform/Runtime/ObjCRuntime.h"

struct VXApplicationPluginsDelegate {
  static ObjCProtocol* protocol() { return objc::protocol("VXApplicationPluginsDelegate"); }

  static constexpr const char* applicationPluginsInit = "applicationPluginsInit";
  /// Argument: the top-level dictionary of the app description.
  static constexpr const char* applicationPluginsInitWithJsonDictionary = "applicationPluginsInitWithJsonDictionary:";
};
