#pragma once
// The application's user models (VXModel), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class ArchivedVXModelsIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedVXModelsIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedVXModelsIndexer")
 public:
  ArchivedVXModelsIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setModel(const Ref<VXObject>& model);
  /// A new object built from the text under the key; none without a text.
  /// An object that is not of the class registered as "VXModel" is a broken invariant.
  virtual Ref<VXObject> getModelWithKey(std::string_view key) const;
  /// Deletes the object's text.
  virtual void deleteModel(const VXObject& model);

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedVXModelsIndexer>& d);
};
