#pragma once
// Editor hook on the application (runtime protocol
// "VXApplicationStudioDelegate"): told when an application is made, read or
// written, and when one of its archives stores or deletes an object's text.
// A deliverable adopts it by adding the protocol and these methods to the
// application class. Nothing in this system adopts it.
#include "Platform/Runtime/ObjCRuntime.h"

struct VXApplicationStudioDelegate {
  static ObjCProtocol* protocol() { return objc::protocol("VXApplicationStudioDelegate"); }

  static constexpr const char* applicationInit = "applicationInit";
  /// Argument: the top-level dictionary of the app description.
  static constexpr const char* applicationInitWithJsonDictionary = "applicationInitWithJsonDictionary:";
  /// Argument: the mutable dictionary being written.
  static constexpr const char* createJsonDictionaryInDict = "createJsonDictionaryInDict:";
  /// Arguments: the archive, the new JSON text, the key, the sync flag.
  static constexpr const char* didSaveJsonString =
      "archivedGeneralObjectIndexerWithIndexer:didSaveJsonString:withKey:firebaseSync:";
  /// Arguments: the archive, the key, the sync flag.
  static constexpr const char* didDeleteObject =
      "archivedGeneralObjectIndexerWithIndexer:didDeleteObjectWithKey:firebaseSync:";
};
