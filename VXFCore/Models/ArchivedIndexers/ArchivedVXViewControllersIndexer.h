#pragma once
// The application's screens (VXViewController), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class ArchivedVXViewControllersIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedVXViewControllersIndexer, ArchivedGeneralObjectsIndexer,
                  "VXFCore.ArchivedVXViewControllersIndexer")
 public:
  ArchivedVXViewControllersIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setViewController(const Ref<VXObject>& viewController);
  /// A new object built from the text under the key; none without a text
  /// or when it is not of the class registered as "VXViewController".
  virtual Ref<VXObject> getViewController(std::string_view key) const;
  /// Deletes the object's text.
  virtual void deleteViewController(const VXObject& viewController);
  /// The variables of a stored screen, read from its "variablesSet" without
  /// building the screen and sorted by display name. A unique id without a
  /// text is a broken invariant.
  virtual std::vector<Ref<VXObject>> getOnlyVariablesDetails(std::string_view vcUniqueId) const;

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedVXViewControllersIndexer>& d);
};
