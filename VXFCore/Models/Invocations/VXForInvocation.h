#pragma once
// The interpreter's for-each loop. It evaluates a list once, then runs its
// body once per element with an element variable holding the element and an
// index variable holding its position (from 0).
//
// The body is kept as statement dictionaries and built afresh for every
// pass, against the loop's variables: the enclosing function's variables
// with the element and index variables replaced by fresh copies made at the
// start of the pass (made once, on the first pass, for a body that cannot
// hand them to anything that outlives a pass: see VXBodyTemplate). The dictionaries are read once, on the first
// pass, and later passes get copies of what was read (VXBodyTemplate), which are what a reading would give. So
// nothing of one pass (values, resolved placeholders, functions that have run) carries over into the next, while the
// other variables of the function (a running total) keep their values across passes. The copies have no observers, and
// statements outside the loop keep seeing the function's own element and index variables.
//
// The list is argument 0: a list, a variable holding one, or an invocation
// returning one (run once, with the loop's frame). None, or anything that is
// not a list, runs no pass; a value of another kind is logged.
//
// JSON form (VXInvocation+Archive.cpp, VXForInvocation+Archive.cpp): the
// envelope, "argumentsArray" [list, element variable, index variable] and
// "invocationsArray", the body rebuilt and written again.
//
// Its face is listed in docs/runtime-faces.md.
#include <memory>
#include <vector>

#include "VXFCore/Models/Invocations/VXInvocation.h"

class NSArray;
class NSDictionary;
class VXBodyTemplate;

class VXForInvocation : public VXInvocation {
  VX_OBJECT(VXForInvocation, VXInvocation)
 public:
  /// The positions of the loop's three arguments.
  struct ArgumentsIndex {
    static constexpr size_t list = 0;
    static constexpr size_t element = 1;
    static constexpr size_t index = 2;
  };
  using Dictionaries = std::vector<Ref<NSDictionary>>;

  VXForInvocation() = default;  // not initialised yet: use the initialiser or the factory

  /// The designated initialiser: keeps the body dictionaries and the
  /// variables, and makes the arguments [array, element variable, index
  /// variable], with a new variable of class NSObject (element) or NSNumber
  /// (index) in place of a missing one. Answers the receiver.
  virtual Ref<VXForInvocation> initWithInvocationObject(id invocationObject, id array, Ref<VXVariable> elementVariable,
                                                        Ref<VXVariable> indexVariable,
                                                        Dictionaries archivedInvocationDictsArray,
                                                        Variables variablesArray);
  static Ref<VXForInvocation> forInvocation(id invocationObject, id array, Ref<VXVariable> elementVariable,
                                            Ref<VXVariable> indexVariable, Dictionaries archivedInvocationDictsArray,
                                            Variables variablesArray);
  /// Reads the loop's own keys of a statement dictionary whose object and
  /// arguments have been read already. Fewer than three arguments, an
  /// element or index that is not a variable, or a body that is not a list
  /// of dictionaries are broken invariants.
  static Ref<VXForInvocation> forInvocationWithJSONDictionary(const NSDictionary& jsonDictionary, id invocationObject,
                                                              Arguments argumentsArray,
                                                              const Variables& variablesArray);

  const Dictionaries& archivedInvocationDictsArray() const;
  virtual const Variables& variablesArray() const { return variablesArray_; }
  virtual void setVariablesArray(Variables variablesArray);

  /// Puts fresh copies (same unique id and type, no value, no observers) of
  /// the element and index variables in place of the current ones, in the
  /// variables and in the arguments. A variable missing from the variables
  /// is replaced in the arguments only.
  virtual void refreshLoopVariables();
  /// The list to iterate, evaluated (see above); none when it is not a list.
  virtual Ref<NSArray> evaluatedArray();
  /// The argument at its position; one that is not a variable raises an
  /// NSException named "VXForInvocation".
  virtual Ref<VXVariable> elementVariable() const;
  virtual Ref<VXVariable> indexVariable() const;
  /// The body, built afresh from its dictionaries against the current
  /// variables on every read.
  virtual std::vector<Ref<VXInvocation>> invocationsArray() const;

  void invoke() override;
  /// What the list argument finds when it is an invocation, then what each
  /// statement of a newly built body finds.
  MethodInvocations nestedMethodInvocations(SearchedFunctions& searchedFunctions) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// A loop with the same body dictionaries, its own copy of the variables
  /// list and of the arguments (an invocation as the list freshly copied),
  /// so that a run of the copy leaves this one untouched.
  Ref<VXForInvocation> copy() const;
  /// A loop with the same body, sharing what has been read of it (or, not
  /// `sharesBody`, reading it afresh), and the given object, list, element
  /// and index variables and variables.
  Ref<VXForInvocation> copyWith(id invocationObject, id array, Ref<VXVariable> elementVariable,
                                Ref<VXVariable> indexVariable, Variables variablesArray, bool sharesBody = true) const;

  static void declareRuntimeFace(objc::ClassDeclaration<VXForInvocation>& d);

 private:
  Ref<VXVariable> variableAt(size_t position, const char* what) const;
  /// The copy of `variable`, put in place of the first variable equal to it;
  /// `position` remembers where that was.
  Ref<VXVariable> refreshed(const Ref<VXVariable>& variable, size_t& position);

  std::shared_ptr<VXBodyTemplate> body_;
  Variables variablesArray_;
  size_t elementPosition_ = npos;
  size_t indexPosition_ = npos;
  static constexpr size_t npos = static_cast<size_t>(-1);
};
