/*
 * Default operations for list views with an array data source, all built on the two accessors that
 * each view implements.
 */
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasourceProtocol.h"

#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"

bool AutomatedArrayDatasourceProtocol::hasEnabledAutomatedArrayDatasource() const {
  return automatedArrayDatasource() != nullptr;
}

void AutomatedArrayDatasourceProtocol::disableAutomatedArrayDatasource() { setAutomatedArrayDatasource(nullptr); }

bool AutomatedArrayDatasourceProtocol::canSupportArrayClass(ObjCClass* arrayClass) const {
  Ref<AutomatedArrayDatasource> datasource = automatedArrayDatasource();
  // With no data source installed, every array class is accepted.
  return !datasource || datasource->canSupportArrayClass(arrayClass);
}
