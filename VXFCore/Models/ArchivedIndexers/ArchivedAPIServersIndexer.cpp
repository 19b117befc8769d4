/*
 * Gives typed access to REST servers on top of the general archive. Objects are stored by unique
 * id and deleted by unique id. A read keeps the built object only if it is of the class registered
 * as "VXAPIServer".
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedAPIServersIndexer::setServer(const Ref<VXObject>& server) { setObject(server); }

Ref<VXObject> ArchivedAPIServersIndexer::getServerWithUniqueId(std::string_view uniqueId) const {
  // classRequired is false, so a stored object of another class reads back as none instead of
  // stopping the program. A null class also gives none.
  return buildObject(uniqueId, NSClassFromStringVexluneSafe(CoreClassNames::VXAPIServer), false);
}

void ArchivedAPIServersIndexer::deleteServer(const VXObject& server) { deleteObject(server); }

void ArchivedAPIServersIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedAPIServersIndexer>& d) {
  using A = ArchivedAPIServersIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setServer:", &A::setServer,
                                        "getServerWithUniqueId:", &A::getServerWithUniqueId,
                                        "deleteServer:", &A::deleteServer);
}
