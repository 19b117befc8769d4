#pragma once
// The application's user protocols (VXProtocol), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"

class ArchivedVXProtocolsIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedVXProtocolsIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedVXProtocolsIndexer")
 public:
  ArchivedVXProtocolsIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setProtocol(const Ref<VXProtocol>& vxProtocol);
  /// A new object built from the text under the key; none without a text.
  /// An object that is not of VXProtocol is a broken invariant.
  virtual Ref<VXProtocol> getProtocolWithKey(std::string_view key) const;
  /// Deletes the object's text.
  virtual void deleteProtocol(const VXProtocol& vxProtocol);

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedVXProtocolsIndexer>& d);
};
