#pragma once
// The backend's attachment to the application: a category of VXApplication
// that adopts the core's "VXApplicationBackendDelegate". While the core
// builds an application it creates the backend's helpers, in a fixed order,
// and stores them in the application's extra helpers (the accessors are in
// VXApplication+BackendHelpers.h); it reads and writes the backend's two
// keys of the app description, "archivedBackendModelsIndexer" and
// "backendModelsSchemaManager"; and it signs the backend user out when the
// application's data is reset.
//
// A key that is missing or is not a JSON object reads as empty, without a
// message; both keys are always written, also when empty.
#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class NSMutableDictionary;
class VXApplication;

struct VXApplicationBackendAttachment {
  /// The helpers of a new, empty application.
  static void applicationBackendInit(VXApplication& application);
  /// The helpers of an application read from its app description (the
  /// whole top-level dictionary).
  static void applicationBackendInitWithJsonDictionary(VXApplication& application,
                                                       const Ref<NSDictionary>& jsonDictionary);
  /// Sets the two keys in the dictionary being written, replacing any
  /// values there.
  static void createBackendJsonDictionaryInDict(VXApplication& application, const Ref<NSMutableDictionary>& dict);
  /// Signs the current backend user out once the backend project is
  /// complete; reports nothing.
  static void resetDataForBackend(VXApplication& application);

  static void declareRuntimeFace(objc::ClassDeclaration<VXApplication>& d);
};
