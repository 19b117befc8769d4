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
// When no argument is a statement or a list (nothing in them runs code), the
// values are converted straight into argument slots on the stack and the
// method reached is called without a platform invocation; the checks and
// failures are those of the platform invocation.
//
// Failures are platform exceptions named "VXMethodInvocation" (an argument
// or result the bridge cannot convert); when one is raised the call is not
// made or its result is dropped, and the return variable is not written.
// What the runtime itself refuses (a receiver that does not answer the
// selector, an object of the wrong class, a non-number in a number slot)
// is an NSInvalidArgumentException, with the same guarantees.
//
// Its face is listed in docs/runtime-faces.md.
#include <vector>

#include "Platform/Runtime/NSInvocation.h"
#include "VXFCore/Models/Values/UnboxedNumber.h"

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

  /// One run of a method invocation: a new bridge with copies of the
  /// statement's object, method, arguments, return variable and parent
  /// parameters is invoked and its returnedObject answered. Code run during
  /// the call may change the statement; the call goes on with what it began
  /// with. The bridge serves only this call, so it lives on the stack.
  static id performOnce(const VXMethodInvocation& statement);
  /// One run of a number operation on values: when the statement's method
  /// has a value form (VXMethod::valueOperation), its object is a variable
  /// holding a plain number and each argument a number or a text (itself
  /// or held by a variable), the operation computes on the values, the
  /// return variable (when there is one) takes the result unboxed
  /// (VXVariable::setNumberValue) and the result is answered. Answers
  /// none, having done nothing, for any other call, which takes the bridge.
  static UnboxedNumber performOnValues(const VXMethodInvocation& statement);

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

  const id& invocationObject() const { return *object_; }
  const Arguments& argumentsArray() const { return *arguments_; }
  const Ref<VXVariable>& returnValueVariable() const { return *returnVariable_; }
  const Ref<VXMethod>& method() const { return method_; }
  const id& returnedObject() const { return returnedObject_; }
  const Ref<VXEvaluatedFunctionInvocationParameters>& evaluatedParentFunctionInvocationParameters() const {
    return *parameters_;
  }
  void setEvaluatedParentFunctionInvocationParameters(Ref<VXEvaluatedFunctionInvocationParameters> parameters) {
    evaluatedParentFunctionInvocationParameters_ = std::move(parameters);
    parameters_ = &evaluatedParentFunctionInvocationParameters_;
  }

  /// Follows variables that hold variables down to the first value that is
  /// not such a variable (none for a variable that holds itself, directly or
  /// round a cycle).
  static id unwrappedNestedVariables(id value);

  static void declareRuntimeFace(objc::ClassDeclaration<VXMethodInvocationPerformer>& d);

 private:
  /// A bridge holding copies of the statement's fields.
  explicit VXMethodInvocationPerformer(const VXMethodInvocation& statement);
  [[noreturn]] static void failNoMethod();
  void setUp(id invocationObject, Ref<VXMethod> method, Arguments argumentsArray, Ref<VXVariable> returnValueVariable);
  /// The failure of a slot or result type the bridge cannot convert.
  [[noreturn]] void failUnknownArgumentType() const;
  [[noreturn]] static void failUnrecognizedSelector(const id& target, const std::string& selector);
  /// Whether the arguments can be converted without running code.
  bool argumentsRunNoCode() const;
  /// Calls the method reached by the message to `target` with the arguments
  /// converted into slots on the stack, and boxes its result.
  void invokeDirectly(const id& target, const MethodEntry& entry);
  /// Converts one value for slot `index` (2 for the first argument) of a
  /// call taking `slotTypes`; false when the slot keeps its zero value.
  bool argumentSlot(const std::vector<TypeCode>& slotTypes, VXMethodArgument& methodArgument, const id& argumentValue,
                    NSInteger index, Slot& slot);
  /// Boxes a result by the return descriptor (an object result is taken
  /// out of the slot).
  void setReturnedObjectFromResult(Slot result);

  id invocationObject_;
  Ref<VXMethod> method_;
  Arguments argumentsArray_;
  // The object, arguments and parent parameters in use: this bridge's own,
  // or those of the statement it performs while nothing run before the call
  // can change them.
  const id* object_ = &invocationObject_;
  const Arguments* arguments_ = &argumentsArray_;
  const Ref<VXEvaluatedFunctionInvocationParameters>* parameters_ = &evaluatedParentFunctionInvocationParameters_;
  // The return variable: this bridge's own, or the statement's, which is
  // fixed when the statement is made and lives as long as the statement.
  Ref<VXVariable> returnValueVariable_;
  const Ref<VXVariable>* returnVariable_ = &returnValueVariable_;
  Ref<VXEvaluatedFunctionInvocationParameters> evaluatedParentFunctionInvocationParameters_;
  id returnedObject_;
};
