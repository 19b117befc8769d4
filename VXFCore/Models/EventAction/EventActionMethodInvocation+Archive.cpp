/*
 * Reads and writes the JSON form of the method-invocation action: the required method identifier,
 * the envelope, the target's binding under the target parameter's own key, and the argument
 * bindings.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/EventAction/EventActionMethodInvocation.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/Invocations/VXMethod.h"

id EventActionMethodInvocation::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The cached identifier, target and parameters are dropped, so each is derived again from the
  // method read below.
  methodUniqueIdentifier_.reset();
  invocationObject_.reset();
  resetArguments();
  const std::string* identifier = jsonDictionary ? JSONRead::text(*jsonDictionary, "methodUniqueIdentifier") : nullptr;
  if (!identifier) fatalError(className() + " JSON without a \"methodUniqueIdentifier\" text");
  vxMethod_ = VXMethod::methodWithMethodUniqueIdentifier(*identifier);
  EventAction::initWithJSONDictionary(jsonDictionary);
  // The target binding is applied only when the dictionary holds one and the method has a target
  // parameter; for a class method the entry is ignored.
  if (auto target = JSONRead::dictionary(*jsonDictionary, "invocationObject"); target && invocationObject())
    invocationObject()->bindWithBindableValuePlaceholder(BindableValuePlaceholderEnum::fromJSONDictionary(*target));
  bindArguments(*jsonDictionary);
  return self();
}

Ref<NSMutableDictionary> EventActionMethodInvocation::jsonDictionary() const {
  Ref<NSMutableDictionary> json = EventAction::jsonDictionary();
  json->setObject(NSString::stringWithUTF8String(methodUniqueIdentifier()), "methodUniqueIdentifier");
  // The key written is the target parameter's own key, "invocationObject", which is the key read
  // back above.
  if (const Ref<EventActionParameter>& target = invocationObject())
    if (auto binding = target->getCurrentBindableValuePlaceholder())
      json->setObject(binding->jsonDictionary(), target->uniqueArchivableKey());
  writeArguments(*json);
  return json;
}
