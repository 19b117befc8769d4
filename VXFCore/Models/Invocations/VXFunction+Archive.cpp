#include "Foundation/NSArray.h"
#include "Foundation/NSMutableDictionary.h"
#include "Helpers/JSON/JSONRead.h"
#include "Models/Invocations/VXFunction.h"
#include "Models/VXVariable/VXVariable.h"
#include "Runtime/ObjCRuntime.h"

namespace {

/// The dictionaries of an array that holds only dictionaries; none for
/// anything else.
std::vector<Ref<NSDictionary>> dictionariesOf(const Ref<NSArray>& array) {
  std::vector<Ref<NSDictionary>> dictionaries;
  if (!array) return dictionaries;
  dictionaries.reserve(array->count());
  for (const id& element : *array) {
    auto dictionary = cast<NSDictionary>(element);
    if (!dictionary) return {};
    dictionaries.push_back(std::move(dictionary));
  }
  return dictionaries;
}

}  // namespace

id VXFunction::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("VXFunction JSON dictionary is missing");
  hasBeenInvoked_ = false;
  Variables variables;
  for (const auto& variableJSON : dictionariesOf(JSONRead::array(*jsonDictionary, "variablesArray")))
    variables.push_back(VXVariable::variableWithJSONDictionary(variableJSON));
  Invocations invocations;
  // The body reads against this function's own variables.
  for (const auto& invocationJSON : dictionariesOf(JSONRead::array(*jsonDictionary, "invocationsArray")))
    invocations.push_back(VXInvocation::invocationWithJSONDictionary(invocationJSON, variables));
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
  std::vector<id> invocations;
  invocations.reserve(invocationsArray().size());
  for (const auto& invocation : invocationsArray()) invocations.push_back(objc::send(invocation, "JSONDictionary"));
  json->setObject(NSArray::arrayWithObjects(std::move(invocations)), "invocationsArray");
  return json;
}
