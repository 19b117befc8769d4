#pragma once
// The typed, observable value slot of models, user functions and
// invocations. A variable is one of four kinds, told by its three type
// fields:
//
//   kind                          variableClass    arrayClass       vxObjectUniqueId
//   single value of a class       the class        none             none
//   list of values of a class     NSMutableArray   element class    none
//   single app-model instance     class of the id  none             the model id
//   list of app-model instances   NSMutableArray   class of the id  the model id
//
// ("class of the id": the class named by the text before the model id's
// first "_".)
//
// Setting the value is where a change fans out, synchronously and in this
// order: the owner (its "didSet " user function), the models held as the
// value (they take over the binder), the data binder (bound views) and, for
// a variable of a stored backend record while the application runs, the
// backend.
//
// Made in two phases: std::make_shared, then one initialiser (or one of the
// factories). There is no plain initialiser.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/Models/VXVariable/VXDataBindingHelperProtocol.h"
#include "VXFCore/Models/VXVariable/VXVariableDidSetDelegate.h"
#include "VXFCore/Models/Values/UnboxedNumber.h"

class SelectParameterTypeDTO;
class VXMethod;
class VXMethodArgument;
template <class T> class VXClassDeclaration;

class VXVariable : public VXObject {
  VX_OBJECT(VXVariable, VXObject)
 public:
  VXVariable() = default;  // not initialised yet: use an initialiser or a factory

  // Initialisers. Each clears every field, sets the type fields and gives a
  // new unique id ("VXVariable_" and a UUID) and the default display name;
  // none sets a value. Each answers the receiver.
  /// A single value of `variableClass` (runtime "initWithVariableClass:", "initWith:").
  Ref<VXVariable> initWithVariableClass(ObjCClass* variableClass);
  /// A list of `elementClass` (runtime "initWithArrayVariableOfClass:", "initWithArrayVariableOf:").
  Ref<VXVariable> initWithArrayVariableOfClass(ObjCClass* elementClass);
  /// An instance of the app model `modelUniqueId`, whose prefix must name a class.
  Ref<VXVariable> initWithVxObjectUniqueId(const std::string& modelUniqueId);
  /// A list of instances of the app model `modelUniqueId`.
  Ref<VXVariable> initWithArrayOfVXObjectUniqueId(const std::string& modelUniqueId);
  /// A slot typed like a method argument: integer, boolean and floating-point
  /// arguments give IntNumber, BooleanNumber and NSNumber; object and model
  /// arguments give their class, list class and model id. A block argument
  /// is a broken invariant.
  Ref<VXVariable> initWithVxMethodArgument(const Ref<VXMethodArgument>& methodArgument);
  /// Reads the archive form: the type from "vxObjectUniqueId" (its prefix
  /// names the class; "variableClass" is then ignored) or "variableClass",
  /// a list from "arrayClass", the envelope, and "initValue" stored as it is.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// Variables always have a type: the plain initialiser is a broken invariant.
  id init() override;

  static Ref<VXVariable> variableWithClass(ObjCClass* variableClass);
  static Ref<VXVariable> arrayVariableOfClass(ObjCClass* elementClass);
  static Ref<VXVariable> variableWithVxObjectUniqueId(const std::string& modelUniqueId);
  static Ref<VXVariable> arrayVariableOfVXObjectUniqueId(const std::string& modelUniqueId);
  static Ref<VXVariable> variableWithVxMethodArgument(const Ref<VXMethodArgument>& methodArgument);
  static Ref<VXVariable> variableWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  /// The archive form: the envelope, "vxObjectUniqueId" or "variableClass",
  /// "arrayClass" for a list (without "variableClass"), and "initValue": the
  /// value object itself when it is not none, for a list only when it is a
  /// list with elements.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// Creates (without `currentArg`) or re-types in place (with it) a
  /// variable from a type descriptor, whose isArray must be decided. The
  /// value, unique id, binder, delegate and record reference are untouched.
  static Ref<VXVariable> updateOrInit(const Ref<VXVariable>& currentArg,
                                      const Ref<SelectParameterTypeDTO>& selectParameterTypeDTO,
                                      const std::optional<std::string>& name);
  /// A variable of the same kind, unique id and display name, with nothing
  /// else set; equal to the receiver.
  Ref<VXVariable> duplicateWithoutValue() const;

  // Type fields: plain storage.
  ObjCClass* variableClass() const { return variableClass_; }
  void setVariableClass(ObjCClass* variableClass) { variableClass_ = variableClass; }
  const std::optional<std::string>& vxObjectUniqueId() const { return vxObjectUniqueId_; }
  void setVxObjectUniqueId(std::optional<std::string> uniqueId) { vxObjectUniqueId_ = std::move(uniqueId); }
  ObjCClass* arrayClass() const { return arrayClass_; }
  void setArrayClass(ObjCClass* arrayClass) { arrayClass_ = arrayClass; }

  /// The value. While the current application runs, a list variable without
  /// a value reads as a new empty list, which is kept (telling no one).
  id value() const;
  /// Stores the value (a list variable keeps an NSMutableArray as it is and
  /// turns anything else into a new list: the elements of an NSArray, else
  /// empty), then tells, in order, the did-set delegate, the models held as
  /// the value (passDataBindingHelperToValueModel), the binder and, with a
  /// record reference while the application runs, the backend conformance.
  /// Nothing compares the new value with the old one or checks its class.
  void setValue(id value);
  /// Sets the value to a number computed by the interpreter. A variable
  /// nobody is told about (no owner, binder or record) that is not a list
  /// keeps it unboxed, and makes its number object only when the value is
  /// read as an object; any other variable is set as setValue(number.boxed())
  /// sets it.
  void setNumberValue(UnboxedNumber number);
  /// The number the variable keeps unboxed; none when its value is an
  /// object (or nothing).
  UnboxedNumber unboxedNumber() const { return number_; }
  /// The stored value ("_value"), read and written without any rule (a
  /// number kept unboxed is read as its number object).
  const id& storedValue() const {
    if (number_ && !value_) boxNumber();
    return value_;
  }
  void setStoredValue(id value) {
    value_ = std::move(value);
    number_ = {};
  }

  /// The binder of the screen or cell the variable belongs to.
  const Ref<VXDataBindingHelperProtocol>& dataBindingHelper() const { return dataBindingHelper_; }
  /// Stores the binder and hands it down into the model held as the value,
  /// unless the value is a screen or cell (HasRootVXViewProtocol), which keeps
  /// its own: then nothing changes, not even this variable's binder.
  void setDataBindingHelper(Ref<VXDataBindingHelperProtocol> dataBindingHelper);
  /// Gives this variable's binder to every variable of the model held as the
  /// value (by sorted display name, recursively), unless the value is a
  /// screen or cell. Lists and plain values are left alone.
  void passDataBindingHelperToValueModel();

  /// The owner told after every value change; held weakly.
  Ref<VXVariableDidSetDelegate> didSetDelegate() const { return didSetDelegate_.lock(); }
  void setDidSetDelegate(const Ref<VXVariableDidSetDelegate>& delegate) { didSetDelegate_ = delegate; }

  /// The backend record the variable belongs to, set by the backend.
  const id& parentBackendRecordReference() const { return parentBackendRecordReference_; }
  void setParentBackendRecordReference(id reference) { parentBackendRecordReference_ = std::move(reference); }

  /// The signature of the owner's user function run after a change: object
  /// class VXModel, name "didSet " and the display name, one optional
  /// argument typed like this variable, no result. Built afresh on each read
  /// through VXModelHooks::makeFunctionInterface.
  id didSetFunctionInterface() const;

  /// Its initialisers and fields, SelectParameterTypeProtocol, and the
  /// described methods "value" and "setValue:" on the variable itself.
  static void declareRuntimeFace(VXClassDeclaration<VXVariable>& d);

  /// The class named by a model id's prefix; a prefix that names no class
  /// is a broken invariant.
  static ObjCClass* classForModelUniqueId(const std::string& modelUniqueId);

 private:
  /// Empties the seven fields.
  void clearFields();
  Ref<VXVariable> initWithTypes(ObjCClass* variableClass, ObjCClass* arrayClass,
                                std::optional<std::string> vxObjectUniqueId);
  // The binder setter and the hand-down, with the variables whose hand-down
  // is under way (so that a model holding itself ends the recursion).
  void assignDataBindingHelper(Ref<VXDataBindingHelperProtocol> dataBindingHelper,
                               std::vector<const VXVariable*>& handingDown);
  void handDownDataBindingHelper(std::vector<const VXVariable*>& handingDown);

  /// Makes the object of the number kept unboxed.
  void boxNumber() const;

  ObjCClass* variableClass_ = nullptr;
  std::optional<std::string> vxObjectUniqueId_;
  ObjCClass* arrayClass_ = nullptr;
  // The value: an object, or a number kept unboxed (value_ is then none
  // until the number is first read as an object, then its number object).
  mutable id value_;
  UnboxedNumber number_;
  Ref<VXDataBindingHelperProtocol> dataBindingHelper_;
  WeakRef<VXVariableDidSetDelegate> didSetDelegate_;
  id parentBackendRecordReference_;
};
