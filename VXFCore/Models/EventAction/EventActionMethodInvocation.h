#pragma once
// The action "Execute a Single Action": calls one described method on a
// target with arguments, the target and each argument being a parameter
// bound to a value of the running app. Parameters come from the method's
// descriptors: "invocationObject" for the target of an instance method,
// "arg<i>" for each plain argument, "arg<i>-<j>" for input j of a block
// argument i (the block delivers those values later, to where each input
// is bound).
//
// JSON: the envelope, "methodUniqueIdentifier" (required), "invocationObject"
// (the target's binding, when bound) and "arguments" (key to binding, for the
// bound argument parameters only).
#include <optional>
#include <string>

#include "VXFCore/Models/EventAction/EventActionWithArguments.h"

class VXMethod;

class EventActionMethodInvocation : public EventActionWithArguments {
  VX_OBJECT_NAMED(EventActionMethodInvocation, EventAction, "EventActionMethodInvocation")
 public:
  /// No plain `init` on the runtime: an action of this kind is made with
  /// its method.
  static void declareRuntimeFace(objc::ClassDeclaration<EventActionMethodInvocation>& d);
  EventActionMethodInvocation() = default;  // not initialised yet: use initWithVxMethod or JSON

  /// An action calling `vxMethod`: a fresh unique id, the default display
  /// name, parameters made on first use, none bound. Answers the receiver.
  virtual Ref<EventActionMethodInvocation> initWithVxMethod(Ref<VXMethod> vxMethod);
  static Ref<EventActionMethodInvocation> actionWithVxMethod(Ref<VXMethod> vxMethod);

  const Ref<VXMethod>& vxMethod() const { return vxMethod_; }
  /// The method's identifier, computed on first read, then kept.
  virtual const std::string& methodUniqueIdentifier() const;
  virtual void setMethodUniqueIdentifier(std::string methodUniqueIdentifier);
  /// The target parameter; none for a class method (or after none is set).
  virtual const Ref<EventActionParameter>& invocationObject() const;
  virtual void setInvocationObject(Ref<EventActionParameter> invocationObject);

  std::optional<EventActionType> type() const override { return EventActionType::MethodInvocation; }
  /// Reads "methodUniqueIdentifier" (the method is found again in its
  /// class's availableMethods), the envelope and the bindings. A missing or
  /// non-text identifier, or one that names no method, is a broken invariant.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;
  /// Every argument parameter and the target are complete.
  bool isFullyImplemented() const override;
  /// Reads the target, then the plain arguments (none becomes NSNull) and
  /// makes handler invocations for the block inputs, finds the method again
  /// by identifier and performs it. A target parameter that gives none is
  /// logged and the call is skipped.
  void fireEventAction(const Ref<VXModel>& model,
                       const std::optional<ExtraFireValues>& extraProperties = std::nullopt) override;

 protected:
  /// The argument parameters made from the method's descriptors, in
  /// descriptor order.
  Parameters makeArguments() const override;

 private:
  Ref<VXMethod> vxMethod_;
  mutable std::optional<std::string> methodUniqueIdentifier_;
  mutable std::optional<Ref<EventActionParameter>> invocationObject_;
};
