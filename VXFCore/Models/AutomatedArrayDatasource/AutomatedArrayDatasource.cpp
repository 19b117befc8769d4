#include "Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"

#include "Runtime/ClassDeclaration.h"

AutomatedArrayDatasource::AutomatedArrayDatasource() : array_(NSArray::arrayWithObjects({})) {}

void AutomatedArrayDatasource::setArray(const Ref<NSArray>& array) {
  array_ = NSArray::arrayWithObjects(array ? array->objects() : std::vector<id>{});
}

bool AutomatedArrayDatasource::canSupportArrayClass(ObjCClass* arrayClass) const {
  (void)arrayClass;
  return true;
}

void AutomatedArrayDatasource::declareRuntimeFace(objc::ClassDeclaration<AutomatedArrayDatasource>& d) {
  using D = AutomatedArrayDatasource;
  d.method("init", +[](D* self) { return self->self(); });
  d.property("array", &D::array, &D::setArray);
  d.method("setArray:", &D::setArray);
}
