#pragma once
// The action "Execute a Function": runs one user function of the app on the
// firing model, with one parameter per argument of the function, keyed by
// the argument's name. The function is always taken from the current
// application's functions archive, both to make the parameters and to run.
//
// JSON: the envelope, "functionUniqueId" (required) and "arguments" (name to
// binding, for the bound parameters only).
#include <string>

#include "VXFCore/Models/EventAction/EventActionWithArguments.h"

class VXFunction;

class EventActionFunctionInvocation : public EventActionWithArguments {
  VX_OBJECT_NAMED(EventActionFunctionInvocation, EventAction, "EventActionFunctionInvocation")
 public:
  /// No plain `init` on the runtime: an action of this kind is made with
  /// its function.
  static void declareRuntimeFace(objc::ClassDeclaration<EventActionFunctionInvocation>& d);
  EventActionFunctionInvocation() = default;  // not initialised yet: use initWithVxFunction or JSON

  /// An action running `vxFunction`, named "Call <functionName> function".
  virtual Ref<EventActionFunctionInvocation> initWithVxFunction(const Ref<VXFunction>& vxFunction);
  static Ref<EventActionFunctionInvocation> actionWithVxFunction(const Ref<VXFunction>& vxFunction);

  const std::string& functionUniqueId() const { return functionUniqueId_; }

  std::optional<EventActionType> type() const override { return EventActionType::FunctionInvocation; }
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;
  bool isFullyImplemented() const override;
  /// Runs a fresh copy of the function on `model` with the parameters'
  /// values (none becomes NSNull). A function the archive does not hold is
  /// logged and the action is skipped.
  void fireEventAction(const Ref<VXModel>& model,
                       const std::optional<ExtraFireValues>& extraProperties = std::nullopt) override;

 protected:
  /// One required parameter per argument of the archived function; none
  /// (logged) when the archive has no such function.
  Parameters makeArguments() const override;

 private:
  std::string functionUniqueId_;
};
