#pragma once
// Backend hook on the data request holder (runtime protocol
// "HandleDataRequestHelperBackendArchive"), adopted by the backend
// deliverable: it reads a backend data request from the holder's JSON,
// refreshes its record-id parameter and writes its condition tree.
#include "Platform/Runtime/ObjCRuntime.h"

struct HandleDataRequestHelperBackendArchive {
  static ObjCProtocol* protocol() { return objc::protocol("HandleDataRequestHelperBackendArchive"); }

  /// Argument: the holder's whole JSON object; sets the holder's data
  /// request to a backend request read from it.
  static constexpr const char* initWithJSONDictionaryForBackend = "initWithJSONDictionaryForBackendWithJsonDictionary:";
  static constexpr const char* updateFirebaseIdRequestParameter = "updateFirebaseIdRequestParameter";
  /// Answers the condition tree's JSON object, or none.
  static constexpr const char* jsonDictionaryForEditableAndLocalGroup = "jsonDictionaryForEditableAndLocalGroup";
};
