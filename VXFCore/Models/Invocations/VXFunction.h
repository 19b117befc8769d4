#pragma once
// A user function: a function interface with a body of invocations, run in
// order, and its own variables. A function with a result descriptor keeps
// its result in the variable with the fixed unique id "VXVariable_Return"
// (display name "RETURN").
//
// A function object serves one run: the function invocation marks it
// (hasBeenInvoked) when a run starts, and every later run works on a fresh
// copy from the application's functions archive. Equality and hash are the
// interface's: two functions with the same signature are equal whatever
// their bodies.
//
// JSON form: the interface's, plus "variablesArray" (each variable's
// dictionary) and "invocationsArray" (each statement's dictionary, written
// through its "JSONDictionary" message). Reading takes the variables first
// and the body against them (VXInvocation::invocationWithJSONDictionary), so
// that references
// to variables in the body are this function's own variable objects; no
// return variable is added while reading.
//
// Its face is listed in docs/runtime-faces.md.
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"

class VXVariable;

class VXFunction : public VXFunctionInterface {
  VX_OBJECT(VXFunction, VXFunctionInterface)
 public:
  using Invocations = std::vector<Ref<VXInvocation>>;
  using Variables = std::vector<Ref<VXVariable>>;
  static constexpr const char* ReturnVariableUniqueId = "VXVariable_Return";
  static constexpr const char* ReturnVariableDisplayName = "RETURN";

  VXFunction() = default;  // not initialised yet: use an initialiser or a class constructor

  /// Not run, an empty body and no variables; then the interface part; then
  /// the return variable when there is a result descriptor.
  id initWithClass(ObjCClass* objectClass, std::string functionName,
                   std::optional<Arguments> functionArgumentsArray = std::nullopt,
                   Ref<VXMethodArgument> returnFunctionArgument = nullptr) override;
  static Ref<VXFunction> functionWithClass(ObjCClass* objectClass, std::string functionName,
                                           std::optional<Arguments> functionArgumentsArray = std::nullopt,
                                           Ref<VXMethodArgument> returnFunctionArgument = nullptr);
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// Every write replaces the return variable: the current one is removed
  /// and, for a descriptor, a new one (without a value) is appended.
  void setReturnFunctionArgument(Ref<VXMethodArgument> returnFunctionArgument) override;

  virtual bool hasBeenInvoked() const { return hasBeenInvoked_; }
  virtual void setHasBeenInvoked(bool hasBeenInvoked) { hasBeenInvoked_ = hasBeenInvoked; }
  virtual const Invocations& invocationsArray() const { return invocationsArray_; }
  virtual void setInvocationsArray(Invocations invocations) { invocationsArray_ = std::move(invocations); }
  virtual const Variables& variablesArray() const { return variablesArray_; }
  virtual void setVariablesArray(Variables variables) { variablesArray_ = std::move(variables); }

  /// Every method invocation reachable from the body, each user function
  /// searched once.
  virtual VXInvocation::MethodInvocations nestedMethodInvocations();

  // Editing the body. An index outside the list raises NSRangeException.
  virtual void addInvocation(Ref<VXInvocation> invocation);
  /// `index` from 0 to the count.
  virtual void insertInvocation(Ref<VXInvocation> invocation, objc::Index index);
  /// Takes the statement out, then inserts it at `toIndex` of the shortened list.
  virtual void moveInvocation(objc::Index fromIndex, objc::Index toIndex);
  virtual void removeInvocation(objc::Index index);
  virtual void removeAllInvocations();
  virtual void replaceInvocation(objc::Index index, Ref<VXInvocation> invocation);

  // Editing the variables.
  virtual void addVariable(Ref<VXVariable> variable);
  /// A new variable of the class, appended and answered.
  virtual Ref<VXVariable> generateNewVariable(ObjCClass* variableClass);
  /// Removes the first variable with the same unique id; nothing otherwise.
  virtual void removeVariable(const VXVariable& variable);
  /// The first variable with the unique id "VXVariable_Return", or none.
  virtual Ref<VXVariable> getReturnVariable() const;
  /// A new return variable typed like the result descriptor (which must be
  /// present), appended and answered.
  virtual Ref<VXVariable> generateReturnVariable();

  /// Also lets the models run their user functions (VXModelHooks).
  static void declareRuntimeFace(objc::ClassDeclaration<VXFunction>& d);

 private:
  bool hasBeenInvoked_ = false;
  Invocations invocationsArray_;
  Variables variablesArray_;
};
