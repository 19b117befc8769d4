/*
 * Cell templates stored through the general archive: storing, building and deleting go to its
 * protected helpers, and declareRuntimeFace exposes them as the three runtime messages.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedVXCellsIndexer::setCell(const Ref<VXObject>& vxCell) { setObject(vxCell); }

Ref<VXObject> ArchivedVXCellsIndexer::getCellWithKey(std::string_view key) const {
  // The class is looked up by name on every call. Passing false means a stored object of another
  // class answers none instead of stopping; so does a name with no registered class.
  return buildObject(key, NSClassFromStringVexluneSafe(CoreClassNames::VXCell), false);
}

void ArchivedVXCellsIndexer::deleteCell(const VXObject& vxCell) { deleteObject(vxCell); }

void ArchivedVXCellsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXCellsIndexer>& d) {
  using A = ArchivedVXCellsIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setCellWithVxCell:", &A::setCell,
                                        "getCellWithKeyWithKey:", &A::getCellWithKey,
                                        "deleteCellWithVxCell:", &A::deleteCell);
}
