#include "VXFCore/Models/Invocations/VXMethodInvocationPerformer.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/NSMethodSignature.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "VXFCore/Models/Invocations/InvocationValueKinds.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/NSNumber+Methods.h"

namespace {

constexpr const char* exceptionName = "VXMethodInvocation";

using Kind = InvocationValueKinds::Kind;

/// The platform's reader of a number of this type, as a message name.
const char* numberReader(TypeCode type) {
  switch (type) {
    case TypeCode::Int: return "intValue";
    case TypeCode::Short: return "shortValue";
    case TypeCode::Long: return "longValue";
    case TypeCode::LongLong: return "longLongValue";
    case TypeCode::UInt: return "unsignedIntValue";
    case TypeCode::UShort: return "unsignedShortValue";
    case TypeCode::ULong: return "unsignedLongValue";
    case TypeCode::ULongLong: return "unsignedLongLongValue";
    case TypeCode::Float: return "floatValue";
    case TypeCode::Double: return "doubleValue";
    default: return "boolValue";
  }
}

/// The value (of kind `kind`) read as a scalar of `type`: a number converts
/// as the platform converts numbers, none reads as zero, any other object
/// must answer the number reader of the type itself.
Slot numberSlot(const id& value, Kind kind, TypeCode type) {
  if (!value) return Slot::zero(type);
  if (kind == Kind::number) return static_cast<const NSNumber&>(*value).slotOfType(type);
  const char* reader = numberReader(type);
  if (!value->respondsToSelector(reader))
    throw NSException(NSException::InvalidArgument,
                      "-[" + value->className() + " " + reader + "]: unrecognized selector sent to instance");
  return Slot::unboxed(type, objc::msgSend(value, reader).boxed());
}

bool isIntegerArgumentType(TypeCode type) {
  switch (type) {
    case TypeCode::Int:
    case TypeCode::Short:
    case TypeCode::Long:
    case TypeCode::LongLong:
    case TypeCode::UInt:
    case TypeCode::UShort:
    case TypeCode::ULong:
    case TypeCode::ULongLong:
    case TypeCode::Bool: return true;
    default: return false;
  }
}

/// Results accept one more integer type than arguments: a one-byte character.
bool isIntegerResultType(TypeCode type) { return type == TypeCode::Char || isIntegerArgumentType(type); }

bool isScalarType(TypeCode type) {
  return type == TypeCode::Char || type == TypeCode::UChar || type == TypeCode::Float || type == TypeCode::Double ||
         isIntegerArgumentType(type);
}

/// The argument slots of one direct call, zero values of their types to
/// begin with: in place for up to four arguments, only those in use made.
class DirectCallSlots {
 public:
  explicit DirectCallSlots(const std::vector<TypeCode>& types) : count_(types.size()) {
    if (count_ <= inlineCount) {
      for (size_t i = 0; i < count_; ++i) ::new (static_cast<void*>(&inline_[i])) Slot(Slot::zero(types[i]));
      return;
    }
    heap_.reserve(count_);
    for (TypeCode type : types) heap_.push_back(Slot::zero(type));
    slots_ = heap_.data();
  }
  ~DirectCallSlots() {
    if (slots_ == inline_) std::destroy_n(inline_, count_);
  }
  DirectCallSlots(const DirectCallSlots&) = delete;
  DirectCallSlots& operator=(const DirectCallSlots&) = delete;

  Slot& operator[](size_t index) { return slots_[index]; }
  std::span<const Slot> all() const { return {slots_, count_}; }

 private:
  static constexpr size_t inlineCount = 4;
  size_t count_;
  union {
    Slot inline_[inlineCount];
  };
  std::vector<Slot> heap_;
  Slot* slots_ = inline_;
};

}  // namespace

Ref<VXMethodInvocationPerformer> VXMethodInvocationPerformer::initWithObject(id invocationObject, Ref<VXMethod> method,
                                                                             Arguments argumentsArray,
                                                                             Ref<VXVariable> returnValueVariable) {
  setUp(std::move(invocationObject), std::move(method), std::move(argumentsArray), std::move(returnValueVariable));
  return selfRef();
}

void VXMethodInvocationPerformer::setUp(id invocationObject, Ref<VXMethod> method, Arguments argumentsArray,
                                        Ref<VXVariable> returnValueVariable) {
  if (!method) failNoMethod();
  invocationObject_ = std::move(invocationObject);
  object_ = &invocationObject_;
  method_ = std::move(method);
  argumentsArray_ = std::move(argumentsArray);
  arguments_ = &argumentsArray_;
  returnValueVariable_ = std::move(returnValueVariable);
  returnVariable_ = &returnValueVariable_;
  returnedObject_ = nullptr;
  evaluatedParentFunctionInvocationParameters_ = nullptr;
  parameters_ = &evaluatedParentFunctionInvocationParameters_;
}

VXMethodInvocationPerformer::VXMethodInvocationPerformer(const VXMethodInvocation& statement)
    : method_(statement.method()), returnVariable_(&statement.returnValueVariable()) {
  if (!method_) failNoMethod();
  // A statement that holds nothing to replace holds no statement or list
  // either: without a property chain to follow to the receiver, no code
  // runs before the call has read its object and all its arguments, so
  // they need no copy.
  if (statement.mayHoldPlaceholders() || method_->targetPropertyKey()) {
    invocationObject_ = statement.invocationObject();
    argumentsArray_ = statement.argumentsArray();
    evaluatedParentFunctionInvocationParameters_ = statement.evaluatedParentFunctionInvocationParameters();
  } else {
    object_ = &statement.invocationObject();
    arguments_ = &statement.argumentsArray();
    parameters_ = &statement.evaluatedParentFunctionInvocationParameters();
  }
}

id VXMethodInvocationPerformer::performOnce(const VXMethodInvocation& statement) {
  VXMethodInvocationPerformer performer(statement);
  performer.invoke();
  return std::move(performer.returnedObject_);
}

void VXMethodInvocationPerformer::failNoMethod() { fatalError("VXMethodInvocationPerformer cannot perform no method"); }

void VXMethodInvocationPerformer::failUnrecognizedSelector(const id& target, const std::string& selector) {
  throw NSException(NSException::InvalidArgument,
                    "-[" + target->className() + " " + selector + "]: unrecognized selector sent to " +
                        (target->objcClass() == ObjCClass::staticClass() ? "class" : "instance"));
}

void VXMethodInvocationPerformer::invoke() {
  if (id target = invocationTargetObject()) {
    const std::string& selector = method_->selector();
    // Arguments lent by a statement hold nothing to replace, so no
    // statement or list either.
    if (arguments_ != &argumentsArray_ || argumentsRunNoCode()) {
      const MethodEntry* entry = method_->lookupCache().lookUp(*target, selector);
      if (!entry) failUnrecognizedSelector(target, selector);
      invokeDirectly(target, *entry);
    } else {
      // One lookup serves the signature and the call; the platform
      // invocation lives only for this call, and looks the method up again
      // should the arguments' statements change the method tables.
      NSInvocation invocation;
      if (!invocation.initWithTarget(target, selector, method_->lookupCache()))
        failUnrecognizedSelector(target, selector);
      setArgumentsForInvokeInInvocation(invocation);
      const FailureInjection::AppCall call;
      invocation.invoke();
      setReturnedObjectFromInvocation(invocation);
    }
  } else {
    setDefaultValueForReturnedObject();
  }
  if (const Ref<VXVariable>& variable = *returnVariable_) variable->setValue(returnedObject_);
}

bool VXMethodInvocationPerformer::argumentsRunNoCode() const {
  for (const id& argument : *arguments_) {
    Kind kind = InvocationValueKinds::of(argument);
    if (kind == Kind::invocation || kind == Kind::list) return false;
  }
  return true;
}

void VXMethodInvocationPerformer::invokeDirectly(const id& target, const MethodEntry& entry) {
  const std::vector<TypeCode>& slotTypes = entry.signature->argumentTypes();
  DirectCallSlots slots(slotTypes);

  const auto& descriptors = method_->methodArgumentsArray();
  const Arguments& arguments = *arguments_;
  if (arguments.size() < descriptors.size())
    throw NSException(NSException::InvalidArgument,
                      method_->methodUniqueIdentifier() + " takes " + std::to_string(descriptors.size()) +
                          " arguments, but the call holds " + std::to_string(arguments.size()));
  for (size_t i = 0; i < descriptors.size(); ++i) {
    auto index = static_cast<NSInteger>(i) + 2;
    if (i >= slotTypes.size()) {
      // A descriptor beyond the selector's arguments fails in argumentSlot.
      Slot beyond;
      argumentSlot(slotTypes, *descriptors[i], arguments[i], index, beyond);
      continue;
    }
    if (argumentSlot(slotTypes, *descriptors[i], arguments[i], index, slots[i]))
      NSInvocation::checkArgumentType(slots[i], slotTypes[i], static_cast<size_t>(index));
  }
  const FailureInjection::AppCall call;
  const FailureInjection::PlaceScope place(target.get(), entry.selector, slots.all());
  setReturnedObjectFromResult(entry.imp(target.get(), slots.all()));
}

namespace {

/// Whether a variable is declared to hold variables.
bool holdsVariables(const VXVariable& variable) {
  return InvocationValueKinds::ofClass(variable.variableClass()) == Kind::variable;
}

/// The value as a variable that holds variables; none for anything else.
const VXVariable* variableOfVariables(const NSObject* value) {
  if (InvocationValueKinds::of(value) != Kind::variable) return nullptr;
  auto variable = static_cast<const VXVariable*>(value);
  return holdsVariables(*variable) ? variable : nullptr;
}

/// The value of a variable, as VXVariable::value() answers it: the stored
/// value itself when there is one (or the variable is no list, which never
/// makes one on reading), else kept in `holder`.
const id& variableValue(const VXVariable& variable, id& holder) {
  const id& stored = variable.storedValue();
  if (stored || !variable.arrayClass()) return stored;
  holder = variable.value();
  return holder;
}

/// What a variable (of kind `variable`) stands for in a call: variables
/// that hold variables are followed down first; then the variable found
/// gives its value, unless the call takes the variable itself (`keep`).
/// `kind` becomes the kind of the result. The answer is borrowed from the
/// variable or from `holder`: it must be used or copied before any code
/// runs that could set a variable.
const id& variableStandIn(const id& variable, bool keep, Kind& kind, id& holder) {
  if (holdsVariables(static_cast<const VXVariable&>(*variable))) {
    holder = VXMethodInvocationPerformer::unwrappedNestedVariables(variable);
    kind = InvocationValueKinds::of(holder);
    if (kind != Kind::variable || keep) return holder;
    id found = std::move(holder);  // keeps the variable while its value is read
    const id& result = variableValue(static_cast<const VXVariable&>(*found), holder);
    if (&result != &holder) holder = result;
    kind = InvocationValueKinds::of(holder);
    return holder;
  }
  if (keep) return variable;
  const id& result = variableValue(static_cast<const VXVariable&>(*variable), holder);
  kind = InvocationValueKinds::of(result);
  return result;
}

}  // namespace

namespace {

/// The value a variable stands for in a number operation: its value object,
/// or none when it keeps a number unboxed (given in `number`) or must be
/// followed further (a variable of variables: the bridge follows it).
const NSObject* operandValue(const NSObject* value, UnboxedNumber& number) {
  if (InvocationValueKinds::of(value) != Kind::variable) return value;
  const auto& variable = static_cast<const VXVariable&>(*value);
  if (holdsVariables(variable)) return nullptr;
  number = variable.unboxedNumber();
  return number ? nullptr : variable.storedValue().get();
}

/// The receiver of a number operation, when it is a plain number (a
/// subclass may answer the selector with a method of its own).
bool receiverOperand(const id& object, NSNumberValueOperation::Operand& receiver) {
  const NSObject* value = operandValue(object.get(), receiver.number);
  if (receiver.number) return true;
  if (!value || value->objcClass() != NSNumber::staticClass()) return false;
  receiver.object = static_cast<const NSNumber*>(value);
  return true;
}

/// One argument of a number operation as its shape letter says: a number
/// ('n', 'i') or an immutable text ('t').
bool operandOf(const id& argument, char shape, NSNumberValueOperation::Operand& operand) {
  const NSObject* value = operandValue(argument.get(), operand.number);
  if (shape == 't') {
    // The text of an immutable text object, which lives as long as it (a
    // mutable one goes through the bridge, which copies it).
    if (!value || value->objcClass() != NSString::staticClass()) return false;
    operand.text = &static_cast<const NSString&>(*value).UTF8String();
    return true;
  }
  if (operand.number) return true;
  if (InvocationValueKinds::of(value) != Kind::number) return false;
  operand.object = static_cast<const NSNumber*>(value);
  return true;
}

}  // namespace

UnboxedNumber VXMethodInvocationPerformer::performOnValues(const VXMethodInvocation& statement) {
  const NSNumberValueOperation* operation = statement.method()->valueOperation();
  if (!operation) return {};
  NSNumberValueOperation::Operand receiver;
  if (!receiverOperand(statement.invocationObject(), receiver)) return {};
  const Arguments& arguments = statement.argumentsArray();
  const size_t count = operation->arguments.size();
  NSNumberValueOperation::Operand operands[2];
  if (count > std::size(operands) || arguments.size() < count) return {};
  for (size_t i = 0; i < count; ++i)
    if (!operandOf(arguments[i], operation->arguments[i], operands[i])) return {};
  if (!operation->isCurrent()) return {};
  UnboxedNumber result = operation->run(receiver, {operands, count});
  if (const Ref<VXVariable>& variable = statement.returnValueVariable()) variable->setNumberValue(result);
  return result;
}

id VXMethodInvocationPerformer::unwrappedNestedVariables(id value) {
  // The variables passed so far; kept only from the second on, as most
  // chains are one variable long.
  std::vector<const VXVariable*> seen;
  for (const VXVariable* variable = variableOfVariables(value.get()); variable;) {
    value = variable->value();
    const VXVariable* next = variableOfVariables(value.get());
    if (!next) break;
    seen.push_back(variable);
    // A chain of variables that comes back to one of its own never ends in a value.
    if (std::find(seen.begin(), seen.end(), next) != seen.end()) return nullptr;
    variable = next;
  }
  return value;
}

id VXMethodInvocationPerformer::invocationTargetObject() {
  Kind methodKind = InvocationValueKinds::ofClass(method_->objectClass());
  const id* object = object_;
  Kind kind = InvocationValueKinds::of(*object);
  // A method of the invocation classes is called on the invocation itself.
  id returned;
  if (kind == Kind::invocation && methodKind != Kind::invocation) {
    auto& invocation = static_cast<VXInvocation&>(**object);
    invocation.setEvaluatedParentFunctionInvocationParameters(evaluatedParentFunctionInvocationParameters());
    returned = invocation.invokeAndGetReturnedObject();
    object = &returned;
    kind = InvocationValueKinds::of(returned);
  }
  // A method of the variable class is called on the variable itself.
  id holder;
  id target = kind == Kind::variable ? variableStandIn(*object, methodKind == Kind::variable, kind, holder) : *object;

  if (const auto& chain = method_->targetPropertyKey()) {
    std::string_view rest = *chain;
    for (;;) {
      if (!target) return nullptr;
      size_t dot = rest.find('.');
      target = target->performSelector(rest.substr(0, dot));
      if (dot == std::string_view::npos) break;
      rest.remove_prefix(dot + 1);
    }
  }
  return target;
}

void VXMethodInvocationPerformer::setArgumentsForInvokeInInvocation(NSInvocation& invocation) {
  invocation.retainArguments();
  const auto& descriptors = method_->methodArgumentsArray();
  if (argumentsArray().size() < descriptors.size())
    throw NSException(NSException::InvalidArgument,
                      method_->methodUniqueIdentifier() + " takes " + std::to_string(descriptors.size()) +
                          " arguments, but the call holds " + std::to_string(argumentsArray().size()));
  for (size_t i = 0; i < descriptors.size(); ++i)
    setArgumentPointerInInvocation(invocation, *descriptors[i], argumentsArray()[i], static_cast<NSInteger>(i) + 2);
}

void VXMethodInvocationPerformer::setArgumentPointerInInvocation(NSInvocation& invocation,
                                                                 VXMethodArgument& methodArgument, id argumentValue,
                                                                 NSInteger index) {
  Slot slot;
  if (argumentSlot(invocation.methodSignature()->argumentTypes(), methodArgument, argumentValue, index, slot))
    invocation.setArgument(std::move(slot), static_cast<size_t>(index));
}

bool VXMethodInvocationPerformer::argumentSlot(const std::vector<TypeCode>& slotTypes, VXMethodArgument& methodArgument,
                                               const id& argumentValue, NSInteger index, Slot& slot) {
  Kind kind = InvocationValueKinds::of(argumentValue);
  // A nullable slot given the null object keeps its zero value.
  if (kind == Kind::null && methodArgument.canBeNil()) return false;

  // A list may hold statements that the called method runs later: they run
  // inside the current call.
  if (kind == Kind::list)
    for (const id& element : static_cast<const NSArray&>(*argumentValue))
      if (InvocationValueKinds::of(element) == Kind::invocation)
        static_cast<VXInvocation&>(*element).setEvaluatedParentFunctionInvocationParameters(
            evaluatedParentFunctionInvocationParameters());
  // A method of the invocation class takes statements and variables as they are.
  const id* value = &argumentValue;
  id converted;  // what a statement or a variable stands for
  if (method_->objectClass() != VXInvocation::staticClass()) {
    if (kind == Kind::invocation) {
      auto& invocation = static_cast<VXInvocation&>(*argumentValue);
      invocation.setEvaluatedParentFunctionInvocationParameters(evaluatedParentFunctionInvocationParameters());
      converted = invocation.invokeAndGetReturnedObject();
      value = &converted;
      kind = InvocationValueKinds::of(converted);
    }
    if (kind == Kind::variable)
      value = &variableStandIn(*value, methodArgument.argumentClass() == VXVariable::staticClass(), kind, converted);
  }

  if (index < 2 || static_cast<size_t>(index - 2) >= slotTypes.size())
    throw NSException(NSException::InvalidArgument, method_->methodUniqueIdentifier() + ": argument index " +
                                                        std::to_string(index) + " is beyond the selector's " +
                                                        std::to_string(slotTypes.size()) + " arguments");
  TypeCode slotType = slotTypes[static_cast<size_t>(index - 2)];

  switch (methodArgument.type()) {
    case VXMethodArgumentTypeObject:
      // What a statement or a variable stood for is moved, not shared.
      slot = value == &converted ? Slot::object(slotType, std::move(converted)) : Slot::object(slotType, *value);
      return true;
    case VXMethodArgumentTypeInteger:
      if (!isIntegerArgumentType(slotType)) failUnknownArgumentType();
      slot = numberSlot(*value, kind, slotType);
      return true;
    case VXMethodArgumentTypeBool: {
      // A truth value fills a scalar slot of any width with 0 or 1.
      if (!isScalarType(slotType)) failUnknownArgumentType();
      Slot truth = numberSlot(*value, kind, TypeCode::Bool);
      slot = slotType == TypeCode::Bool ? truth : NSNumber(truth).slotOfType(slotType);
      return true;
    }
    case VXMethodArgumentTypeFloat:
      if (slotType != TypeCode::Double && slotType != TypeCode::Float) failUnknownArgumentType();
      slot = numberSlot(*value, kind, slotType);
      return true;
    case VXMethodArgumentTypeVXObject:
      throw NSException(exceptionName,
                        "Dont know how to handle VXMethodArgumentTypeVXObject in setArgumentPointerInInvocation");
    case VXMethodArgumentTypeBlock: {
      auto blockArgument = methodArgument.isKindOfClass(VXBlockMethodArgument::staticClass())
                               ? static_cast<VXBlockMethodArgument*>(&methodArgument)
                               : nullptr;
      if (!blockArgument)
        throw NSException(NSException::InvalidArgument,
                          "-[VXMethodArgument generatedBlockForArgumentWithInvocationObject:andInvocations:]: "
                          "unrecognized selector sent to instance");
      VXBlockMethodArgument::Invocations statements;
      if (kind == Kind::list) {
        const auto* list = static_cast<const NSArray*>(value->get());
        statements.reserve(list->count());
        for (const id& element : *list) {
          auto statement = cast<VXInvocation>(element);
          if (!statement)
            throw NSException(NSException::InvalidArgument, "The statements of a block argument of " +
                                                                method_->methodUniqueIdentifier() + " hold a " +
                                                                element->className() + ", not a VXInvocation");
          statements.push_back(std::move(statement));
        }
      }
      id selfObject;
      if (const auto& parameters = evaluatedParentFunctionInvocationParameters())
        selfObject = parameters->evaluatedObjectForFunctionParameter(*VXFunctionParameter::forSelf());
      const Ref<NSBlock>& block =
          blockArgument->generatedBlockForArgument(std::move(selfObject), std::move(statements));
      slot = Slot::object(slotType, block);
      return true;
    }
  }
  return false;
}

bool VXMethodInvocationPerformer::argumentIsNil(const VXMethodArgument& methodArgument, const id& value) {
  return methodArgument.canBeNil() && InvocationValueKinds::of(value) == Kind::null;
}

void VXMethodInvocationPerformer::setReturnedObjectFromInvocation(const NSInvocation& invocation) {
  setReturnedObjectFromResult(invocation.getReturnValue());
}

void VXMethodInvocationPerformer::setReturnedObjectFromResult(Slot result) {
  const Ref<VXMethodArgument>& returnArgument = method_->returnMethodArgument();
  if (!returnArgument) return;
  switch (returnArgument->type()) {
    case VXMethodArgumentTypeObject:
      // An object as it is; a scalar result as its number.
      returnedObject_ = result.takeBoxed();
      return;
    case VXMethodArgumentTypeInteger:
      if (!isIntegerResultType(result.type())) failUnknownArgumentType();
      returnedObject_ = result.takeBoxed();
      return;
    case VXMethodArgumentTypeBool:
      if (!isScalarType(result.type())) failUnknownArgumentType();
      returnedObject_ = NSNumber::numberWithBool(result.boolValue());
      return;
    case VXMethodArgumentTypeFloat:
      if (result.type() != TypeCode::Double && result.type() != TypeCode::Float) failUnknownArgumentType();
      returnedObject_ = result.takeBoxed();
      return;
    case VXMethodArgumentTypeVXObject:
      throw NSException(exceptionName,
                        "Dont know how to handle VXMethodArgumentTypeVXObject in setReturnedObjectFromInvocation");
    case VXMethodArgumentTypeBlock:
      throw NSException(exceptionName,
                        "Dont know how to handle VXMethodArgumentTypeBlock in setReturnedObjectFromInvocation");
  }
}

void VXMethodInvocationPerformer::setDefaultValueForReturnedObject() {
  const Ref<VXMethodArgument>& returnArgument = method_->returnMethodArgument();
  if (!returnArgument) return;
  switch (returnArgument->type()) {
    case VXMethodArgumentTypeObject: {
      ObjCClass* cls = returnArgument->argumentClass();
      if (cls == NSString::staticClass()) returnedObject_ = NSString::stringWithUTF8String("");
      else if (cls == UIColor::staticClass()) returnedObject_ = UIColor::whiteColor();
      else if (cls == UIFont::staticClass()) returnedObject_ = UIFont::systemFontOfSize(17.0);
      return;
    }
    case VXMethodArgumentTypeInteger:
    case VXMethodArgumentTypeBool:
    case VXMethodArgumentTypeFloat: returnedObject_ = NSNumber::numberWithInt(0); return;
    case VXMethodArgumentTypeVXObject:
    case VXMethodArgumentTypeBlock: return;
  }
}

void VXMethodInvocationPerformer::failUnknownArgumentType() const {
  throw NSException(
      exceptionName, "Dont know how to handle argtype",
      NSDictionary::dictionaryWithObjectsForKeys({NSString::stringWithUTF8String(method_->methodUniqueIdentifier())},
                                                 {NSString::stringWithUTF8String("method")}));
}

void VXMethodInvocationPerformer::declareRuntimeFace(objc::ClassDeclaration<VXMethodInvocationPerformer>& d) {
  using P = VXMethodInvocationPerformer;
  d.method("initWithObject:andMethod:andArgumentsArray:andReturnValueVariable:", &P::initWithObject);
  d.method("invoke", &P::invoke);
  d.method("invocationTargetObject", &P::invocationTargetObject);
  d.method("setArgumentsForInvokeInInvocation:", &P::setArgumentsForInvokeInInvocation);
  d.method("setArgumentPointerInInvocation:withMethodArgument:andArgumentValue:atIndex:",
           &P::setArgumentPointerInInvocation);
  // A class operation answered by instances.
  d.method(
      "argumentIsNilWithMethodArgument:andValue:",
      +[](P*, const VXMethodArgument& argument, const id& value) { return argumentIsNil(argument, value); });
  d.method("setReturnedObjectFromInvocation:", &P::setReturnedObjectFromInvocation);
  d.method("setDefaultValueForReturnedObject", &P::setDefaultValueForReturnedObject);
  d.method("invocationObject", &P::invocationObject);
  d.method("argumentsArray", &P::argumentsArray);
  d.method("returnValueVariable", &P::returnValueVariable);
  d.method("method", &P::method);
  d.method("returnedObject", &P::returnedObject);
  d.property("evaluatedParentFunctionInvocationParameters", &P::evaluatedParentFunctionInvocationParameters,
             &P::setEvaluatedParentFunctionInvocationParameters);
}
