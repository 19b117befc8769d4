/*
 * Reads a for-each loop from its JSON form and writes it back. The three arguments arrive already
 * read, in list, element, index order, and only the body list is read here. The element and index
 * must be variables. Writing adds the body to the common invocation form.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXForInvocation.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

Ref<VXForInvocation> VXForInvocation::forInvocationWithJSONDictionary(const NSDictionary& jsonDictionary,
                                                                      id invocationObject, Arguments argumentsArray,
                                                                      const Variables& variablesArray) {
  // With fewer than three arguments the indexing below would run past the vector, so reading stops
  // here.
  if (argumentsArray.size() < 3) fatalError("VXForInvocation needs a list, an element and an index argument");
  auto elementVariable = cast<VXVariable>(argumentsArray[ArgumentsIndex::element]);
  auto indexVariable = cast<VXVariable>(argumentsArray[ArgumentsIndex::index]);
  if (!elementVariable || !indexVariable)
    fatalError("VXForInvocation element and index must be variables of the function being read");
  auto body = dictionariesOf(JSONRead::array(jsonDictionary, "invocationsArray"));
  if (!body) fatalError("VXForInvocation without an \"invocationsArray\" list of dictionaries");
  return forInvocation(std::move(invocationObject), std::move(argumentsArray[ArgumentsIndex::list]),
                       std::move(elementVariable), std::move(indexVariable), std::move(*body), variablesArray);
}

Ref<NSMutableDictionary> VXForInvocation::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXInvocation::jsonDictionary();
  // The body is written from statements rebuilt out of the stored dictionaries and the loop's
  // variables, not from the dictionaries as stored.
  json->setObject(jsonArrayOf(invocationsArray()), "invocationsArray");
  return json;
}
