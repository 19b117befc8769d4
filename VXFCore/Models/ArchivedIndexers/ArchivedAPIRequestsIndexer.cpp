#include "ArchivedAPIRequestsIndexer.h"

#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Models/VXObject/VXObject.h"

void ArchivedAPIRequestsIndexer::setRequest(const Ref<VXObject>& request) { setObject(request); }

Ref<VXObject> ArchivedAPIRequestsIndexer::getRequestWithUniqueId(std::string_view uniqueId) const {
  return buildObject(uniqueId, NSClassFromStringVexluneSafe("VXAPIRequest"), false);
}

void ArchivedAPIRequestsIndexer::deleteRequest(const VXObject& request) { deleteObject(request); }
