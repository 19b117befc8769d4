#include "VXFCore/Models/VXVariable/VXVariable.h"

#include <algorithm>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXModel/VXModelHooks.h"
#include "VXFCore/Models/VXVariable/VXVariableBackendDelegate.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

namespace {

/// Whether the current application is running. The application answers it
/// through its runtime message "isRunning" (true while it has a delegate
/// object); one that does not answer it is not running.
bool currentApplicationIsRunning() {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  return application && application->respondsToSelector("isRunning") && objc::send<bool>(application, "isRunning");
}

/// Screens and cells (HasRootVXViewProtocol) keep their own binder.
bool ownsItsBinder(const id& value) {
  static ObjCProtocol* const hasRootVXView = objc::protocol("HasRootVXViewProtocol");  // made once, never freed
  return value && value->conformsToProtocol(hasRootVXView);
}

}  // namespace

void VXVariable::clearFields() {
  variableClass_ = nullptr;
  vxObjectUniqueId_.reset();
  arrayClass_ = nullptr;
  value_ = nullptr;
  number_ = {};
  dataBindingHelper_ = nullptr;
  didSetDelegate_.reset();
  parentBackendRecordReference_ = nullptr;
}

Ref<VXVariable> VXVariable::initWithTypes(ObjCClass* variableClass, ObjCClass* arrayClass,
                                          std::optional<std::string> vxObjectUniqueId) {
  clearFields();
  variableClass_ = variableClass;
  arrayClass_ = arrayClass;
  vxObjectUniqueId_ = std::move(vxObjectUniqueId);
  VXObject::init();
  return selfRef();
}

Ref<VXVariable> VXVariable::initWithVariableClass(ObjCClass* variableClass) {
  return initWithTypes(variableClass, nullptr, std::nullopt);
}

Ref<VXVariable> VXVariable::initWithArrayVariableOfClass(ObjCClass* elementClass) {
  return initWithTypes(NSMutableArray::staticClass(), elementClass, std::nullopt);
}

Ref<VXVariable> VXVariable::initWithVxObjectUniqueId(const std::string& modelUniqueId) {
  return initWithTypes(classForModelUniqueId(modelUniqueId), nullptr, modelUniqueId);
}

Ref<VXVariable> VXVariable::initWithArrayOfVXObjectUniqueId(const std::string& modelUniqueId) {
  return initWithTypes(NSMutableArray::staticClass(), classForModelUniqueId(modelUniqueId), modelUniqueId);
}

Ref<VXVariable> VXVariable::initWithVxMethodArgument(const Ref<VXMethodArgument>& methodArgument) {
  if (!methodArgument) fatalError("Cannot create VXVariable without a VXMethodArgument");
  switch (methodArgument->type()) {
    case VXMethodArgumentTypeInteger: return initWithVariableClass(IntNumber::staticClass());
    case VXMethodArgumentTypeBool: return initWithVariableClass(BooleanNumber::staticClass());
    case VXMethodArgumentTypeFloat: return initWithVariableClass(NSNumber::staticClass());
    case VXMethodArgumentTypeObject:
    case VXMethodArgumentTypeVXObject:
      return initWithTypes(methodArgument->argumentClass(), methodArgument->arrayClass(),
                           methodArgument->vxObjectUniqueId());
    case VXMethodArgumentTypeBlock: break;
  }
  fatalError("We dont support create of VXVariable from VXBlockMethodArgument");
}

id VXVariable::init() { fatalError("VXVariable has no plain initialiser; it is made with its type"); }

Ref<VXVariable> VXVariable::variableWithClass(ObjCClass* variableClass) {
  return std::make_shared<VXVariable>()->initWithVariableClass(variableClass);
}

Ref<VXVariable> VXVariable::arrayVariableOfClass(ObjCClass* elementClass) {
  return std::make_shared<VXVariable>()->initWithArrayVariableOfClass(elementClass);
}

Ref<VXVariable> VXVariable::variableWithVxObjectUniqueId(const std::string& modelUniqueId) {
  return std::make_shared<VXVariable>()->initWithVxObjectUniqueId(modelUniqueId);
}

Ref<VXVariable> VXVariable::arrayVariableOfVXObjectUniqueId(const std::string& modelUniqueId) {
  return std::make_shared<VXVariable>()->initWithArrayOfVXObjectUniqueId(modelUniqueId);
}

Ref<VXVariable> VXVariable::variableWithVxMethodArgument(const Ref<VXMethodArgument>& methodArgument) {
  return std::make_shared<VXVariable>()->initWithVxMethodArgument(methodArgument);
}

Ref<VXVariable> VXVariable::variableWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  auto variable = std::make_shared<VXVariable>();
  variable->initWithJSONDictionary(jsonDictionary);
  return variable;
}

ObjCClass* VXVariable::classForModelUniqueId(const std::string& modelUniqueId) {
  ObjCClass* cls = VXMethodArgument::classForVXObjectUniqueId(modelUniqueId);
  if (!cls) fatalError("The model id " + modelUniqueId + " does not begin with the name of a class");
  return cls;
}

Ref<VXVariable> VXVariable::updateOrInit(const Ref<VXVariable>& currentArg,
                                         const Ref<SelectParameterTypeDTO>& selectParameterTypeDTO,
                                         const std::optional<std::string>& name) {
  if (!selectParameterTypeDTO || !selectParameterTypeDTO->isArray())
    fatalError("Cannot update VXVariable from SelectParameterTypeDTO without isArray");
  Ref<VXVariable> target = currentArg ? currentArg : variableWithClass(NSNumber::staticClass());
  if (*selectParameterTypeDTO->isArray()) {
    target->variableClass_ = NSMutableArray::staticClass();
    target->arrayClass_ = selectParameterTypeDTO->typeClass();
  } else {
    target->arrayClass_ = nullptr;
    target->variableClass_ = selectParameterTypeDTO->typeClass();
  }
  target->vxObjectUniqueId_ = selectParameterTypeDTO->vxObjectUniqueIdentifier();
  if (name) target->setDisplayName(*name);
  return target;
}

Ref<VXVariable> VXVariable::duplicateWithoutValue() const {
  // The types the initialisers would give, without their making a unique id
  // and display name that the copy replaces at once: loops make two copies a
  // pass.
  auto copy = std::make_shared<VXVariable>();
  if (vxObjectUniqueId_) {
    ObjCClass* modelClass = classForModelUniqueId(*vxObjectUniqueId_);
    copy->variableClass_ = arrayClass_ ? NSMutableArray::staticClass() : modelClass;
    copy->arrayClass_ = arrayClass_ ? modelClass : nullptr;
    copy->vxObjectUniqueId_ = vxObjectUniqueId_;
  } else if (arrayClass_) {
    copy->variableClass_ = NSMutableArray::staticClass();
    copy->arrayClass_ = arrayClass_;
  } else {
    if (!variableClass_) fatalError("Cannot duplicate the variable " + uniqueId() + ", which has no class");
    copy->variableClass_ = variableClass_;
  }
  copy->setStoredUniqueId(storedUniqueId());
  copy->setStoredDisplayName(storedDisplayName());
  return copy;
}

id VXVariable::value() const {
  if (!value_) {
    if (number_) boxNumber();
    else if (arrayClass_ && currentApplicationIsRunning()) value_ = NSMutableArray::array();
  }
  return value_;
}

void VXVariable::boxNumber() const { value_ = number_.boxed(); }

void VXVariable::setNumberValue(UnboxedNumber number) {
  if (arrayClass_ || !didSetDelegate_.expired() || dataBindingHelper_ || parentBackendRecordReference_) {
    setValue(number.boxed());
    return;
  }
  // As setValue: nothing to tell, and a number is no model to hand a binder to.
  value_ = nullptr;
  number_ = number;
}

void VXVariable::setValue(id value) {
  value_ = std::move(value);
  number_ = {};
  if (arrayClass_ && !cast<NSMutableArray>(value_)) {
    auto list = cast<NSArray>(value_);
    value_ = list ? std::make_shared<NSMutableArray>(list->objects()) : NSMutableArray::array();
  }
  // A variable nobody is told about (no owner, binder or record: most
  // variables of user functions) has only a model value to hand down to.
  if (didSetDelegate_.expired() && !dataBindingHelper_ && !parentBackendRecordReference_) {
    passDataBindingHelperToValueModel();
    return;
  }
  Ref<VXVariableDidSetDelegate> delegate = didSetDelegate();
  // Keeps the variable alive while others are told: one of them may drop
  // the last other reference to it.
  Ref<VXVariable> self = delegate || dataBindingHelper_ || parentBackendRecordReference_ ? selfRef() : nullptr;
  // Every step runs whatever the owner's "didSet " function or a bound
  // view's update did: the value set is the value shown and written back.
  // The first failure goes on once the setter is done.
  FirstFailure failure;
  if (delegate) failure.run([&] { delegate->variableValueDidSet(self); });
  passDataBindingHelperToValueModel();
  if (Ref<VXDataBindingHelperProtocol> binder = dataBindingHelper_)
    failure.run([&] { binder->updateBindedVxViews(self); });
  if (parentBackendRecordReference_ && currentApplicationIsRunning() &&
      conformsToProtocol(VXVariableBackendDelegate::protocol()))
    failure.run([&] { objc::send<void>(self, VXVariableBackendDelegate::backendValueNeedsUpdate); });
  failure.rethrow();
}

void VXVariable::setDataBindingHelper(Ref<VXDataBindingHelperProtocol> dataBindingHelper) {
  std::vector<const VXVariable*> handingDown;
  assignDataBindingHelper(std::move(dataBindingHelper), handingDown);
}

void VXVariable::passDataBindingHelperToValueModel() {
  if (!value_ || !value_->isKindOfClass(VXModel::staticClass())) return;  // no model to hand it to
  std::vector<const VXVariable*> handingDown;
  handDownDataBindingHelper(handingDown);
}

void VXVariable::assignDataBindingHelper(Ref<VXDataBindingHelperProtocol> dataBindingHelper,
                                         std::vector<const VXVariable*>& handingDown) {
  if (ownsItsBinder(value())) return;
  dataBindingHelper_ = std::move(dataBindingHelper);
  handDownDataBindingHelper(handingDown);
}

void VXVariable::handDownDataBindingHelper(std::vector<const VXVariable*>& handingDown) {
  // A model that holds itself, directly or further down, is handed the
  // binder once.
  if (std::ranges::find(handingDown, this) != handingDown.end()) return;
  // Only a model held as the value (and not a screen or cell) takes it.
  if (!value_ || !value_->isKindOfClass(VXModel::staticClass()) || ownsItsBinder(value_)) return;
  auto model = std::static_pointer_cast<VXModel>(value_);
  handingDown.push_back(this);
  for (const std::string& name : model->allVariableNames())
    if (Ref<VXVariable> variable = model->getVariableWithName(name))
      variable->assignDataBindingHelper(dataBindingHelper_, handingDown);
  handingDown.pop_back();
}

id VXVariable::didSetFunctionInterface() const {
  const auto& makeInterface = VXModelHooks::shared().makeFunctionInterface;
  if (!makeInterface) fatalError("No interpreter is registered to make function interfaces");
  return makeInterface(VXModel::staticClass(), "didSet " + displayName(),
                       {VXMethodArgument::nullableMethodArgument(self())}, nullptr);
}
