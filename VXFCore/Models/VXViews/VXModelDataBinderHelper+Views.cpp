/*
 * Two view hooks for the model data binder: one forwards a variable's update to the view-update
 * protocol, and one switches off array feeding for views that support it.
 */
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"

#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasourceProtocol.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"

void VXModelDataBinderHelper::updateView(const Ref<VXObject>& view, const Ref<VXVariable>& variable) {
  VXViewUpdateFromVXVariableProtocol::updateUsingVXVariable(view, variable);
}

void VXModelDataBinderHelper::disableArrayFeed(VXObject& view) {
  // A view that does not implement AutomatedArrayDatasourceProtocol is left untouched.
  if (auto* list = dynamic_cast<AutomatedArrayDatasourceProtocol*>(&view)) list->disableAutomatedArrayDatasource();
}
