/*
 * Keeps the state every statement kind shares and its runtime face. The setters and
 * initWithInvocationObject keep valuesToReplace_ equal to the number of object and argument places
 * that need replacement, which mayHoldPlaceholders relies on. updateArguments rebuilds the
 * arguments after a signature change, using defaultObjectForClass for object slots. invoke and
 * nestedMethodInvocations stop with a fatal error unless a kind overrides them. Reading goes
 * through the static jsonReader, which must be set before any statement is read.
 */
#include "VXFCore/Models/Invocations/VXInvocation.h"

#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/Invocations/InvocationRuntimeValues.h"
#include "VXFCore/Models/Invocations/InvocationValueKinds.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

// Empty until registration; invocationWithJSONDictionary stops while it is unset.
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
  // The count covers both the object and the arguments, so it runs only after both have been
  // stored. A later direct write to either must go through a setter, or the count drifts.
  countValuesToReplace();
  returnValueVariable_ = std::move(returnValueVariable);
  // The frame and the result are cleared as well, so an initialised statement carries nothing over
  // from an earlier run.
  evaluatedParentFunctionInvocationParameters_ = nullptr;
  returnedObject_ = nullptr;
  returnedNumber_ = {};
  return selfRef();
}

namespace {

size_t toReplace(const id& value) {
  // Each place adds at most one, whatever the value holds inside.
  return InvocationValueKinds::needsReplacement(InvocationValueKinds::of(value)) ? 1 : 0;
}

}  // namespace

void VXInvocation::countValuesToReplace() {
  // Recounted from scratch. Example: an object that needs replacement plus two such values among
  // three arguments gives 3.
  valuesToReplace_ = toReplace(invocationObject_);
  for (const id& argument : argumentsArray_) valuesToReplace_ += toReplace(argument);
}

void VXInvocation::setInvocationObject(id invocationObject) {
  // The old object's share is taken off before the move replaces it; the wrapping arithmetic of
  // size_t still gives the right total when the count was consistent.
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
  // returnedObject() boxes a number kept unboxed on its first request.
  return returnedObject();
}

VXInvocation::MethodInvocations VXInvocation::nestedMethodInvocations(SearchedFunctions&) {
  fatalError("Need to be implemented at subclass");
}

// Positions are compared one by one against the old descriptors, so a reordered signature loses
// the moved values. A shorter new list drops the trailing arguments, and a longer one gets
// defaults. Example: old [Float], new [Integer], current [2.7] gives [2]. An integer position
// whose old descriptor was not a float, or any other changed type, gets the integer 0.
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
      // A nullable object slot starts as NSNull, and a non-nullable one starts with the class
      // default.
      updated.push_back(descriptor.canBeNil() ? NSNull::null() : defaultObjectForClass(descriptor.argumentClass()));
    } else if (descriptor.type() == VXMethodArgumentTypeInteger && old && old->type() == VXMethodArgumentTypeFloat) {
      // A floating-point value whose slot became an integer keeps its whole part.
      auto number = i < current.size() ? cast<NSNumber>(current[i]) : nullptr;
      updated.push_back(NSNumber::numberWithInteger(number ? number->integerValue() : 0));
    } else {
      updated.push_back(NSNumber::numberWithInteger(0));
    }
  }
  // Going through the setter recounts the values that need replacement.
  setArgumentsArray(std::move(updated));
}

void VXInvocation::setArgumentObject(id object, objc::Index index) {
  // Out-of-range positions raise an NSException rather than a fatal error; the count is updated
  // incrementally for the replaced position.
  if (index >= argumentsArray_.size())
    throw NSException(NSException::RangeError, "setArgumentObject:atIndex: index " + std::to_string(index.value) +
                                                   " beyond the " + std::to_string(argumentsArray_.size()) +
                                                   " arguments");
  valuesToReplace_ = valuesToReplace_ - toReplace(argumentsArray_[index]) + toReplace(object);
  argumentsArray_[index] = std::move(object);
}

// The order is: no class, UIColor, NSString, then the exclusions. Only after all of them is a
// plain instance made; an "init" that answers none also gives NSNull.
id VXInvocation::defaultObjectForClass(ObjCClass* cls) {
  if (!cls) return NSNull::null();
  if (cls == UIColor::staticClass()) return UIColor::colorWithWhite(1.0, 1.0);
  if (cls == NSString::staticClass()) return NSString::stringWithUTF8String("");
  // Only a plain initialiser the class answers, and supports, makes an
  // object ready for use: a class that answers none, withholds it or keeps
  // it as a stop is made only with arguments.
  if (cls == NSClassFromStringVexluneSafe(CoreClassNames::VXAPIRequest) || !cls->canCreateInstances() ||
      !cls->instancesRespondToSelector("init") || cls->instanceSelectorStops("init"))
    return NSNull::null();
  id initialised = objc::send(cls->createInstance(), "init");
  return initialised ? initialised : NSNull::null();
}

// Runtime face ------------------------------------------------------------

namespace {

/// The invocation of the kind the dictionary names, answered in place of
/// `receiver`, whose class it must belong to.
Ref<VXInvocation> readInvocation(const VXInvocation& receiver, const Ref<NSDictionary>& json,
                                 const VXInvocation::Variables& variables) {
  // The receiver serves only for its class; the new invocation read from the dictionary is
  // answered in its place. isKindOfClass admits subclasses, so a VXInvocation receiver accepts any
  // kind, while a receiver of one kind refuses a dictionary of another.
  Ref<VXInvocation> invocation = VXInvocation::invocation(json, variables);
  if (!invocation->isKindOfClass(receiver.objcClass()))
    fatalError("A " + invocation->className() + " was read where a " + receiver.className() + " was expected");
  return invocation;
}

}  // namespace

void VXInvocation::declareRuntimeFace(objc::ClassDeclaration<VXInvocation>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using I = VXInvocation;
  using namespace InvocationRuntimeValues;
  d.adopts("InitWithBlock").adopts("JSONDictEncodable");
  d.property("invocationObject", &I::invocationObject, &I::setInvocationObject);
  d.property("argumentsArray", &I::argumentsArray, &I::setArgumentsArray);
  d.method("returnValueVariable", &I::returnValueVariable);
  d.property("evaluatedParentFunctionInvocationParameters", &I::evaluatedParentFunctionInvocationParameters,
             &I::setEvaluatedParentFunctionInvocationParameters);
  d.property("returnedObject", &I::returnedObject, &I::setReturnedObject);
  d.method(
      initialiserSelector, +[](I* self, id object, Arguments arguments, Ref<VXVariable> returnValueVariable) {
        // Each kind is made only through its own initialisers: the kinds
        // withhold the message, and a statement of another class is refused.
        if (self->objcClass() != I::staticClass())
          throw NSException(NSException::InvalidArgument,
                            std::string(initialiserSelector) + " is not available on " + self->className());
        return self->initWithInvocationObject(std::move(object), std::move(arguments), std::move(returnValueVariable));
      });
  d.method("invoke", &I::invoke);
  d.method("invokeAndGetReturnedObject", &I::invokeAndGetReturnedObject);
  d.method(
      "nestedMethodInvocationsWithSearchedFunctions:", +[](I* self, Ref<NSMutableArray> searched) {
        return nestedWithSearched(
            searched, [self](SearchedFunctions& functions) { return self->nestedMethodInvocations(functions); });
      });
  d.method("updateArgumentsWithNewArgumentsArray:andOldMethodArgumentsArray:", &I::updateArguments);
  d.method("setArgumentObject:atIndex:", &I::setArgumentObject);

  // The archive: a reader answers the invocation of the kind it reads.
  d.method("JSONDictionary", &I::jsonDictionary);
  d.method("initWithJSONDictionary:andVariablesArray:", &readInvocation);
  d.method(
      "initWithJSONDictionary:", +[](I* self, Ref<NSDictionary> json) { return readInvocation(*self, json, {}); });
}
