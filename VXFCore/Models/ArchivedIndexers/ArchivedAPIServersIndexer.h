#pragma once
// The application's REST servers (VXAPIServer), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class ArchivedAPIServersIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedAPIServersIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedAPIServersIndexer")
 public:
  ArchivedAPIServersIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setServer(const Ref<VXObject>& server);
  /// A new object built from the text under the key; none without a text
  /// or when it is not of the class registered as "VXAPIServer".
  virtual Ref<VXObject> getServerWithUniqueId(std::string_view uniqueId) const;
  /// Deletes the object's text.
  virtual void deleteServer(const VXObject& server);

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedAPIServersIndexer>& d);
};
