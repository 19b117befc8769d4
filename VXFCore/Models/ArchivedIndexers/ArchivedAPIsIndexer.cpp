/*
 * Works like the requests and servers indexers but for VXAPI, and declares no runtime messages
 * here. A stored object of another class reads back as none.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIsIndexer.h"

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedAPIsIndexer::setAPI(const Ref<VXObject>& api) { setObject(api); }

Ref<VXObject> ArchivedAPIsIndexer::getAPIWithUniqueId(std::string_view uniqueId) const {
  return buildObject(uniqueId, NSClassFromStringVexluneSafe(CoreClassNames::VXAPI), false);
}

void ArchivedAPIsIndexer::deleteAPI(const VXObject& api) { deleteObject(api); }
