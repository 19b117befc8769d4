#pragma once
// The procedure every UIKit callback of a model follows: take the
// callback's interface from its own foundation protocol class, find the
// model's user function equal to it, build the arguments (the model of the
// calling UIKit view, found in the model's object index, then the
// callback's values) and run the function with the model as its object.
//
// When the interface, the function or the view model is missing, nothing
// runs and the callback gives its default. A view that no view model of
// the index wraps (a model made the delegate of a view outside its index,
// or a scroll callback from a list that is no scroll view model) is logged.
#include <optional>
#include <string_view>

#include "VXFCore/Models/Invocations/VXInvocation.h"

class NSNumber;
class UIView;
class VXFunction;
class VXFunctionInterface;
class VXModel;

class VXFoundationCallbackCall {
 public:
  /// Readies the call; `viewModelClass` is the class of the first argument.
  VXFoundationCallbackCall(const VXModel& model, const Ref<VXFunctionInterface>& interface, const Ref<UIView>& view,
                           ObjCClass* viewModelClass, VXInvocation::Arguments values);

  /// Whether there is a function to run.
  bool canRun() const { return function_ != nullptr; }
  /// Runs the function (when there is one).
  void invoke() const;
  /// Runs it and answers the returned object; none when nothing ran.
  id invokeAndGetReturnedObject() const;
  /// The returned object as a number, or none (nothing ran, or another kind).
  Ref<NSNumber> invokeForNumber() const;
  /// The returned object by the platform's strict boolean conversion: a
  /// boolean, or a number that is exactly 0 or 1; none for anything else
  /// (and when nothing ran).
  std::optional<bool> invokeForStrictBool() const;

 private:
  const VXModel& model_;
  Ref<VXFunction> function_;
  VXInvocation::Arguments arguments_;
};

/// An NSInteger index as the number object a callback passes.
id VXFoundationCallbackIndex(NSInteger index);
