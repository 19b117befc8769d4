#pragma once
// The abstract statement of the interpreter. Every step of a user function's
// body is an invocation, and so is every value that is computed rather than
// stored: an invocation may stand as the object or as an argument of another
// invocation and is then run for the object it returns. The concrete kinds
// are VXMethodInvocation, VXFunctionInvocation, VXIfInvocation and
// VXForInvocation.
//
// The base holds what every kind shares: the object the statement works on,
// its arguments, an optional variable that receives the result, the frame of
// the user-function call it currently runs inside and the result of the last
// run. It also keeps the arguments in step with a changed signature.
//
// Made in two phases like every runtime object; a kind is made only through
// its own initialisers, which end in initWithInvocationObject().
//
// Its face is listed in docs/runtime-faces.md.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/Invocations/InitWithBlock.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"
#include "VXFCore/Models/Values/UnboxedNumber.h"

class NSArray;
class NSDictionary;
class NSMutableDictionary;
class VXEvaluatedFunctionInvocationParameters;
class VXMethodArgument;
class VXMethodInvocation;
class VXVariable;

class VXInvocation : public NSObject, public InitWithBlock<VXInvocation>, public JSONDictEncodable {
  VX_OBJECT(VXInvocation, NSObject)
 public:
  /// Argument values in call order: live objects, variables, invocations,
  /// function parameters, placeholders, numbers, texts, lists, NSNull.
  using Arguments = std::vector<id>;
  using MethodArguments = std::vector<Ref<VXMethodArgument>>;
  using MethodInvocations = std::vector<Ref<VXMethodInvocation>>;
  /// The unique ids of the user functions whose bodies a walk has searched;
  /// one list serves a whole walk and grows as it goes.
  using SearchedFunctions = std::vector<std::string>;
  using Variables = std::vector<Ref<VXVariable>>;

  VXInvocation() = default;  // not initialised yet: use a kind's initialiser

  virtual const id& invocationObject() const { return invocationObject_; }
  virtual void setInvocationObject(id invocationObject);
  virtual const Arguments& argumentsArray() const { return argumentsArray_; }
  virtual void setArgumentsArray(Arguments argumentsArray);
  virtual const Ref<VXEvaluatedFunctionInvocationParameters>& evaluatedParentFunctionInvocationParameters() const {
    return evaluatedParentFunctionInvocationParameters_;
  }
  virtual void setEvaluatedParentFunctionInvocationParameters(Ref<VXEvaluatedFunctionInvocationParameters> parameters) {
    evaluatedParentFunctionInvocationParameters_ = std::move(parameters);
  }
  /// The result of the last run that set it; none before. A number kept
  /// unboxed is boxed when first asked for.
  virtual const id& returnedObject() const {
    if (returnedNumber_ && !returnedObject_) returnedObject_ = returnedNumber_.boxed();
    return returnedObject_;
  }
  virtual void setReturnedObject(id returnedObject) {
    returnedObject_ = std::move(returnedObject);
    returnedNumber_ = {};
  }
  /// Keeps a number computed by a run as the result, unboxed.
  void setReturnedNumber(UnboxedNumber number) {
    returnedObject_ = nullptr;
    returnedNumber_ = number;
  }

  /// The designated initialiser of every kind: stores the three; the frame
  /// and the returned object start as none. Answers the receiver. Not
  /// virtual: the kinds with initialisers of their own call it by name.
  Ref<VXInvocation> initWithInvocationObject(id invocationObject, Arguments argumentsArray,
                                             Ref<VXVariable> returnValueVariable);

  /// Runs the statement. Each kind overrides it; reaching the base's is a
  /// broken invariant ("Need to be implemented at subclass").
  virtual void invoke();
  /// Runs the statement and answers its returned object (none stays none).
  virtual id invokeAndGetReturnedObject();
  /// Every method invocation reachable from this statement; each user
  /// function's body is searched once per walk. Abstract like invoke().
  virtual MethodInvocations nestedMethodInvocations(SearchedFunctions& searchedFunctions);
  /// Rebuilds the arguments to hold exactly one value per new descriptor:
  /// a value whose descriptor is unchanged at its position is kept, a
  /// floating-point value whose descriptor became an integer is cut to an
  /// integer, every other position gets the default for its descriptor.
  virtual void updateArguments(const MethodArguments& newArgumentsArray,
                               const MethodArguments& oldMethodArgumentsArray);
  /// Replaces the argument at an existing position; a position outside the
  /// arguments raises NSRangeException.
  virtual void setArgumentObject(id object, objc::Index index);

  /// Whether the object or an argument is, or may hold, something the
  /// placeholder replacement treats; kept up to date by the setters, so a
  /// statement without any skips the replacement at no cost.
  bool mayHoldPlaceholders() const { return valuesToReplace_ != 0; }

  /// Receives the result of each run, when present. Fixed at construction.
  const Ref<VXVariable>& returnValueVariable() const { return returnValueVariable_; }

  /// The invocation of the kind a statement dictionary names ("class"),
  /// read against the variables of the function being read, so that its
  /// references to them are those very variable objects. Reads through
  /// jsonReader; while that is unset a statement cannot be read (a broken
  /// invariant).
  static Ref<VXInvocation> invocationWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                        const std::vector<Ref<VXVariable>>& variablesArray);
  /// The reader of the invocation archive, set when VXFCore registers
  /// itself.
  using JSONReader = std::function<Ref<VXInvocation>(const Ref<NSDictionary>& jsonDictionary,
                                                     const std::vector<Ref<VXVariable>>& variablesArray)>;
  static JSONReader jsonReader;

  // The invocation archive (VXInvocation+Archive.cpp).
  //
  // A statement dictionary names its kind under "class" and holds its
  // object, its arguments and, by kind, its return variable, the
  // identifier of its described method, the unique id of its user
  // function, its branches or its loop body. Values are written in tagged
  // forms ({"uniqueId": ...}, {"className": ...}, {"functionParameter":
  // ...}, {"foundationObjectDict": ...}, {"dictionary": ...}, {"empty":
  // ...}, {"foundationObject": ...} or a JSON array), so that they read
  // back as what they were: a variable of the function being read as that
  // very variable, any other object as a placeholder for it.

  /// The statement's dictionary ("JSONDictionary"); one writer serves the
  /// method and function kinds, the if and the for-each add their own parts.
  Ref<NSMutableDictionary> jsonDictionary() const override;
  /// The kind reader: the invocation of the kind "class" names. A broken
  /// dictionary is a broken invariant. A function call is read from its
  /// function's unique id and looks the function up when it first runs.
  static Ref<VXInvocation> invocation(const Ref<NSDictionary>& jsonDictionary, const Variables& variablesArray);
  /// The tagged form of a value; none is written as the null object.
  static id archiveValue(const id& value);
  /// The value a tagged form stands for.
  static id unarchiveValue(const id& json, const Variables& variablesArray);
  /// True exactly for the four kind names.
  static bool isInvocationClassName(std::string_view className);
  /// The first variable of the list with this unique id; none for an id
  /// without the "VXVariable_" prefix or without a match.
  static Ref<VXVariable> variableWithUniqueId(std::string_view uniqueId, const Variables& variablesArray);
  /// The dictionaries of a list that holds only dictionaries; none for no
  /// list or a list holding anything else.
  static std::optional<std::vector<Ref<NSDictionary>>> dictionariesOf(const Ref<NSArray>& array);
  /// Each dictionary read as an invocation against the variables, through
  /// invocationWithJSONDictionary.
  static std::vector<Ref<VXInvocation>> invocationsOf(const std::vector<Ref<NSDictionary>>& dictionaries,
                                                      const Variables& variablesArray);
  /// Each invocation's dictionary, asked by "JSONDictionary".
  static Ref<NSArray> jsonArrayOf(const std::vector<Ref<VXInvocation>>& invocations);

  /// The value a non-nullable object argument of class `cls` starts with:
  /// opaque white for UIColor, "" for NSString, a new plainly initialised
  /// instance for a class whose plain "init" makes one (VXAPIRequest
  /// excepted), NSNull otherwise: without a class, and for a class that
  /// answers no "init", withholds it or keeps it as a stop.
  static id defaultObjectForClass(ObjCClass* cls);

  /// The message of initWithInvocationObject(): the base answers it, the
  /// kinds withhold it.
  static constexpr const char* initialiserSelector = "initWithInvocationObject:argumentsArray:returnValueVariable:";

  static void declareRuntimeFace(objc::ClassDeclaration<VXInvocation>& d);

 protected:
  /// The part of a statement's dictionary every kind writes: "class" and
  /// "invocationObject".
  Ref<NSMutableDictionary> archiveEnvelope() const;

 private:
  /// Counts the values in the object and argument places that the
  /// placeholder replacement treats.
  void countValuesToReplace();

  id invocationObject_;
  Arguments argumentsArray_;
  size_t valuesToReplace_ = 0;
  Ref<VXVariable> returnValueVariable_;
  Ref<VXEvaluatedFunctionInvocationParameters> evaluatedParentFunctionInvocationParameters_;
  // The result: an object, or a number kept unboxed (the object is then
  // none until the number is first asked for, then its number object).
  mutable id returnedObject_;
  UnboxedNumber returnedNumber_;
};
