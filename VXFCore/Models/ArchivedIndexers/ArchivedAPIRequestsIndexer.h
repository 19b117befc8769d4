#pragma once
// The application's REST requests (VXAPIRequest), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class ArchivedAPIRequestsIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedAPIRequestsIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedAPIRequestsIndexer")
 public:
  ArchivedAPIRequestsIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setRequest(const Ref<VXObject>& request);
  /// A new object built from the text under the key; none without a text
  /// or when it is not of the class registered as "VXAPIRequest".
  virtual Ref<VXObject> getRequestWithUniqueId(std::string_view uniqueId) const;
  /// Deletes the object's text.
  virtual void deleteRequest(const VXObject& request);

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedAPIRequestsIndexer>& d);
};
