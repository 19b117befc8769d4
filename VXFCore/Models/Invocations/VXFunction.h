#pragma once
// A user function: a function interface with a body of invocations, run in
// order, and its own variables. A function with a result descriptor keeps
// its result in the variable with the fixed unique id "VXVariable_Return"
// (display name "RETURN").
//
// A function object serves one run: the function invocation marks it
// (hasBeenInvoked) when a run starts, and every later run works on a fresh
// copy from the application's functions archive. A function read from its
// archived form keeps its body as a templated list (VXStatementList): a run
// makes each statement as it reaches it, against the run's own variables.
// A fresh copy (freshCopy) reads the variables again and shares with the
// function it copies what no run changes: the argument and result
// descriptors and the body's template. So a run of a function, a recursive
// one included, costs what it runs and its own variables, not its body. Equality and hash are the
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
#include "VXFCore/Models/Invocations/VXStatementList.h"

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
  virtual const Invocations& invocationsArray() const { return body_.statements(); }
  virtual void setInvocationsArray(Invocations invocations) { body_ = VXStatementList(std::move(invocations)); }
  /// The body as a list, which a run goes through statement by statement.
  const VXStatementList& body() const { return body_; }
  virtual const Variables& variablesArray() const { return variablesArray_; }
  virtual void setVariablesArray(Variables variables) { variablesArray_ = std::move(variables); }

  /// A function as reading its archived form again would give, not run,
  /// sharing what no run changes with this one (see above); none for a
  /// function not read from an archive, or whose body has been edited.
  Ref<VXFunction> freshCopy() const;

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
  VXStatementList body_;
  Variables variablesArray_;
  // The archived form it was read from, for fresh copies.
  Ref<NSDictionary> archivedForm_;
};
