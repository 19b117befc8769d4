#include "ArchivedVXProtocolsIndexer.h"

#include "Models/VXObject/VXObject.h"

void ArchivedVXProtocolsIndexer::setProtocol(const Ref<VXProtocol>& vxProtocol) { setObject(vxProtocol); }

Ref<VXProtocol> ArchivedVXProtocolsIndexer::getProtocolWithKey(std::string_view key) const {
  return buildObjectOf<VXProtocol>(key, true);
}

void ArchivedVXProtocolsIndexer::deleteProtocol(const VXProtocol& vxProtocol) { deleteObject(vxProtocol); }
