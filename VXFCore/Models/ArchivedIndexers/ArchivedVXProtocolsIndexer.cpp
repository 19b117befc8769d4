/*
 * Connects the protocol archive to the general indexer's JSON storage. The protocol class is fixed
 * at compile time, and set, get and delete are published as runtime messages.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"

#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedVXProtocolsIndexer::setProtocol(const Ref<VXProtocol>& vxProtocol) { setObject(vxProtocol); }

Ref<VXProtocol> ArchivedVXProtocolsIndexer::getProtocolWithKey(std::string_view key) const {
  // The typed build needs no class lookup by name. The flag is true, as for models, so a stored
  // object that is not a VXProtocol is a broken invariant rather than none.
  return buildObjectOf<VXProtocol>(key, true);
}

void ArchivedVXProtocolsIndexer::deleteProtocol(const VXProtocol& vxProtocol) { deleteObject(vxProtocol); }

void ArchivedVXProtocolsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXProtocolsIndexer>& d) {
  using A = ArchivedVXProtocolsIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setProtocol:", &A::setProtocol,
                                        "getProtocolWithKey:", &A::getProtocolWithKey,
                                        "deleteProtocol:", &A::deleteProtocol);
}
