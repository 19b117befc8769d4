#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

id VXFunction::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("VXFunction JSON dictionary is missing");
  hasBeenInvoked_ = false;
  const std::vector<Ref<NSDictionary>> none;
  Variables variables;
  for (const auto& variableJSON :
       VXInvocation::dictionariesOf(JSONRead::array(*jsonDictionary, "variablesArray")).value_or(none))
    variables.push_back(VXVariable::variableWithJSONDictionary(variableJSON));
  // The body reads against this function's own variables.
  Invocations invocations = VXInvocation::invocationsOf(
      VXInvocation::dictionariesOf(JSONRead::array(*jsonDictionary, "invocationsArray")).value_or(none), variables);
  variablesArray_ = std::move(variables);
  invocationsArray_ = std::move(invocations);
  // The interface stores the result descriptor directly: no return variable is added.
  return VXFunctionInterface::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> VXFunction::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXFunctionInterface::jsonDictionary();
  std::vector<id> variables;
  variables.reserve(variablesArray().size());
  for (const auto& variable : variablesArray()) variables.push_back(variable->jsonDictionary());
  json->setObject(NSArray::arrayWithObjects(std::move(variables)), "variablesArray");
  json->setObject(VXInvocation::jsonArrayOf(invocationsArray()), "invocationsArray");
  return json;
}
