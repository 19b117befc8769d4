#include "ArchivedAPIsIndexer.h"

#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Helpers/ClassObjects/CoreClassNames.h"
#include "Models/VXObject/VXObject.h"

void ArchivedAPIsIndexer::setAPI(const Ref<VXObject>& api) { setObject(api); }

Ref<VXObject> ArchivedAPIsIndexer::getAPIWithUniqueId(std::string_view uniqueId) const {
  return buildObject(uniqueId, NSClassFromStringVexluneSafe(CoreClassNames::VXAPI), false);
}

void ArchivedAPIsIndexer::deleteAPI(const VXObject& api) { deleteObject(api); }
