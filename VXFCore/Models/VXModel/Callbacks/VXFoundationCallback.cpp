/*
 * Runs a model's user function for a UIKit callback. The constructor does all the lookups: the
 * function equal to the interface, then the view model that wraps the calling view. It stores a
 * function and arguments only when all are found. The invoke methods then run the function with
 * the model as its object, or give nothing.
 */
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "logging/Log.h"

VXFoundationCallbackCall::VXFoundationCallbackCall(const VXModel& model, const Ref<VXFunctionInterface>& interface,
                                                   const Ref<UIView>& view, ObjCClass* viewModelClass,
                                                   VXInvocation::Arguments values)
    : model_(model) {
  // Each early return leaves function_ null, so canRun is false and every invoke gives its
  // default.
  if (!interface) return;
  auto function = cast<VXFunction>(model.functionWithFunctionInterface(interface));
  if (!function) return;
  Ref<VXView> viewModel = model.objectUniqueIdIndexer()->getVXViewOf(view, viewModelClass);
  if (!viewModel) {
    VXFLog::log()->info("The model " + model.uniqueId() + " has no " + viewModelClass->name() + " for the view of " +
                        interface->functionName() + "; the function does not run");
    return;
  }
  // The function is kept only after the view model is found, so a call with a function always has
  // its first argument.
  function_ = std::move(function);
  arguments_.reserve(values.size() + 1);
  // The view model is the first argument and the callback's own values follow, in order.
  arguments_.push_back(std::move(viewModel));
  for (id& value : values) arguments_.push_back(std::move(value));
}

void VXFoundationCallbackCall::invoke() const {
  if (!function_) return;
  // model_ is a reference, so the call must not outlive its model.
  VXFunctionInvocation::functionInvocationWithObject(model_.self(), function_, arguments_)->invoke();
}

id VXFoundationCallbackCall::invokeAndGetReturnedObject() const {
  if (!function_) return nullptr;
  return VXFunctionInvocation::functionInvocationWithObject(model_.self(), function_, arguments_)
      ->invokeAndGetReturnedObject();
}

Ref<NSNumber> VXFoundationCallbackCall::invokeForNumber() const { return cast<NSNumber>(invokeAndGetReturnedObject()); }

std::optional<bool> VXFoundationCallbackCall::invokeForStrictBool() const {
  Ref<NSNumber> number = invokeForNumber();
  if (!number) return std::nullopt;
  const double value = number->doubleValue();
  // 0 gives false and 1 gives true; 0.5 or 2 gives none, as does a result that is not a number.
  if (value == 0 || value == 1) return value == 1;
  return std::nullopt;
}

// Boxes the index so it can join a callback's arguments.
id VXFoundationCallbackIndex(NSInteger index) { return NSNumber::numberWithInteger(index); }
