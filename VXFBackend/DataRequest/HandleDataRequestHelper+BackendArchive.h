#pragma once
// The backend's side of the data request holder: its conformance to
// HandleDataRequestHelperBackendArchive (reading a backend request from the
// holder's JSON, re-targeting its record-id parameter once the bindings are
// read, writing its condition tree) and giving a holder a new backend
// request.
//
// Reading refuses a holder it cannot make a request of: "extraInfoDict"
// that is not an object, "backendModelUniqueId" or "requestMode" that is
// not a text, a mode text that names no mode, no current application, a
// model the application's backend models archive does not hold, a holder
// without its screen, a getMultiple request of a model without "createdAt",
// a parameter's or response's binding that cannot be read, a condition
// tree that cannot be read, and constants bound to "sortBy",
// "nestedPathInfo" or "limitResults" that are not in their forms. A refused holder has no data request and writes its
// archive back as it was read; the refusal is logged with the holder's unique id and the key at fault. Nothing stops
// the application.
#include "Platform/Runtime/ObjCClass.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"

class HandleDataRequestHelper;
class NSDictionary;
class VXBackendModel;

struct HandleDataRequestHelperBackendArchiveConformance {
  using RequestMode = HandleDataRequestHelperDataRequestVXBackend::RequestMode;

  /// Makes the holder's data request a backend request read from its whole
  /// JSON, or leaves it without one (logged).
  static void initWithJSONDictionaryForBackend(HandleDataRequestHelper& holder,
                                               const Ref<NSDictionary>& jsonDictionary);
  /// The backend request's updateFirebaseIdRequestParameter; nothing for
  /// another kind or without a request.
  static void updateFirebaseIdRequestParameter(HandleDataRequestHelper& holder);
  /// The backend request's condition tree as JSON; none for another kind,
  /// without a request or without a tree.
  static Ref<NSDictionary> jsonDictionaryForEditableAndLocalGroup(const HandleDataRequestHelper& holder);
  /// Replaces the holder's data request by a new backend request of the
  /// model in the mode; nothing when the holder's screen is gone.
  static void setBackendModel(HandleDataRequestHelper& holder, const VXBackendModel& backendModel,
                              RequestMode requestMode);

  static void declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelper>& d);
};
