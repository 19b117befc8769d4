#include "ArchivedVXCellsIndexer.h"

#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Helpers/ClassObjects/CoreClassNames.h"
#include "Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "Models/VXObject/VXObject.h"

void ArchivedVXCellsIndexer::setCell(const Ref<VXObject>& vxCell) { setObject(vxCell); }

Ref<VXObject> ArchivedVXCellsIndexer::getCellWithKey(std::string_view key) const {
  return buildObject(key, NSClassFromStringVexluneSafe(CoreClassNames::VXCell), false);
}

void ArchivedVXCellsIndexer::deleteCell(const VXObject& vxCell) { deleteObject(vxCell); }

void ArchivedVXCellsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXCellsIndexer>& d) {
  using A = ArchivedVXCellsIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setCellWithVxCell:", &A::setCell,
                                        "getCellWithKeyWithKey:", &A::getCellWithKey,
                                        "deleteCellWithVxCell:", &A::deleteCell);
}
