/*
 * Reads and writes the JSON form of a conditional branch. The condition sits two levels down,
 * under "conditionInvocation" and then "foundationObjectDict", and the success statements sit
 * under "successInvocationsArray". jsonDictionary builds the same two-level shape, so what it
 * writes reads back through initWithJSONDictionary.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXConditionalInvocation.h"

Ref<VXConditionalInvocation> VXConditionalInvocation::initWithJSONDictionary(
    const Ref<NSDictionary>& jsonDictionary, const VXInvocation::Variables& variablesArray) {
  Ref<NSDictionary> conditionForm =
      jsonDictionary ? JSONRead::dictionary(*jsonDictionary, "conditionInvocation") : nullptr;
  Ref<NSDictionary> condition = conditionForm ? JSONRead::dictionary(*conditionForm, "foundationObjectDict") : nullptr;
  if (!condition)
    fatalError("VXConditionalInvocation without a \"conditionInvocation\" dictionary under \"foundationObjectDict\"");
  // Statements that are not a list of dictionaries read as none.
  return initWithConditionInvocationAndStatements(
      VXInvocation::invocationWithJSONDictionary(condition, variablesArray),
      VXStatementList::read(VXInvocation::dictionariesOf(JSONRead::array(*jsonDictionary, "successInvocationsArray"))
                                .value_or(std::vector<Ref<NSDictionary>>{}),
                            variablesArray));
}

Ref<NSMutableDictionary> VXConditionalInvocation::jsonDictionary() const {
  auto condition = NSMutableDictionary::dictionary();
  // The condition's form comes from sending it the JSONDictionary message through the runtime, not
  // from a direct C++ call.
  condition->setObject(objc::send(conditionInvocation_, "JSONDictionary"), "foundationObjectDict");
  auto json = NSMutableDictionary::dictionary();
  json->setObject(condition, "conditionInvocation");
  json->setObject(VXInvocation::jsonArrayOf(successStatements_.statements()), "successInvocationsArray");
  return json;
}
