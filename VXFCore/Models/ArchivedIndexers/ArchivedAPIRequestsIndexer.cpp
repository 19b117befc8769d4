/*
 * Gives typed access to REST requests on top of the general archive. Set stores the object's text
 * under its unique id. Get builds an object from that text and keeps it only if it is of the class
 * registered as "VXAPIRequest". Delete drops the text by the object's unique id.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedAPIRequestsIndexer::setRequest(const Ref<VXObject>& request) { setObject(request); }

Ref<VXObject> ArchivedAPIRequestsIndexer::getRequestWithUniqueId(std::string_view uniqueId) const {
  // classRequired is false, so an object of another class gives none instead of stopping the
  // program. A null class also gives none.
  return buildObject(uniqueId, NSClassFromStringVexluneSafe(CoreClassNames::VXAPIRequest), false);
}

void ArchivedAPIRequestsIndexer::deleteRequest(const VXObject& request) { deleteObject(request); }

void ArchivedAPIRequestsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedAPIRequestsIndexer>& d) {
  using A = ArchivedAPIRequestsIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setRequest:", &A::setRequest,
                                        "getRequestWithUniqueId:", &A::getRequestWithUniqueId,
                                        "deleteRequest:", &A::deleteRequest);
}
