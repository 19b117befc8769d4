#pragma once
// The statement that calls a user function on an object with arguments. A
// run takes a fresh copy of the function when the one held has already run,
// marks it, resolves its own placeholders, evaluates its object and
// arguments once into a frame, runs the body's statements in order with
// that frame, and hands the value of the function's return variable back as
// its returned object and to its return value variable.
//
// Setting the function re-maps the arguments to the function's argument
// descriptors. A function invocation may also be made from a function's
// unique id alone: the function is then looked up in the current
// application's functions archive the first time it is needed, which lets
// a function whose body calls itself be read without reading itself again.
//
// A platform exception raised while the function runs is not stopped here:
// it passes on to the caller, so no later statement of this function or of
// its callers runs, and is reported where the run began (VXEventRun). A run
// takes one level of VXCallDepth and is a part of the run under way.
//
// Its face is listed in docs/runtime-faces.md.
#include <optional>
#include <string>

#include "VXFCore/Models/Invocations/VXInvocation.h"

class VXFunction;

class VXFunctionInvocation : public VXInvocation {
  VX_OBJECT(VXFunctionInvocation, VXInvocation)
 public:
  VXFunctionInvocation() = default;  // not initialised yet: use an initialiser or a class constructor

  /// The designated initialiser: the base part, then the function through
  /// its setter, so that the arguments fit the function's descriptors
  /// (surplus values dropped, missing ones given their defaults). The
  /// function must not be none. Answers the receiver.
  virtual Ref<VXFunctionInvocation> initWithObject(id object, Ref<VXFunction> function, Arguments argumentsArray = {},
                                                   Ref<VXVariable> returnValueVariable = nullptr);
  /// The same with one optional argument: none gives no arguments.
  Ref<VXFunctionInvocation> initWithObjectAndArgument(id object, Ref<VXFunction> function, id argument,
                                                      Ref<VXVariable> returnValueVariable = nullptr);
  /// A call of the function stored under `functionUniqueId` in the current
  /// application's functions archive, looked up when first needed (the
  /// arguments are fitted to it then). Answers the receiver.
  Ref<VXFunctionInvocation> initWithObject(id object, std::string functionUniqueId, Arguments argumentsArray,
                                           Ref<VXVariable> returnValueVariable);

  static Ref<VXFunctionInvocation> functionInvocationWithObject(id object, Ref<VXFunction> function,
                                                                Arguments argumentsArray = {},
                                                                Ref<VXVariable> returnValueVariable = nullptr);
  static Ref<VXFunctionInvocation> functionInvocationWithObjectAndArgument(
      id object, Ref<VXFunction> function, id argument, Ref<VXVariable> returnValueVariable = nullptr);

  /// The function a run executes. A call made from a unique id looks the
  /// function up in the archive on every read until its first run, which
  /// keeps it; a unique id that the archive does not hold (or no current
  /// application) raises an NSException named "VXFunctionInvocation".
  /// (Keeping a function found only to be read would let a function whose
  /// body calls itself hold itself.)
  virtual Ref<VXFunction> function();
  /// Re-maps the arguments from the current function's descriptors (or,
  /// without one, the new function's own) to the new function's, then
  /// stores it. None is a broken invariant.
  virtual void setFunction(Ref<VXFunction> function);
  /// The unique id of the function called, known without looking it up.
  const std::string& functionUniqueId() const;
  /// A call of the same function with the given object, arguments and
  /// return variable: one that looks its function up when it first runs
  /// stays so, any other shares the function object.
  Ref<VXFunctionInvocation> copyWith(id object, Arguments argumentsArray, Ref<VXVariable> returnValueVariable) const;

  void invoke() override;
  MethodInvocations nestedMethodInvocations(SearchedFunctions& searchedFunctions) override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXFunctionInvocation>& d);

 private:
  /// The steps of a run up to and including the body; `running` is set to
  /// the function object that runs as soon as it is known.
  void run(Ref<VXFunction>& running);

  Ref<VXFunction> function_;
  /// Set while the function has not been looked up yet.
  std::optional<std::string> pendingFunctionUniqueId_;
};
