/*
 * Connects the segue archive to the general indexer's JSON storage. Set and delete pass through
 * unchanged, and get rebuilds the segue from its text with a class resolved by name. The three
 * operations are published as runtime messages.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedVXSeguesIndexer::setSegue(const Ref<VXObject>& segue) { setObject(segue); }

Ref<VXObject> ArchivedVXSeguesIndexer::getSegueWithKey(std::string_view key) const {
  // The flag is false, so text that builds an object of another class gives none here rather than
  // stopping the process.
  return buildObject(key, NSClassFromStringVexluneSafe(CoreClassNames::VXSegue), false);
}

void ArchivedVXSeguesIndexer::deleteSegue(const VXObject& segue) { deleteObject(segue); }

void ArchivedVXSeguesIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXSeguesIndexer>& d) {
  using A = ArchivedVXSeguesIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setSegue:", &A::setSegue, "getSegueWithKey:", &A::getSegueWithKey,
                                        "deleteSegue:", &A::deleteSegue);
}
