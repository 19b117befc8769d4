#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "logging/Log.h"

AutomatedArrayDatasource::AutomatedArrayDatasource() : array_(NSArray::arrayWithObjects({})) {}

void AutomatedArrayDatasource::setArray(const Ref<NSArray>& array) {
  array_ = NSArray::arrayWithObjects(array ? array->objects() : std::vector<id>{});
}

bool AutomatedArrayDatasource::canSupportArrayClass(ObjCClass* arrayClass) const {
  (void)arrayClass;
  return true;
}

Ref<VXCell> AutomatedArrayDatasource::newCellModel(const std::string& vxCellUniqueId, const VXView* listView,
                                                   std::string_view kind) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  auto cell = application ? cast<VXCell>(application->archivedMergedIndexer()->getVxModel(vxCellUniqueId)) : nullptr;
  if (!cell) {
    VXFLog::log()->error("The " + std::string(kind) + " array data source finds no cell template " + vxCellUniqueId);
    return nullptr;
  }
  Ref<ObjectUniqueIdIndexer> index = listView ? listView->objectUniqueIdIndexer() : nullptr;
  Ref<VXObject> screen;
  if (index)
    for (const Ref<VXObject>& object : index->allAvailableIndexedObjects())
      if (cast<VXViewController>(object)) {
        screen = object;
        break;
      }
  if (screen) cell->objectUniqueIdIndexer()->setObject(screen);
  else
    VXFLog::log()->error("The " + std::string(kind) + " array data source finds no screen for the cell " +
                         vxCellUniqueId);
  return cell;
}

void AutomatedArrayDatasource::showElement(VXCell& cellModel, NSInteger index) const {
  std::vector<std::string> names = cellModel.allVariableNames();
  if (names.empty()) {
    VXFLog::log()->error("The cell template " + cellModel.uniqueId() + " has no variable to show its element");
    return;
  }
  id element = index >= 0 && static_cast<size_t>(index) < array_->count() ? array_->objectAtIndex(index) : nullptr;
  cellModel.getVariableWithName(names.front())->setValue(element);
}

void AutomatedArrayDatasource::declareRuntimeFace(objc::ClassDeclaration<AutomatedArrayDatasource>& d) {
  using D = AutomatedArrayDatasource;
  d.method(
      "init", +[](D* self) { return self->self(); });
  d.property("array", &D::array, &D::setArray);
  d.method("setArray:", &D::setArray);
}
