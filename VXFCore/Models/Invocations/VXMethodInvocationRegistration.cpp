/*
 * Exposes to the runtime, by selector, the method-invocation bridge, the method invocation
 * statement, the block argument descriptor and its maker, and the placeholder-replacement methods
 * on invocations, arrays and dictionaries. Each registered lambda converts runtime values (NSArray
 * lists, NSString text, objects that may be none) into the C++ types the members take, forwards
 * the call, and converts a list result back. Required parameters are checked first, so a none
 * value raises an invalid-argument exception before the member runs.
 * registerVXFCoreMethodInvocations runs every registration once and then registers the four model
 * classes; later calls do nothing.
 */
#include "Models/Invocations/VXMethodInvocationRegistration.h"

#include "Foundation/NSDictionary.h"
#include "Foundation/NSNull.h"
#include "Foundation/NSString.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/NSArray+VXFCore.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/NSDictionary+VXFCore.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "Models/Invocations/VXBlockMethodArgument.h"
#include "Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "Models/Invocations/VXFunctionInterface.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/Invocations/VXMethodInvocationPerformer.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXVariable/VXVariable.h"
#include "Runtime/ObjCRuntime.h"

namespace {

using Arguments = VXInvocation::Arguments;
using Frame = Ref<VXEvaluatedFunctionInvocationParameters>;
using Indexer = Ref<ObjectUniqueIdIndexer>;

// A none list becomes an empty vector, so every initialiser that takes a list treats a missing
// list as no arguments. Elements are copied as they stand, and NSNull stays NSNull.
Arguments valuesOf(const Ref<NSArray>& array) { return array ? array->objects() : Arguments(); }

/// A list as the runtime hands it out; a missing value travels as NSNull.
Ref<NSArray> arrayOf(const Arguments& values) {
  // Built as a new vector of the same size; the input is not changed.
  Arguments objects;
  objects.reserve(values.size());
  // For example, the values {a, none} come out as the list [a, NSNull], so readers of the list see
  // one entry per argument descriptor.
  for (const id& value : values) objects.push_back(value ? value : id(NSNull::null()));
  return NSArray::arrayWithObjects(std::move(objects));
}

// Converts a block's statement list for the C++ members: a none list gives no statements, and any
// element that is not a VXInvocation raises an invalid-argument exception naming its class, so no
// block is generated from a mixed list.
VXBlockMethodArgument::Invocations invocationsOf(const Ref<NSArray>& array) {
  VXBlockMethodArgument::Invocations invocations;
  if (!array) return invocations;
  invocations.reserve(array->count());
  for (const id& element : *array) {
    auto invocation = cast<VXInvocation>(element);
    if (!invocation)
      throw NSException(NSException::InvalidArgument,
                        "The statements of a block hold a " + element->className() + ", not a VXInvocation");
    invocations.push_back(std::move(invocation));
  }
  return invocations;
}

// Turns a reference-counted parameter into the plain reference the member takes, or raises an
// invalid-argument exception whose reason starts with the selector, as in "invoke:: the argument
// cannot be nil".
template <class T> T& required(const Ref<T>& value, const char* selector) {
  if (!value) throw NSException(NSException::InvalidArgument, std::string(selector) + ": the argument cannot be nil");
  return *value;
}

// Keeps a none name apart from an empty one: none gives no text, while an empty NSString gives "".
std::optional<std::string> optionalText(const Ref<NSString>& text) {
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

// Maps each selector of the bridge to the member of the same meaning. The getters answer the
// values in use, which may be the performed statement's rather than the bridge's own copies.
void registerPerformer() {
  using P = VXMethodInvocationPerformer;
  ObjCClass* c = P::staticClass();
  c->addInstanceMethod(
      "initWithObject:andMethod:andArgumentsArray:andReturnValueVariable:",
      +[](P* self, id object, Ref<VXMethod> method, Ref<NSArray> arguments, Ref<VXVariable> variable) {
        // The argument list arrives as an NSArray and is copied into a vector; a none list means a
        // method with no arguments.
        return self->initWithObject(std::move(object), std::move(method), valuesOf(arguments), std::move(variable));
      });
  c->addInstanceMethod(
      "invoke", +[](P* self) { self->invoke(); });
  c->addInstanceMethod(
      "invocationTargetObject", +[](P* self) { return self->invocationTargetObject(); });
  c->addInstanceMethod(
      "setArgumentsForInvokeInInvocation:", +[](P* self, Ref<NSInvocation> invocation) {
        // A none invocation fails here, so no slot is filled.
        self->setArgumentsForInvokeInInvocation(required(invocation, "setArgumentsForInvokeInInvocation:"));
      });
  c->addInstanceMethod(
      "setArgumentPointerInInvocation:withMethodArgument:andArgumentValue:atIndex:",
      +[](P* self, Ref<NSInvocation> invocation, Ref<VXMethodArgument> argument, id value, NSInteger index) {
        const char* selector = "setArgumentPointerInInvocation:withMethodArgument:andArgumentValue:atIndex:";
        self->setArgumentPointerInInvocation(required(invocation, selector), required(argument, selector),
                                             std::move(value), index);
      });
  c->addInstanceMethod(
      "argumentIsNilWithMethodArgument:andValue:", +[](P*, Ref<VXMethodArgument> argument, id value) {
        // argumentIsNil is static in C++, so the receiver is ignored; the selector is an instance
        // method only so that it can be sent to a bridge.
        return P::argumentIsNil(required(argument, "argumentIsNilWithMethodArgument:andValue:"), value);
      });
  c->addInstanceMethod(
      "setReturnedObjectFromInvocation:", +[](P* self, Ref<NSInvocation> invocation) {
        self->setReturnedObjectFromInvocation(required(invocation, "setReturnedObjectFromInvocation:"));
      });
  c->addInstanceMethod(
      "setDefaultValueForReturnedObject", +[](P* self) { self->setDefaultValueForReturnedObject(); });
  c->addInstanceMethod(
      "invocationObject", +[](P* self) { return self->invocationObject(); });
  // Each call builds a new NSArray, with none values shown as NSNull; changing that array does not
  // change the bridge.
  c->addInstanceMethod(
      "argumentsArray", +[](P* self) { return arrayOf(self->argumentsArray()); });
  c->addInstanceMethod(
      "returnValueVariable", +[](P* self) { return self->returnValueVariable(); });
  c->addInstanceMethod(
      "method", +[](P* self) { return self->method(); });
  c->addInstanceMethod(
      "returnedObject", +[](P* self) { return self->returnedObject(); });
  // The setter makes the bridge use its own copy of the parameters from then on, even when it was
  // reading the statement's.
  c->addProperty(
      "evaluatedParentFunctionInvocationParameters",
      +[](P* self) { return self->evaluatedParentFunctionInvocationParameters(); },
      +[](P* self, Frame parameters) { self->setEvaluatedParentFunctionInvocationParameters(std::move(parameters)); });
}

// Initialisers and class factories share one pattern: forms without a list pass an empty argument
// list, and forms without a return variable leave it out.
void registerMethodInvocation() {
  using M = VXMethodInvocation;
  ObjCClass* c = M::staticClass();
  // A settable property, so the method of a statement can be replaced after the statement is made.
  c->addProperty(
      "method", +[](M* self) { return self->method(); },
      +[](M* self, Ref<VXMethod> method) { self->setMethod(std::move(method)); });

  c->addInstanceMethod(
      "initWithObject:andMethod:",
      +[](M* self, id object, Ref<VXMethod> method) { return self->initWithObject(object, method); });
  c->addInstanceMethod(
      "initWithObject:andMethod:andArgument:", +[](M* self, id object, Ref<VXMethod> method, id argument) {
        // The single-argument forms go to initWithObjectAndArgument, which is separate from the
        // list initialiser.
        return self->initWithObjectAndArgument(object, method, argument);
      });
  c->addInstanceMethod(
      "initWithObject:andMethod:andArgument:andReturnValueVariable:",
      +[](M* self, id object, Ref<VXMethod> method, id argument, Ref<VXVariable> variable) {
        return self->initWithObjectAndArgument(object, method, argument, variable);
      });
  c->addInstanceMethod(
      "initWithObject:andMethod:andArgumentsArray:",
      +[](M* self, id object, Ref<VXMethod> method, Ref<NSArray> arguments) {
        return self->initWithObject(object, method, valuesOf(arguments));
      });
  c->addInstanceMethod(
      "initWithObject:andMethod:andReturnValueVariable:",
      +[](M* self, id object, Ref<VXMethod> method, Ref<VXVariable> variable) {
        // Empty braces mean no arguments, while the return variable is still set.
        return self->initWithObject(object, method, {}, variable);
      });
  c->addInstanceMethod(
      "initWithObject:andMethod:andArgumentsArray:andReturnValueVariable:",
      +[](M* self, id object, Ref<VXMethod> method, Ref<NSArray> arguments, Ref<VXVariable> variable) {
        return self->initWithObject(object, method, valuesOf(arguments), variable);
      });

  // Class methods take no receiver, so these lambdas have no self parameter.
  c->addClassMethod(
      "methodInvocationWithObject:andMethod:",
      +[](id object, Ref<VXMethod> method) { return M::methodInvocationWithObject(object, method); });
  c->addClassMethod(
      "methodInvocationWithObject:andMethod:andArgument:", +[](id object, Ref<VXMethod> method, id argument) {
        return M::methodInvocationWithObjectAndArgument(object, method, argument);
      });
  c->addClassMethod(
      "methodInvocationWithObject:andMethod:andArgument:andReturnValueVariable:",
      +[](id object, Ref<VXMethod> method, id argument, Ref<VXVariable> variable) {
        return M::methodInvocationWithObjectAndArgument(object, method, argument, variable);
      });
  c->addClassMethod(
      "methodInvocationWithObject:andMethod:andArgumentsArray:",
      +[](id object, Ref<VXMethod> method, Ref<NSArray> arguments) {
        return M::methodInvocationWithObject(object, method, valuesOf(arguments));
      });
  c->addClassMethod(
      "methodInvocationWithObject:andMethod:andReturnValueVariable:",
      +[](id object, Ref<VXMethod> method, Ref<VXVariable> variable) {
        return M::methodInvocationWithObject(object, method, {}, variable);
      });
  c->addClassMethod(
      "methodInvocationWithObject:andMethod:andArgumentsArray:andReturnValueVariable:",
      +[](id object, Ref<VXMethod> method, Ref<NSArray> arguments, Ref<VXVariable> variable) {
        return M::methodInvocationWithObject(object, method, valuesOf(arguments), variable);
      });
}

// The block descriptor's selectors, and the reader that builds a block descriptor from JSON.
void registerBlockArgument() {
  using B = VXBlockMethodArgument;
  ObjCClass* c = B::staticClass();
  c->addInstanceMethod(
      "initWithBlockFunctionInterface:andCanBeNil:andName:",
      +[](B* self, Ref<VXFunctionInterface> interface, bool canBeNil, Ref<NSString> name) {
        // The name goes through optionalText, so an omitted name stays absent and is not made
        // empty.
        return self->initWithBlockFunctionInterface(std::move(interface), canBeNil, optionalText(name));
      });
  c->addInstanceMethod(
      "initWithBlockFunctionInterface:", +[](B* self, Ref<VXFunctionInterface> interface) {
        return self->initWithBlockFunctionInterface(std::move(interface));
      });
  c->addInstanceMethod(
      "blockFuncInterface", +[](B* self) { return self->blockFuncInterface(); });
  c->addProperty(
      "blockMethodArgumentMaker", +[](B* self) { return self->blockMethodArgumentMaker(); },
      +[](B* self, Ref<VXBlockMethodArgumentMaker> maker) { self->setBlockMethodArgumentMaker(std::move(maker)); });
  c->addInstanceMethod(
      "generatedBlockForArgumentWithInvocationObject:andInvocations:",
      +[](B* self, id object, Ref<NSArray> invocations) {
        // The statements are checked by invocationsOf before any block is generated.
        return self->generatedBlockForArgument(std::move(object), invocationsOf(invocations));
      });

  // A descriptor read from JSON with a "blockFuncInterface" dictionary is a
  // block descriptor, always nullable.
  VXMethodArgument::blockMethodArgumentReader = [](const Ref<NSDictionary>& blockFuncInterface,
                                                   const VXMethodArgument::Name& name) -> Ref<VXMethodArgument> {
    // A fresh interface object is filled from the dictionary by initWithJSONDictionary, and its
    // answer is taken as a VXFunctionInterface.
    auto interface =
        cast<VXFunctionInterface>(std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(blockFuncInterface));
    return B::blockMethodArgument(std::move(interface), true, name);
  };
}

// The maker's selectors use the same conversions as the block descriptor's, plus the getter for
// the block it last generated.
void registerBlockMaker() {
  using K = VXBlockMethodArgumentMaker;
  ObjCClass* c = K::staticClass();
  c->addInstanceMethod(
      "initWithBlockFunctionInterface:", +[](K* self, Ref<VXFunctionInterface> interface) {
        return self->initWithBlockFunctionInterface(std::move(interface));
      });
  c->addInstanceMethod(
      "generatedBlockForArgumentWithInvocationObject:andInvocations:",
      +[](K* self, id object, Ref<NSArray> invocations) {
        return self->generatedBlockForArgument(std::move(object), invocationsOf(invocations));
      });
  c->addInstanceMethod(
      "blockFuncInterface", +[](K* self) { return self->blockFuncInterface(); });
  c->addInstanceMethod(
      "generatedBlock", +[](K* self) { return self->generatedBlock(); });
}

void registerPlaceholderReplacement() {
  using R = VXInvocationReplaceVXObjectPlaceholder;
  ObjCClass* invocation = VXInvocation::staticClass();
  invocation->addInstanceMethod(
      "unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists:",
      +[](VXInvocation* self, id object) {
        // The object is passed on unchecked and may be none.
        R::unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(*self,
                                                                                                            object);
      });
  invocation->addInstanceMethod(
      "replaceInvocationObjectPlaceholderIfNeededWithObjectUniqueIdIndexer:", +[](VXInvocation* self, Indexer indexer) {
        // Called only for its failure on a none indexer; the indexer itself is then passed on as
        // the shared reference.
        required(indexer, "replaceInvocationObjectPlaceholderIfNeededWithObjectUniqueIdIndexer:");
        R::replaceInvocationObjectPlaceholderIfNeeded(*self, indexer);
      });
  invocation->addInstanceMethod(
      "replaceArgumentsArrayObjectPlaceholdersIfNeededWithObjectUniqueIdIndexer:",
      +[](VXInvocation* self, Indexer indexer) {
        required(indexer, "replaceArgumentsArrayObjectPlaceholdersIfNeededWithObjectUniqueIdIndexer:");
        R::replaceArgumentsArrayObjectPlaceholdersIfNeeded(*self, indexer);
      });

  // Adds methods to the platform list class: two replace function-parameter placeholders or
  // indexer placeholders, and each needs its argument; the unarchiving form takes none.
  ObjCClass* array = NSArray::staticClass();
  array->addInstanceMethod(
      "updatedArrayByUpdatingFunctionParameterPlaceholdersWithEvaluatedParameters:",
      +[](NSArray* self, Frame parameters) {
        // The parameters are checked here, and the shared reference is then forwarded.
        required(parameters, "updatedArrayByUpdatingFunctionParameterPlaceholdersWithEvaluatedParameters:");
        return NSArrayVXFCore::updatedArrayByUpdatingFunctionParameterPlaceholders(*self, parameters);
      });
  array->addInstanceMethod(
      "updatedArrayByUnarchivingObjectPlaceholders",
      +[](NSArray* self) { return NSArrayVXFCore::updatedArrayByUnarchivingObjectPlaceholders(*self); });
  array->addInstanceMethod(
      "updatedArrayByReplacingObjectPlaceholdersWithObjectUniqueIdIndexer:", +[](NSArray* self, Indexer indexer) {
        // Here the checked reference itself is forwarded.
        return NSArrayVXFCore::updatedArrayByReplacingObjectPlaceholders(
            *self, required(indexer, "updatedArrayByReplacingObjectPlaceholdersWithObjectUniqueIdIndexer:"));
      });

  // The dictionary methods mirror the list methods one for one, with the same checks.
  ObjCClass* dictionary = NSDictionary::staticClass();
  dictionary->addInstanceMethod(
      "updatedDictionaryByUpdatingFunctionParameterPlaceholdersWithEvaluatedParameters:",
      +[](NSDictionary* self, Frame parameters) {
        required(parameters, "updatedDictionaryByUpdatingFunctionParameterPlaceholdersWithEvaluatedParameters:");
        return NSDictionaryVXFCore::updatedDictionaryByUpdatingFunctionParameterPlaceholders(*self, parameters);
      });
  dictionary->addInstanceMethod(
      "updatedDictionaryByUnarchivingObjectPlaceholders",
      +[](NSDictionary* self) { return NSDictionaryVXFCore::updatedDictionaryByUnarchivingObjectPlaceholders(*self); });
  dictionary->addInstanceMethod(
      "updatedDictionaryByReplacingObjectPlaceholdersWithObjectUniqueIdIndexer:",
      +[](NSDictionary* self, Indexer indexer) {
        return NSDictionaryVXFCore::updatedDictionaryByReplacingObjectPlaceholders(
            *self, required(indexer, "updatedDictionaryByReplacingObjectPlaceholdersWithObjectUniqueIdIndexer:"));
      });
}

}  // namespace

void registerVXFCoreMethodInvocations() {
  // A function-local static is initialised once, and concurrent first callers wait for it. If any
  // step throws, the static stays uninitialised, so a later call runs every step again.
  static const bool done = [] {
    registerPerformer();
    registerMethodInvocation();
    registerBlockArgument();
    registerBlockMaker();
    registerPlaceholderReplacement();
    // Runs after all methods and properties have been added. NSArray, NSDictionary and
    // VXInvocation get methods above but are not in this list.
    objc::registerClasses<VXMethodInvocationPerformer, VXMethodInvocation, VXBlockMethodArgument,
                          VXBlockMethodArgumentMaker>();
    return true;
  }();
  (void)done;
}
