#pragma once
// The application's REST APIs (VXAPI), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class ArchivedAPIsIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedAPIsIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedAPIsIndexer")
 public:
  ArchivedAPIsIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setAPI(const Ref<VXObject>& api);
  /// A new object built from the text under the key; none without a text
  /// or when it is not of the class registered as "VXAPI".
  virtual Ref<VXObject> getAPIWithUniqueId(std::string_view uniqueId) const;
  /// Deletes the object's text.
  virtual void deleteAPI(const VXObject& api);
};
