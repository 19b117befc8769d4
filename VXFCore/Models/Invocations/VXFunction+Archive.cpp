/*
 * Reads and writes a user function's archived form. Reading takes the variables first, then the
 * body as a template against them, and keeps the dictionary so that freshCopy can later read the
 * variables again and bind the shared body to them instead of reading the statements anew. Writing
 * adds the current variables and statements to the interface's form.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

/// The variables of a function's archived form, read afresh.
VXFunction::Variables variablesOf(const NSDictionary& jsonDictionary) {
  VXFunction::Variables variables;
  // A missing array, or one that is not all dictionaries, reads as no variables; each call makes
  // new variable objects, which is what gives a fresh copy variables of its own.
  for (const auto& variableJSON : VXInvocation::dictionariesOf(JSONRead::array(jsonDictionary, "variablesArray"))
                                      .value_or(std::vector<Ref<NSDictionary>>{}))
    variables.push_back(VXVariable::variableWithJSONDictionary(variableJSON));
  return variables;
}

}  // namespace

id VXFunction::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("VXFunction JSON dictionary is missing");
  hasBeenInvoked_ = false;
  Variables variables = variablesOf(*jsonDictionary);
  // The body reads against this function's own variables, statement by
  // statement as runs need them.
  const std::string* uniqueId = JSONRead::text(*jsonDictionary, "uniqueId");
  // The origin is passed only when the dictionary has a "uniqueId" text; without one the body is
  // read with none.
  std::optional<VXBodyTemplate::Origin> origin;
  if (uniqueId) origin = VXBodyTemplate::Origin{jsonDictionary, *uniqueId};
  body_ = VXStatementList::read(VXInvocation::dictionariesOf(JSONRead::array(*jsonDictionary, "invocationsArray"))
                                    .value_or(std::vector<Ref<NSDictionary>>{}),
                                variables, std::move(origin));
  variablesArray_ = std::move(variables);
  archivedForm_ = jsonDictionary;
  // The interface stores the result descriptor directly: no return variable is added.
  return VXFunctionInterface::initWithJSONDictionary(jsonDictionary);
}

Ref<VXFunction> VXFunction::freshCopy() const {
  // None for a function built in code (no archived form), one whose body is no longer templated,
  // or an instance of a subclass, since only this class is rebuilt here.
  if (!archivedForm_ || !body_.isTemplated() || objcClass() != staticClass()) return nullptr;
  auto copy = std::make_shared<VXFunction>();
  copy->variablesArray_ = variablesOf(*archivedForm_);
  // The copy's body is the same template bound to the copy's newly read variables, so its
  // statements refer to those and not to this function's.
  copy->body_ = body_.withVariables(copy->variablesArray_, true);
  copy->archivedForm_ = archivedForm_;
  copy->shareSignature(*this);
  // Only the base object part is read from the archive; the signature comes from shareSignature
  // above, so the descriptors are shared rather than read again.
  copy->VXObject::initWithJSONDictionary(archivedForm_);
  return copy;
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
