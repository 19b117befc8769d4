/*
 * Builds the frame of one call and answers parameter lookups against it.
 * initWithFunctionInvocation evaluates the invocation's object and arguments once, running any
 * nested invocation, so later lookups only read stored values. initWithInvocationObject stores its
 * values as given. Both initialisers then pick a live-object index, falling back to a new empty
 * indexer, so objectUniqueIdIndexer_ is never null after either one.
 * evaluatedObjectForFunctionParameter maps the self index to the object and other in-range indices
 * to the arguments.
 */
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"

#include "Platform/Foundation/NSNull.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

namespace {

/// A value of the call as the frame holds it: an invocation is run for its
/// result, anything else is taken as it is.
id evaluated(const id& value) {
  // Only invocations are run. A variable is kept as the variable itself, not its current value.
  auto invocation = cast<VXInvocation>(value);
  return invocation ? invocation->invokeAndGetReturnedObject() : value;
}

}  // namespace

Ref<ObjectUniqueIdIndexer> VXEvaluatedFunctionInvocationParameters::objectUniqueIdIndexerOf(const id& object) {
  // The protocol is looked up once, on the first call, and the function-local static is
  // initialised thread-safely by the language.
  static ObjCProtocol* const protocol = objc::protocol("HasObjectUniqueIdIndexerProtocol");
  // A null object, or one that does not adopt the protocol, answers none; each caller then
  // replaces none with a fallback.
  if (!object || !object->conformsToProtocol(protocol)) return nullptr;
  return objc::send<Ref<ObjectUniqueIdIndexer>>(object, "objectUniqueIdIndexer");
}

Ref<VXEvaluatedFunctionInvocationParameters> VXEvaluatedFunctionInvocationParameters::initWithFunctionInvocation(
    const VXInvocation& functionInvocation) {
  // The object is evaluated before the arguments, so an invocation in the object runs first.
  invocationObject_ = evaluated(functionInvocation.invocationObject());
  argumentsArray_.clear();
  argumentsArray_.reserve(functionInvocation.argumentsArray().size());
  for (const id& argument : functionInvocation.argumentsArray()) {
    id value = evaluated(argument);
    // A computed argument without a result travels as the null object.
    argumentsArray_.push_back(value ? std::move(value) : NSNull::null());
  }
  objectUniqueIdIndexer_ = objectUniqueIdIndexerOf(invocationObject_);
  // Only a variable object gets the second try, which looks at the value the variable holds at
  // this moment.
  if (!objectUniqueIdIndexer_)
    if (auto variable = cast<VXVariable>(invocationObject_))
      objectUniqueIdIndexer_ = objectUniqueIdIndexerOf(variable->value());
  // This last fallback means objectUniqueIdIndexer() never answers none after this initialiser.
  if (!objectUniqueIdIndexer_) objectUniqueIdIndexer_ = ObjectUniqueIdIndexer::indexer();
  return selfRef();
}

Ref<VXEvaluatedFunctionInvocationParameters> VXEvaluatedFunctionInvocationParameters::initWithInvocationObject(
    id invocationObject, std::vector<id> argumentsArray) {
  invocationObject_ = std::move(invocationObject);
  // Arguments are stored unevaluated: an invocation stays an invocation and a null stays null,
  // unlike in initWithFunctionInvocation.
  argumentsArray_ = std::move(argumentsArray);
  // There is no variable fallback here, so a variable object whose value has its own index still
  // gets a new empty one.
  objectUniqueIdIndexer_ = objectUniqueIdIndexerOf(invocationObject_);
  if (!objectUniqueIdIndexer_) objectUniqueIdIndexer_ = ObjectUniqueIdIndexer::indexer();
  return selfRef();
}

id VXEvaluatedFunctionInvocationParameters::evaluatedObjectForFunctionParameter(
    const VXFunctionParameter& functionParameter) const {
  NSInteger index = functionParameter.parameterIndex();
  if (index == VXFunctionParameter::VXFunctionParameterSelf) return invocationObject_;
  // Example: with 2 arguments, index 1 answers the second argument and index 2 falls through to
  // the error. Any negative index other than the self sentinel also falls through.
  if (index >= 0 && static_cast<size_t>(index) < argumentsArray_.size()) return argumentsArray_[index];
  VXFLog::log()->error("Function parameter " + std::to_string(index) + " names none of the " +
                       std::to_string(argumentsArray_.size()) + " arguments of the call");
  return NSNull::null();
}

void VXEvaluatedFunctionInvocationParameters::declareRuntimeFace(
    objc::ClassDeclaration<VXEvaluatedFunctionInvocationParameters>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using P = VXEvaluatedFunctionInvocationParameters;
  d.adopts("HasObjectUniqueIdIndexerProtocol");
  d.method("objectUniqueIdIndexer", &P::objectUniqueIdIndexer);
  d.method("invocationObject", &P::invocationObject);
  d.method("argumentsArray", &P::argumentsArray);
  d.method(
      "initWithFunctionInvocation:", +[](P* self, Ref<VXInvocation> functionInvocation) {
        // The runtime may pass none, and the C++ initialiser takes a reference, so none stops the
        // program here instead of being dereferenced.
        if (!functionInvocation) fatalError("initWithFunctionInvocation: without a function invocation");
        return self->initWithFunctionInvocation(*functionInvocation);
      });
  d.method("initWithInvocationObject:argumentsArray:", &P::initWithInvocationObject);
  d.method(
      "evaluatedObjectForFunctionParameter:", +[](P* self, Ref<VXFunctionParameter> parameter) {
        // As above, none cannot be bound to the reference the lookup takes.
        if (!parameter) fatalError("evaluatedObjectForFunctionParameter: without a function parameter");
        return self->evaluatedObjectForFunctionParameter(*parameter);
      });
}
