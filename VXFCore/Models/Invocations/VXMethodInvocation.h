#pragma once
// The statement that calls one described method on its object with its
// arguments. A run resolves the statement's placeholders and hands the call
// to a new VXMethodInvocationPerformer, which finds the receiver, passes the
// arguments by kind, performs the selector and boxes the result; the result
// becomes the returned object (and the return variable's value).
//
// The arguments always hold one value per argument descriptor of the
// method: setting the method re-maps them (a value stays where the
// descriptor at its position is unchanged; other positions get their
// default). A method invocation always has a method.
//
// Its face is listed in docs/runtime-faces.md.
#include "VXFCore/Models/Invocations/VXInvocation.h"

class VXMethod;

class VXMethodInvocation : public VXInvocation {
  VX_OBJECT(VXMethodInvocation, VXInvocation)
 public:
  VXMethodInvocation() = default;  // not initialised yet: use an initialiser or a factory

  /// The designated initialiser: the base part, then the method through its
  /// setter, so that the arguments are exactly one per descriptor (surplus
  /// values dropped, missing ones given their defaults). Answers the receiver.
  virtual Ref<VXMethodInvocation> initWithObject(id object, Ref<VXMethod> method, Arguments argumentsArray = {},
                                                 Ref<VXVariable> returnValueVariable = nullptr);
  /// The same with one optional argument: none gives no arguments.
  Ref<VXMethodInvocation> initWithObjectAndArgument(id object, Ref<VXMethod> method, id argument,
                                                    Ref<VXVariable> returnValueVariable = nullptr);

  static Ref<VXMethodInvocation> methodInvocationWithObject(id object, Ref<VXMethod> method,
                                                            Arguments argumentsArray = {},
                                                            Ref<VXVariable> returnValueVariable = nullptr);
  static Ref<VXMethodInvocation> methodInvocationWithObjectAndArgument(id object, Ref<VXMethod> method, id argument,
                                                                       Ref<VXVariable> returnValueVariable = nullptr);

  virtual const Ref<VXMethod>& method() const { return method_; }
  /// Re-maps the arguments from the current method's descriptors (or, without
  /// one, the new method's own) to the new method's, then stores it. None is
  /// a broken invariant.
  virtual void setMethod(Ref<VXMethod> method);
  /// A call of the same method with the given object, arguments (one per
  /// descriptor of the method, as this statement holds them) and return
  /// variable; the arguments are taken as they are.
  Ref<VXMethodInvocation> copyWith(id object, Arguments argumentsArray, Ref<VXVariable> returnValueVariable) const;

  /// Resolves placeholders (against the invocation object from before the
  /// replacement), then performs the call through a new bridge with this
  /// statement's parent parameters and keeps the bridge's result; a number
  /// operation on values (VXMethodInvocationPerformer::performOnValues)
  /// keeps its result unboxed.
  void invoke() override;
  /// The method invocations among the arguments (each searched in turn),
  /// then this one. The invocation object is not searched.
  MethodInvocations nestedMethodInvocations(SearchedFunctions& searchedFunctions) override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXMethodInvocation>& d);

 private:
  Ref<VXMethod> method_;
};
