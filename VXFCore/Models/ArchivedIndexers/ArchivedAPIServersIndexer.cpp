#include "ArchivedAPIServersIndexer.h"

#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Models/VXObject/VXObject.h"

void ArchivedAPIServersIndexer::setServer(const Ref<VXObject>& server) { setObject(server); }

Ref<VXObject> ArchivedAPIServersIndexer::getServerWithUniqueId(std::string_view uniqueId) const {
  return buildObject(uniqueId, NSClassFromStringVexluneSafe("VXAPIServer"), false);
}

void ArchivedAPIServersIndexer::deleteServer(const VXObject& server) { deleteObject(server); }
