#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"

#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasourceProtocol.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void VXModelDataBinderHelper::disableArrayFeed(VXObject& view) {
  if (auto* list = dynamic_cast<AutomatedArrayDatasourceProtocol*>(&view)) list->disableAutomatedArrayDatasource();
}
