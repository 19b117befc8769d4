#pragma once
// Performs one call of a described method on a live object, by selector, at
// run time. It finds the receiver (running an invocation or reading a
// variable that stands in its place, then following the method's property
// chain), builds a platform invocation from the receiver's signature of the
// selector, fills each argument slot by the argument descriptor's kind and
// the slot's type, invokes, boxes the result by the return descriptor and
// stores it in the return variable.
//
// A bridge serves one run: create it, set the parent parameters, invoke
// once, read returnedObject.
//
// Failures are platform exceptions named "VXMethodInvocation" (an argument
// or result the bridge cannot convert); when one is raised the call is not
// made or its result is dropped, and the return variable is not written.
// What the runtime itself refuses (a receiver that does not answer the
// selector, an object of the wrong class, a non-number in a number slot)
// is an NSInvalidArgumentException, with the same guarantees.
//
// Runtime selectors: initWithObject:andMethod:andArgumentsArray:andReturnValueVariable:,
// invoke, invocationTargetObject, setArgumentsForInvokeInInvocation:,
// setArgumentPointerInInvocation:withMethodArgument:andArgumentValue:atIndex:,
// argumentIsNilWithMethodArgument:andValue:, setReturnedObjectFromInvocation:,
// setDefaultValueForReturnedObject, invocationObject, argumentsArray,
// returnValueVariable, method, returnedObject,
// evaluatedParentFunctionInvocationParameters,
// setEvaluatedParentFunctionInvocationParameters:.
#include <vector>

#include "Runtime/NSInvocation.h"

class VXEvaluatedFunctionInvocationParameters;
class VXMethod;
class VXMethodArgument;
class VXMethodInvocation;
class VXVariable;

class VXMethodInvocationPerformer : public NSObject {
  VX_OBJECT(VXMethodInvocationPerformer, NSObject)
 public:
  using Arguments = std::vector<id>;

  VXMethodInvocationPerformer() = default;  // not initialised yet: use the initialiser

  /// Keeps the given objects themselves. `argumentsArray` holds one value
  /// per argument descriptor of the method (a missing value is NSNull); a
  /// value may be an invocation to run, a variable to read or, for a block
  /// slot, a list of invocations. Answers the receiver.
  Ref<VXMethodInvocationPerformer> initWithObject(id invocationObject, Ref<VXMethod> method, Arguments argumentsArray,
                                                  Ref<VXVariable> returnValueVariable);

  /// One run of a method invocation: a new bridge with the statement's
  /// object, method, arguments, return variable and parent parameters is
  /// invoked and its returnedObject answered. The bridge serves only this
  /// call, so it lives on the stack. It reads the statement's fields in
  /// place: the statement hands it copies before any of them changes
  /// (statementWillChange), so the call sees them as they were when it began.
  static id performOnce(VXMethodInvocation& statement);
  /// Gives `innermostCall` and every call it runs inside (the calls of one
  /// statement under way) their own copies of the statement's fields.
  static void statementWillChange(VXMethodInvocationPerformer* innermostCall);

  /// Performs the call; with no receiver takes the default result instead.
  /// Then sets the return variable (when there is one) to returnedObject,
  /// also when that is none.
  void invoke();
  /// The receiver: the invocation object run when it is an invocation (unless
  /// the method belongs to the invocation classes), unwrapped from variables
  /// (down to the variable itself for a method of the variable class), then
  /// led through the method's property chain. None when any step yields none.
  id invocationTargetObject();
  /// Fills every argument slot of the platform invocation, in descriptor order.
  void setArgumentsForInvokeInInvocation(NSInvocation& invocation);
  /// Fills slot `index` (2 for the first argument) from one value.
  void setArgumentPointerInInvocation(NSInvocation& invocation, VXMethodArgument& methodArgument, id argumentValue,
                                      NSInteger index);
  /// Whether the value counts as missing: a nullable slot given the null object.
  static bool argumentIsNil(const VXMethodArgument& methodArgument, const id& value);
  /// Boxes the invoked invocation's result by the return descriptor.
  void setReturnedObjectFromInvocation(const NSInvocation& invocation);
  /// The result of a call without receiver: "" for an NSString, white for a
  /// UIColor, the 17-point system font for a UIFont, the number 0 for the
  /// number kinds, none otherwise.
  void setDefaultValueForReturnedObject();

  const id& invocationObject() const;
  const Arguments& argumentsArray() const;
  const Ref<VXVariable>& returnValueVariable() const;
  const Ref<VXMethod>& method() const;
  const id& returnedObject() const { return returnedObject_; }
  const Ref<VXEvaluatedFunctionInvocationParameters>& evaluatedParentFunctionInvocationParameters() const;
  void setEvaluatedParentFunctionInvocationParameters(Ref<VXEvaluatedFunctionInvocationParameters> parameters);

  /// Follows variables that hold variables down to the first value that is
  /// not such a variable (none for a variable that holds itself, directly or
  /// round a cycle).
  static id unwrappedNestedVariables(id value);

 private:
  void setUp(id invocationObject, Ref<VXMethod> method, Arguments argumentsArray, Ref<VXVariable> returnValueVariable);
  /// The failure of a slot or result type the bridge cannot convert.
  [[noreturn]] void failUnknownArgumentType() const;

  /// Copies the borrowed statement's fields into this call's own.
  void takeOwnFields();

  /// During performOnce, the statement whose fields this call reads in
  /// place, until it hands over copies; none when the fields below serve.
  VXMethodInvocation* statement_ = nullptr;
  /// During performOnce, the call of the same statement this one runs inside.
  VXMethodInvocationPerformer* outerCall_ = nullptr;
  id invocationObject_;
  Ref<VXMethod> method_;
  Arguments argumentsArray_;
  Ref<VXVariable> returnValueVariable_;
  Ref<VXEvaluatedFunctionInvocationParameters> evaluatedParentFunctionInvocationParameters_;
  id returnedObject_;
  /// The method and the return variable of this call, and its arguments
  /// (the statement's or its own). The objects stay the same when the call
  /// takes its own copies, so the call may keep them.
  VXMethod* calledMethod_ = nullptr;
  VXVariable* returnVariable_ = nullptr;
  const Arguments* arguments_ = &argumentsArray_;
};
