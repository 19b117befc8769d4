/*
 * Builds the block of a block argument and the statement copies its runs use. freshCopy rebuilds
 * method and function invocations through copiedValue, which walks objects, lists and dictionaries
 * and copies each nested invocation. generatedBlockForArgument copies the given statements once,
 * then wraps them in a body that copies them again at every call. The parameterless body keeps
 * each copy's parent parameters; the other builds call parameters from its inputs. Each run sits
 * inside an event part and a call-depth guard, and every statement start is reported to
 * FailureInjection.
 */
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXCallDepth.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXEventRun.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"

namespace {

std::string describeBlock() { return "a block argument"; }

/// A value with the statements inside it copied; the value itself when it
/// holds none, so that lists and dictionaries keep their identity then.
id copiedValue(const id& value) {
  // freshCopy in turn copies the statement's own object and arguments through this function, so
  // statements at any depth are reached.
  if (auto invocation = cast<VXInvocation>(value)) return VXBlockMethodArgumentMaker::freshCopy(invocation);
  if (auto list = dynamic_cast<const NSArray*>(value.get())) {
    std::vector<id> elements;
    bool changed = false;
    elements.reserve(list->count());
    for (const id& element : *list) {
      elements.push_back(copiedValue(element));
      // Pointer comparison: a list [1, statement] counts as changed, a list [1, 2] does not and is
      // shared.
      changed = changed || elements.back() != element;
    }
    if (!changed) return value;
    // Mutability is kept: a mutable list is rebuilt mutable, any other list as an immutable one.
    if (dynamic_cast<const NSMutableArray*>(list)) return std::make_shared<NSMutableArray>(std::move(elements));
    return NSArray::arrayWithObjects(std::move(elements));
  }
  if (auto dictionary = dynamic_cast<const NSDictionary*>(value.get())) {
    std::vector<NSDictionary::Entry> entries;
    bool changed = false;
    entries.reserve(dictionary->count());
    for (const NSDictionary::Entry& entry : *dictionary) {
      entries.push_back({entry.key, copiedValue(entry.value)});
      changed = changed || entries.back().value != entry.value;
    }
    if (!changed) return value;
    if (dynamic_cast<const NSMutableDictionary*>(dictionary))
      return std::make_shared<NSMutableDictionary>(std::move(entries));
    return std::make_shared<NSDictionary>(std::move(entries));
  }
  // Anything else, no value included, is shared as it is.
  return value;
}

VXInvocation::Arguments copiedArguments(const VXInvocation& invocation) {
  VXInvocation::Arguments arguments;
  arguments.reserve(invocation.argumentsArray().size());
  // Arguments keep their order, so index i of the copy matches index i of the original.
  for (const id& argument : invocation.argumentsArray()) arguments.push_back(copiedValue(argument));
  return arguments;
}

}  // namespace

Ref<VXInvocation> VXBlockMethodArgumentMaker::freshCopy(const Ref<VXInvocation>& invocation) {
  Ref<VXInvocation> copy;
  ObjCClass* cls = invocation->objcClass();
  // Exact class match: a subclass of either invocation class falls through to the copyWithZone:
  // branch.
  if (cls == VXMethodInvocation::staticClass()) {
    auto& source = static_cast<VXMethodInvocation&>(*invocation);
    copy = VXMethodInvocation::methodInvocationWithObject(copiedValue(source.invocationObject()), source.method(),
                                                          copiedArguments(source), source.returnValueVariable());
  } else if (cls == VXFunctionInvocation::staticClass()) {
    // The function object is shared: a run takes a fresh copy of it when it
    // has run already.
    auto& source = static_cast<VXFunctionInvocation&>(*invocation);
    copy = VXFunctionInvocation::functionInvocationWithObject(copiedValue(source.invocationObject()), source.function(),
                                                              copiedArguments(source), source.returnValueVariable());
  } else if (invocation->respondsToSelector("copyWithZone:")) {
    // Sent with no zone; an answer that is not an invocation leaves the original in use.
    copy = cast<VXInvocation>(objc::send(invocation, "copyWithZone:", id()));
    if (!copy) return invocation;
  } else {
    return invocation;
  }
  // Rebuilt and copyWithZone: copies both take over the original's parent parameters, so a copy
  // still resolves the parameters of the call it belongs to.
  copy->setEvaluatedParentFunctionInvocationParameters(invocation->evaluatedParentFunctionInvocationParameters());
  return copy;
}

Ref<VXBlockMethodArgumentMaker> VXBlockMethodArgumentMaker::initWithBlockFunctionInterface(
    Ref<VXFunctionInterface> blockFuncInterface) {
  blockFuncInterface_ = std::move(blockFuncInterface);
  generatedBlock_ = nullptr;
  return selfRef();
}

const Ref<NSBlock>& VXBlockMethodArgumentMaker::generatedBlockForArgument(id invocationObject,
                                                                          Invocations invocations) {
  // Checked first, so a second request changes nothing and copies no statements.
  if (generatedBlock_) throw NSException("VXMethodBlockArgumentRecreateBlock", "You cannot recreate the same block");
  // The block keeps statements of its own: what happens later to the list it
  // was made from does not reach it.
  for (Ref<VXInvocation>& statement : invocations) statement = freshCopy(statement);
  // Without an interface the block counts as parameterless; an interface of 2 parameters gives the
  // signature void(object, object).
  size_t parameterCount = blockFuncInterface_ ? blockFuncInterface_->functionArgumentsArray().size() : 0;
  auto signature =
      std::make_shared<NSMethodSignature>(TypeCode::Void, std::vector<TypeCode>(parameterCount, TypeCode::Object));
  NSBlock::Body body;
  if (parameterCount == 0) {
    // The statements keep the parameters of the call that passed the block.
    body = [invocations = std::move(invocations)](std::span<const Slot>) {
      VXEventRun::Part part("a block");
      VXCallDepth depth(describeBlock);
      for (const Ref<VXInvocation>& statement : invocations) {
        FailureInjection::statementStarts();
        // Statements run one after another; part.finished() is reached only when every statement
        // has returned.
        freshCopy(statement)->invoke();
      }
      part.finished();
      return Slot();
    };
  } else {
    // The self object is captured only by this body; the parameterless one does not use it.
    body = [invocationObject = std::move(invocationObject),
            invocations = std::move(invocations)](std::span<const Slot> inputs) {
      VXEventRun::Part part("a block");
      VXCallDepth depth(describeBlock);
      std::vector<id> arguments;
      arguments.reserve(inputs.size());
      for (const Slot& input : inputs) {
        // Each input is boxed as an object; a missing one travels as NSNull so positions stay
        // aligned, e.g. inputs (nil, x) give [NSNull, x].
        id argument = input.boxed();
        arguments.push_back(argument ? std::move(argument) : id(NSNull::null()));
      }
      // One parameters object per call, shared by all statements of that call.
      auto parameters = std::make_shared<VXEvaluatedFunctionInvocationParameters>()->initWithInvocationObject(
          invocationObject, std::move(arguments));
      for (const Ref<VXInvocation>& statement : invocations) {
        FailureInjection::statementStarts();
        Ref<VXInvocation> run = freshCopy(statement);
        // Set after copying, replacing the parent parameters the copy took over from its original.
        run->setEvaluatedParentFunctionInvocationParameters(parameters);
        run->invoke();
      }
      part.finished();
      return Slot();
    };
  }
  // Kept in the maker; the answered reference points at this member.
  generatedBlock_ = std::make_shared<NSBlock>(std::move(signature), std::move(body));
  return generatedBlock_;
}

void VXBlockMethodArgumentMaker::declareRuntimeFace(objc::ClassDeclaration<VXBlockMethodArgumentMaker>& d) {
  using K = VXBlockMethodArgumentMaker;
  d.method("initWithBlockFunctionInterface:", &K::initWithBlockFunctionInterface);
  d.method("generatedBlockForArgumentWithInvocationObject:andInvocations:", &K::generatedBlockForArgument);
  d.method("blockFuncInterface", &K::blockFuncInterface);
  d.method("generatedBlock", &K::generatedBlock);
}
