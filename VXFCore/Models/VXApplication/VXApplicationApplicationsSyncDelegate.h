#pragma once
// Editor hook on the application (runtime protocol
// "VXApplicationApplicationsSyncDelegate") for syncing applications.
// Nothing in this system adopts it.
#include "Platform/Runtime/ObjCRuntime.h"

struct VXApplicationApplicationsSyncDelegate {
  static ObjCProtocol* protocol() { return objc::protocol("VXApplicationApplicationsSyncDelegate"); }

  static constexpr const char* applicationApplicationSyncInit = "applicationApplicationSyncInit";
  /// Argument: the top-level dictionary of the app description.
  static constexpr const char* applicationApplicationSyncInitWithJsonDictionary =
      "applicationApplicationSyncInitWithJsonDictionary:";
};
