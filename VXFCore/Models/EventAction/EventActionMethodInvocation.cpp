/*
 * Builds and fires the action that calls one described method. The target and argument parameters
 * are all derived from the VXMethod's descriptors: a target parameter for an instance method, one
 * "arg<i>" parameter per plain argument, and one "arg<i>-<j>" per input of a block argument.
 * Firing reads the target and gathers a value for each plain argument by its key. It turns each
 * block argument into an array of handler invocations, one per input parameter, and then invokes
 * the method found again by identifier. The identifier and the target parameter are cached in
 * mutable optionals, filled on first read.
 */
#include "VXFCore/Models/EventAction/EventActionMethodInvocation.h"

#include <algorithm>
#include <charconv>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"

namespace {

using Parameter = EventActionParameter;

// Example: index 2 gives "arg2".
std::string argumentKey(size_t index) { return "arg" + std::to_string(index); }

/// The block input index at the end of a key "arg<i>-<j>", or none.
std::optional<NSInteger> blockInputIndex(std::string_view key) {
  // Only the text after the last dash counts: "arg1-3" gives 3, while "arg1" (no dash), "arg1-"
  // and "arg1-3x" give none, since from_chars must consume every remaining character.
  size_t dash = key.rfind('-');
  if (dash == std::string_view::npos) return std::nullopt;
  NSInteger index = 0;
  const char* end = key.data() + key.size();
  auto [stop, error] = std::from_chars(key.data() + dash + 1, end, index);
  if (error != std::errc() || stop != end) return std::nullopt;
  return index;
}

/// The described method of the handler that stores a value a block
/// delivers where a block input's parameter is bound, or none while the
/// handler class is not registered.
Ref<VXMethod> handleValueMethod(ObjCClass* handlerClass) {
  // The class must answer "method_handleValue"; the result is cast to VXMethod, so any other
  // object also gives none.
  if (!handlerClass || !handlerClass->respondsToSelector("method_handleValue")) return nullptr;
  return cast<VXMethod>(objc::send<id>(handlerClass->self(), "method_handleValue"));
}

}  // namespace

Ref<EventActionMethodInvocation> EventActionMethodInvocation::initWithVxMethod(Ref<VXMethod> vxMethod) {
  if (!vxMethod) fatalError("EventActionMethodInvocation needs a VXMethod");
  // Cached values from an earlier setup are dropped, so they are derived again from the new
  // method.
  methodUniqueIdentifier_.reset();
  invocationObject_.reset();
  resetArguments();
  vxMethod_ = std::move(vxMethod);
  VXObject::init();
  return selfRef();
}

Ref<EventActionMethodInvocation> EventActionMethodInvocation::actionWithVxMethod(Ref<VXMethod> vxMethod) {
  return std::make_shared<EventActionMethodInvocation>()->initWithVxMethod(std::move(vxMethod));
}

const std::string& EventActionMethodInvocation::methodUniqueIdentifier() const {
  // Derived from the method on first read; a value already set by setMethodUniqueIdentifier is
  // kept instead.
  if (!methodUniqueIdentifier_) methodUniqueIdentifier_ = vxMethod_->methodUniqueIdentifier();
  return *methodUniqueIdentifier_;
}

void EventActionMethodInvocation::setMethodUniqueIdentifier(std::string methodUniqueIdentifier) {
  methodUniqueIdentifier_ = std::move(methodUniqueIdentifier);
}

const Ref<EventActionParameter>& EventActionMethodInvocation::invocationObject() const {
  // An engaged optional holding null records a class method, so this check runs only once either
  // way.
  if (!invocationObject_) {
    Ref<Parameter> target;
    if (!vxMethod_->isClassMethod()) {
      ObjCClass* objectClass = vxMethod_->objectClass();
      // The target parameter is required, keyed "invocationObject" and typed by the method's
      // class.
      target = Parameter::parameter(
          Parameter::ClassName{objectClass->name()},
          SelectParameterTypeDTO::withMethodArg(VXMethodArgument::notNullClassMethodArgument(objectClass)),
          "invocationObject", false, true);
    }
    invocationObject_ = std::move(target);
  }
  return *invocationObject_;
}

void EventActionMethodInvocation::setInvocationObject(Ref<EventActionParameter> invocationObject) {
  invocationObject_ = std::move(invocationObject);
}

EventActionMethodInvocation::Parameters EventActionMethodInvocation::makeArguments() const {
  Parameters parameters;
  const std::string& identifier = methodUniqueIdentifier();
  const auto& descriptors = vxMethod_->methodArgumentsArray();
  for (size_t i = 0; i < descriptors.size(); ++i) {
    auto argIndex = static_cast<NSInteger>(i);
    auto block = cast<VXBlockMethodArgument>(descriptors[i]);
    if (!block) {
      // A plain argument is required exactly when its descriptor cannot be nil.
      parameters.push_back(Parameter::parameter(Parameter::Argument{identifier, argIndex, std::nullopt},
                                                SelectParameterTypeDTO::withMethodArg(descriptors[i]), argumentKey(i),
                                                false, !descriptors[i]->canBeNil()));
      continue;
    }
    if (!block->blockFuncInterface()) continue;  // a block without an interface has no inputs to bind
    const auto& inputs = block->blockFuncInterface()->functionArgumentsArray();
    for (size_t j = 0; j < inputs.size(); ++j) {
      // Block inputs are flagged as block arguments; example: input 1 of argument 0 is keyed
      // "arg0-1".
      parameters.push_back(Parameter::parameter(Parameter::Argument{identifier, argIndex, static_cast<NSInteger>(j)},
                                                SelectParameterTypeDTO::withMethodArg(inputs[j]),
                                                argumentKey(i) + "-" + std::to_string(j), true,
                                                !inputs[j]->canBeNil()));
    }
  }
  return parameters;
}

bool EventActionMethodInvocation::isFullyImplemented() const {
  if (!argumentsAreFullyImplemented()) return false;
  const Ref<Parameter>& target = invocationObject();
  // A class method has no target, so only the argument parameters decide.
  return !target || target->isFullyImplemented();
}

void EventActionMethodInvocation::fireEventAction(const Ref<VXModel>& model,
                                                  const std::optional<ExtraFireValues>& extraProperties) {
  id target;
  if (const Ref<Parameter>& targetParameter = invocationObject()) {
    target = targetParameter->getCurrentValue(model, extraProperties);
    if (!target || NSNull::isNull(target)) {
      // A class does not answer an instance method: the call is skipped.
      VXFLog::log()->error("EventActionMethodInvocation " + methodUniqueIdentifier() + " has no target object");
      return;
    }
  } else {
    // For a class method the class object itself receives the call.
    target = ClassObjects::classObject(vxMethod_->objectClass());
  }

  const Parameters& parameters = arguments();
  VXInvocation::Arguments values;
  const auto& descriptors = vxMethod_->methodArgumentsArray();
  for (size_t i = 0; i < descriptors.size(); ++i) {
    if (!cast<VXBlockMethodArgument>(descriptors[i])) {
      std::string key = argumentKey(i);
      // Parameters are matched by key, not by position, because block inputs sit among them; a
      // missing key aborts the whole call.
      auto found = std::find_if(parameters.begin(), parameters.end(), [&](const Ref<Parameter>& parameter) {
        return parameter->uniqueArchivableKey() == key;
      });
      if (found == parameters.end()) {
        VXFLog::log()->error("EventActionMethodInvocation " + methodUniqueIdentifier() + " has no parameter " + key);
        return;
      }
      id value = (*found)->getCurrentValue(model, extraProperties);
      // NSNull keeps each plain value in its argument position.
      values.push_back(value ? value : id(NSNull::null()));
      continue;
    }
    // A block argument: one handler invocation per input, run when the block is called.
    std::vector<id> handlers;
    std::string prefix = argumentKey(i) + "-";
    // The handler class is looked up once per block argument. If it or its method is missing, each
    // input is logged and skipped, and the block still gets an array, possibly an empty one.
    ObjCClass* handlerClass =
        NSClassFromStringVexluneSafe(CoreClassNames::EventActionParameterBlockMethodArgumentHandleValueHelper);
    Ref<VXMethod> handleValue = handleValueMethod(handlerClass);
    for (const auto& parameter : parameters) {
      if (!parameter->uniqueArchivableKey().starts_with(prefix)) continue;
      std::optional<NSInteger> input = blockInputIndex(parameter->uniqueArchivableKey());
      if (!input || !handleValue) {
        VXFLog::log()->error("EventActionMethodInvocation " + methodUniqueIdentifier() + " cannot handle block input " +
                             parameter->uniqueArchivableKey());
        continue;
      }
      // Each handler invocation is given the bound parameter, a function parameter for the input's
      // index, and the firing model.
      handlers.push_back(VXMethodInvocation::methodInvocationWithObject(
          handlerClass->self(), handleValue,
          {parameter, VXFunctionParameter::functionParameterWithIndex(*input), model}));
    }
    // One array per block argument keeps the values aligned with the descriptors by position.
    values.push_back(NSArray::arrayWithObjects(std::move(handlers)));
  }

  // The method is looked up again by identifier, so an identifier set with
  // setMethodUniqueIdentifier decides what is called, not vxMethod_.
  auto method = VXMethod::methodWithMethodUniqueIdentifier(methodUniqueIdentifier());
  VXMethodInvocation::methodInvocationWithObject(std::move(target), std::move(method), std::move(values))->invoke();
}

void EventActionMethodInvocation::declareRuntimeFace(objc::ClassDeclaration<EventActionMethodInvocation>& d) {
  d.withholds("init");
}
