#pragma once
// The application's cell templates (VXCell), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class ArchivedVXCellsIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedVXCellsIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedVXCellsIndexer")
 public:
  ArchivedVXCellsIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setCell(const Ref<VXObject>& vxCell);
  /// A new object built from the text under the key; none without a text
  /// or when it is not of the class registered as "VXCell".
  virtual Ref<VXObject> getCellWithKey(std::string_view key) const;
  /// Deletes the object's text.
  virtual void deleteCell(const VXObject& vxCell);

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedVXCellsIndexer>& d);
};
