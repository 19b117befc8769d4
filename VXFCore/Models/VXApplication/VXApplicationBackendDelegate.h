#pragma once
// Backend hook on the application (runtime protocol
// "VXApplicationBackendDelegate"), adopted by the backend deliverable: it
// makes its helpers when an application is made or read, writes its keys
// when the application is written, and resets its data on request.
#include "Platform/Runtime/ObjCRuntime.h"

struct VXApplicationBackendDelegate {
  static ObjCProtocol* protocol() { return objc::protocol("VXApplicationBackendDelegate"); }

  static constexpr const char* applicationBackendInit = "applicationBackendInit";
  /// Argument: the top-level dictionary of the app description.
  static constexpr const char* applicationBackendInitWithJsonDictionary = "applicationBackendInitWithJsonDictionary:";
  /// Argument: the mutable dictionary being written.
  static constexpr const char* createBackendJsonDictionaryInDict = "createBackendJsonDictionaryInDict:";
  static constexpr const char* resetDataForBackend = "resetDataForBackend";
};
