#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"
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

namespace {

/// Whether the data binding of the variable's cell shows the variable, or
/// what it holds, in a live view of the cell: setting the variable then
/// updates that view whatever the app's code it tells does.
bool bindingShows(const VXVariable& variable) {
  auto binder = std::dynamic_pointer_cast<VXModelDataBinderHelper>(variable.dataBindingHelper());
  Ref<VXModel> cell = binder ? binder->model() : nullptr;
  std::optional<std::string> path = cell ? VXVariablePath::findPathIfExists(variable, *cell) : std::nullopt;
  if (!path) return false;
  for (const auto& [key, views] : binder->dataBindingPathsDict())
    if (key.starts_with(*path) && (key.size() == path->size() || key[path->size()] == '|') &&
        !binder->getVXViewsBinded(key).empty())
      return true;
  return false;
}

}  // namespace

void AutomatedArrayDatasource::showElement(VXCell& cellModel, NSInteger index, bool& shown) const {
  std::vector<std::string> names = cellModel.allVariableNames();
  if (names.empty()) {
    VXFLog::log()->error("The cell template " + cellModel.uniqueId() + " has no variable to show its element");
    shown = true;  // it shows no element, of this row or another
    return;
  }
  id element = index >= 0 && static_cast<size_t>(index) < array_->count() ? array_->objectAtIndex(index) : nullptr;
  Ref<VXVariable> variable = cellModel.getVariableWithName(names.front());
  if (!variable) return;
  // The setter stores the element, then tells the cell's "didSet" function
  // and updates the bound views, each whatever the other did. When the
  // app's code fails, the cell shows its element if the binding shows it;
  // else what the cell shows was the app's code's to set, and it stopped.
  shown = bindingShows(*variable);
  variable->setValue(element);
  shown = true;
}

void AutomatedArrayDatasource::declareRuntimeFace(objc::ClassDeclaration<AutomatedArrayDatasource>& d) {
  using D = AutomatedArrayDatasource;
  d.method(
      "init", +[](D* self) { return self->self(); });
  d.property("array", &D::array, &D::setArray);
  d.method("setArray:", &D::setArray);
}
