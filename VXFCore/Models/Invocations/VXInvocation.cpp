#include "VXInvocation.h"

#include "Foundation/NSNull.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Models/Invocations/InvocationValueKinds.h"
#include "Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Models/VXVariable/VXVariable.h"
#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIColor.h"

VXInvocation::JSONReader VXInvocation::jsonReader;

Ref<VXInvocation> VXInvocation::invocationWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                             const std::vector<Ref<VXVariable>>& variablesArray) {
  if (!jsonReader) fatalError("VXInvocation cannot read an invocation: no invocation archive is registered");
  return jsonReader(jsonDictionary, variablesArray);
}

Ref<VXInvocation> VXInvocation::initWithInvocationObject(id invocationObject, Arguments argumentsArray,
                                                         Ref<VXVariable> returnValueVariable) {
  invocationObject_ = std::move(invocationObject);
  argumentsArray_ = std::move(argumentsArray);
  countValuesToReplace();
  returnValueVariable_ = std::move(returnValueVariable);
  evaluatedParentFunctionInvocationParameters_ = nullptr;
  returnedObject_ = nullptr;
  return selfRef();
}

namespace {

size_t toReplace(const id& value) {
  return InvocationValueKinds::needsReplacement(InvocationValueKinds::of(value)) ? 1 : 0;
}

}  // namespace

void VXInvocation::countValuesToReplace() {
  valuesToReplace_ = toReplace(invocationObject_);
  for (const id& argument : argumentsArray_) valuesToReplace_ += toReplace(argument);
}

void VXInvocation::setInvocationObject(id invocationObject) {
  valuesToReplace_ = valuesToReplace_ - toReplace(invocationObject_) + toReplace(invocationObject);
  invocationObject_ = std::move(invocationObject);
}

void VXInvocation::setArgumentsArray(Arguments argumentsArray) {
  argumentsArray_ = std::move(argumentsArray);
  countValuesToReplace();
}

void VXInvocation::invoke() { fatalError("Need to be implemented at subclass"); }

id VXInvocation::invokeAndGetReturnedObject() {
  invoke();
  return returnedObject();
}

VXInvocation::MethodInvocations VXInvocation::nestedMethodInvocations(SearchedFunctions&) {
  fatalError("Need to be implemented at subclass");
}

void VXInvocation::updateArguments(const MethodArguments& newArgumentsArray,
                                   const MethodArguments& oldMethodArgumentsArray) {
  const Arguments& current = argumentsArray();
  Arguments updated;
  updated.reserve(newArgumentsArray.size());
  for (size_t i = 0; i < newArgumentsArray.size(); ++i) {
    const VXMethodArgument& descriptor = *newArgumentsArray[i];
    const VXMethodArgument* old = i < oldMethodArgumentsArray.size() ? oldMethodArgumentsArray[i].get() : nullptr;
    if (i < current.size() && old && descriptor.isEqual(old)) {
      updated.push_back(current[i]);
    } else if (descriptor.type() == VXMethodArgumentTypeObject) {
      updated.push_back(descriptor.canBeNil() ? NSNull::null() : defaultObjectForClass(descriptor.argumentClass()));
    } else if (descriptor.type() == VXMethodArgumentTypeInteger && old && old->type() == VXMethodArgumentTypeFloat) {
      // A floating-point value whose slot became an integer keeps its whole part.
      auto number = i < current.size() ? cast<NSNumber>(current[i]) : nullptr;
      updated.push_back(NSNumber::numberWithInteger(number ? number->integerValue() : 0));
    } else {
      updated.push_back(NSNumber::numberWithInteger(0));
    }
  }
  setArgumentsArray(std::move(updated));
}

void VXInvocation::setArgumentObject(id object, size_t index) {
  if (index >= argumentsArray_.size())
    throw NSException(NSException::RangeError, "setArgumentObject:atIndex: index " + std::to_string(index) +
                                                   " beyond the " + std::to_string(argumentsArray_.size()) +
                                                   " arguments");
  valuesToReplace_ = valuesToReplace_ - toReplace(argumentsArray_[index]) + toReplace(object);
  argumentsArray_[index] = std::move(object);
}

id VXInvocation::defaultObjectForClass(ObjCClass* cls) {
  if (!cls) return NSNull::null();
  if (cls == UIColor::staticClass()) return UIColor::colorWithWhite(1.0, 1.0);
  if (cls == NSString::staticClass()) return NSString::stringWithUTF8String("");
  if (cls == NSClassFromStringVexluneSafe("VXAPIRequest") || !cls->canCreateInstances()) return NSNull::null();
  id instance = cls->createInstance();
  // Classes without an initialiser of their own are ready as made.
  if (!cls->instancesRespondToSelector("init")) return instance;
  id initialised = objc::send(instance, "init");
  return initialised ? initialised : NSNull::null();
}
