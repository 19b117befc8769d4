#pragma once
// The application's segues (VXSegue), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class ArchivedVXSeguesIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedVXSeguesIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedVXSeguesIndexer")
 public:
  ArchivedVXSeguesIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setSegue(const Ref<VXObject>& segue);
  /// A new object built from the text under the key; none without a text
  /// or when it is not of the class registered as "VXSegue".
  virtual Ref<VXObject> getSegueWithKey(std::string_view key) const;
  /// Deletes the object's text.
  virtual void deleteSegue(const VXObject& segue);

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedVXSeguesIndexer>& d);
};
