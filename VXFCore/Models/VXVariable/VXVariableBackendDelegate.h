#pragma once
// The backend's hook on variables (runtime protocol
// "VXVariableBackendDelegate"). The backend deliverable adopts it on
// VXVariable and adds "backendValueNeedsUpdate", which writes a variable of a
// stored record back to the backend. A variable asks it only when it has a
// record reference and the current application is running; without the
// conformance nothing is written back.
#include "Platform/Runtime/ObjCRuntime.h"

struct VXVariableBackendDelegate {
  static ObjCProtocol* protocol() { return objc::protocol("VXVariableBackendDelegate"); }

  /// No arguments, no result.
  static constexpr const char* backendValueNeedsUpdate = "backendValueNeedsUpdate";
};
