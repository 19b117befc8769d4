/*
 * Reads and writes the archive of the Update Property Value action: reading takes the required
 * "vxVariable" object before the method invocation action's keys, and writing adds the variable
 * over the base dictionary.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/EventAction/EventActionUpdateVXVariableValue.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

id EventActionUpdateVXVariableValue::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Clearing the cached type makes vxVariableSelectParameterTypeDTO derive it again from the
  // variable read here.
  typeDTO_ = nullptr;
  auto variable = jsonDictionary ? JSONRead::dictionary(*jsonDictionary, "vxVariable") : nullptr;
  if (!variable) fatalError(className() + " JSON without a \"vxVariable\" object");
  vxVariable_ = VXVariable::variableWithJSONDictionary(variable);
  // The variable is stored before the base reads its keys, because the "Value" argument takes its
  // type from it.
  return EventActionMethodInvocation::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> EventActionUpdateVXVariableValue::jsonDictionary() const {
  Ref<NSMutableDictionary> json = EventActionMethodInvocation::jsonDictionary();
  json->setObject(vxVariable_->jsonDictionary(), "vxVariable");
  return json;
}
