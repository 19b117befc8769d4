/*
 * Reads and writes an if statement's own keys on top of the statement envelope. The branches are a
 * list of dictionaries, each read by VXConditionalInvocation. The else statements are read as a
 * templated VXStatementList whose statements are made only when a run reaches them.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXIfInvocation.h"

Ref<VXIfInvocation> VXIfInvocation::ifInvocationWithJSONDictionary(const NSDictionary& jsonDictionary,
                                                                   id invocationObject,
                                                                   const Variables& variablesArray) {
  // Branches or else statements that are not a list of dictionaries read as none.
  Branches branches;
  // A missing key gives no branches rather than failing.
  if (auto forms = dictionariesOf(JSONRead::array(jsonDictionary, "conditionalInvocations"))) {
    branches.reserve(forms->size());
    for (const Ref<NSDictionary>& form : *forms)
      branches.push_back(std::make_shared<VXConditionalInvocation>()->initWithJSONDictionary(form, variablesArray));
  }
  std::optional<VXStatementList> elseStatements;
  // Without the key the else list stays none, which differs from an empty list only in form.
  if (auto forms = dictionariesOf(JSONRead::array(jsonDictionary, "elseInvocations")))
    elseStatements = VXStatementList::read(std::move(*forms), variablesArray);
  return ifInvocation(std::move(invocationObject), std::move(branches), std::move(elseStatements));
}

Ref<NSMutableDictionary> VXIfInvocation::jsonDictionary() const {
  // The envelope carries the keys shared by every statement; this adds the if's own.
  Ref<NSMutableDictionary> json = archiveEnvelope();
  std::vector<id> branches;
  branches.reserve(conditionalInvocationsArray_.size());
  for (const Ref<VXConditionalInvocation>& branch : conditionalInvocationsArray_)
    branches.push_back(branch->jsonDictionary());
  json->setObject(NSArray::arrayWithObjects(std::move(branches)), "conditionalInvocations");
  // An empty else list is left out, so it reads back as none; both mean there is no else branch.
  if (elseStatements_ && elseStatements_->size() != 0)
    json->setObject(jsonArrayOf(elseStatements_->statements()), "elseInvocations");
  return json;
}
