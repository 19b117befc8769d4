#include "VXFCore/Models/Invocations/VXMethodInvocationPerformer.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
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
  method_ = std::move(method);
  argumentsArray_ = std::move(argumentsArray);
  returnValueVariable_ = std::move(returnValueVariable);
  returnedObject_ = nullptr;
  evaluatedParentFunctionInvocationParameters_ = nullptr;
}

VXMethodInvocationPerformer::VXMethodInvocationPerformer(const VXMethodInvocation& statement)
    : invocationObject_(statement.invocationObject()),
      method_(statement.method()),
      argumentsArray_(statement.argumentsArray()),
      returnValueVariable_(statement.returnValueVariable()),
      evaluatedParentFunctionInvocationParameters_(statement.evaluatedParentFunctionInvocationParameters()) {
  if (!method_) failNoMethod();
}

id VXMethodInvocationPerformer::performOnce(const VXMethodInvocation& statement) {
  VXMethodInvocationPerformer performer(statement);
  performer.invoke();
  return std::move(performer.returnedObject_);
}

void VXMethodInvocationPerformer::failNoMethod() { fatalError("VXMethodInvocationPerformer cannot perform no method"); }

void VXMethodInvocationPerformer::invoke() {
  if (id target = invocationTargetObject()) {
    // One lookup serves the signature and the call; the platform invocation
    // lives only for this call.
    NSInvocation invocation;
    const std::string& selector = method_->selector();
    if (!invocation.initWithTarget(target, selector, method_->lookupCache()))
      throw NSException(NSException::InvalidArgument,
                        "-[" + target->className() + " " + selector + "]: unrecognized selector sent to " +
                            (target->objcClass() == ObjCClass::staticClass() ? "class" : "instance"));
    setArgumentsForInvokeInInvocation(invocation);
    invocation.invoke();
    setReturnedObjectFromInvocation(invocation);
  } else {
    setDefaultValueForReturnedObject();
  }
  if (returnValueVariable_) returnValueVariable_->setValue(returnedObject_);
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

/// What a variable (of kind `variable`) stands for in a call: variables
/// that hold variables are followed down first; then the variable found
/// gives its value, unless the call takes the variable itself (`keep`).
/// `kind` becomes the kind of the result.
id variableStandIn(id value, bool keep, Kind& kind) {
  if (holdsVariables(static_cast<const VXVariable&>(*value))) {
    value = VXMethodInvocationPerformer::unwrappedNestedVariables(std::move(value));
    kind = InvocationValueKinds::of(value);
    if (kind != Kind::variable) return value;
  }
  if (keep) return value;
  id result = static_cast<const VXVariable&>(*value).value();
  kind = InvocationValueKinds::of(result);
  return result;
}

}  // namespace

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
  id target = invocationObject_;
  Kind kind = InvocationValueKinds::of(target);
  // A method of the invocation classes is called on the invocation itself.
  if (kind == Kind::invocation && methodKind != Kind::invocation) {
    auto& invocation = static_cast<VXInvocation&>(*target);
    invocation.setEvaluatedParentFunctionInvocationParameters(evaluatedParentFunctionInvocationParameters_);
    target = invocation.invokeAndGetReturnedObject();
    kind = InvocationValueKinds::of(target);
  }
  // A method of the variable class is called on the variable itself.
  if (kind == Kind::variable) target = variableStandIn(std::move(target), methodKind == Kind::variable, kind);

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
  if (argumentsArray_.size() < descriptors.size())
    throw NSException(NSException::InvalidArgument,
                      method_->methodUniqueIdentifier() + " takes " + std::to_string(descriptors.size()) +
                          " arguments, but the call holds " + std::to_string(argumentsArray_.size()));
  for (size_t i = 0; i < descriptors.size(); ++i)
    setArgumentPointerInInvocation(invocation, *descriptors[i], argumentsArray_[i], static_cast<NSInteger>(i) + 2);
}

void VXMethodInvocationPerformer::setArgumentPointerInInvocation(NSInvocation& invocation,
                                                                 VXMethodArgument& methodArgument, id argumentValue,
                                                                 NSInteger index) {
  id value = std::move(argumentValue);
  Kind kind = InvocationValueKinds::of(value);
  // A nullable slot given the null object keeps its zero value.
  if (kind == Kind::null && methodArgument.canBeNil()) return;

  // A list may hold statements that the called method runs later: they run
  // inside the current call.
  if (kind == Kind::list)
    for (const id& element : static_cast<const NSArray&>(*value))
      if (InvocationValueKinds::of(element) == Kind::invocation)
        static_cast<VXInvocation&>(*element).setEvaluatedParentFunctionInvocationParameters(
            evaluatedParentFunctionInvocationParameters_);
  // A method of the invocation class takes statements and variables as they are.
  if (method_->objectClass() != VXInvocation::staticClass()) {
    if (kind == Kind::invocation) {
      auto& invocation = static_cast<VXInvocation&>(*value);
      invocation.setEvaluatedParentFunctionInvocationParameters(evaluatedParentFunctionInvocationParameters_);
      value = invocation.invokeAndGetReturnedObject();
      kind = InvocationValueKinds::of(value);
    }
    if (kind == Kind::variable)
      value = variableStandIn(std::move(value), methodArgument.argumentClass() == VXVariable::staticClass(), kind);
  }

  const auto& slotTypes = invocation.methodSignature()->argumentTypes();
  if (index < 2 || static_cast<size_t>(index - 2) >= slotTypes.size())
    throw NSException(NSException::InvalidArgument, method_->methodUniqueIdentifier() + ": argument index " +
                                                        std::to_string(index) + " is beyond the selector's " +
                                                        std::to_string(slotTypes.size()) + " arguments");
  TypeCode slotType = slotTypes[static_cast<size_t>(index - 2)];
  auto slotIndex = static_cast<size_t>(index);

  switch (methodArgument.type()) {
    case VXMethodArgumentTypeObject:
      invocation.setArgument(Slot::object(slotType, std::move(value)), slotIndex);
      return;
    case VXMethodArgumentTypeInteger:
      if (!isIntegerArgumentType(slotType)) failUnknownArgumentType();
      invocation.setArgument(numberSlot(value, kind, slotType), slotIndex);
      return;
    case VXMethodArgumentTypeBool: {
      // A truth value fills a scalar slot of any width with 0 or 1.
      if (!isScalarType(slotType)) failUnknownArgumentType();
      Slot truth = numberSlot(value, kind, TypeCode::Bool);
      invocation.setArgument(slotType == TypeCode::Bool ? truth : NSNumber(truth).slotOfType(slotType), slotIndex);
      return;
    }
    case VXMethodArgumentTypeFloat:
      if (slotType != TypeCode::Double && slotType != TypeCode::Float) failUnknownArgumentType();
      invocation.setArgument(numberSlot(value, kind, slotType), slotIndex);
      return;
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
        const auto* list = static_cast<const NSArray*>(value.get());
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
      if (evaluatedParentFunctionInvocationParameters_)
        selfObject = evaluatedParentFunctionInvocationParameters_->evaluatedObjectForFunctionParameter(
            *VXFunctionParameter::forSelf());
      const Ref<NSBlock>& block =
          blockArgument->generatedBlockForArgument(std::move(selfObject), std::move(statements));
      invocation.setArgument(Slot::object(slotType, block), slotIndex);
      return;
    }
  }
}

bool VXMethodInvocationPerformer::argumentIsNil(const VXMethodArgument& methodArgument, const id& value) {
  return methodArgument.canBeNil() && InvocationValueKinds::of(value) == Kind::null;
}

void VXMethodInvocationPerformer::setReturnedObjectFromInvocation(const NSInvocation& invocation) {
  const Ref<VXMethodArgument>& returnArgument = method_->returnMethodArgument();
  if (!returnArgument) return;
  const Slot& result = invocation.getReturnValue();
  switch (returnArgument->type()) {
    case VXMethodArgumentTypeObject:
      // An object as it is; a scalar result as its number.
      returnedObject_ = result.boxed();
      return;
    case VXMethodArgumentTypeInteger:
      if (!isIntegerResultType(result.type())) failUnknownArgumentType();
      returnedObject_ = result.boxed();
      return;
    case VXMethodArgumentTypeBool:
      if (!isScalarType(result.type())) failUnknownArgumentType();
      returnedObject_ = NSNumber::numberWithBool(result.boolValue());
      return;
    case VXMethodArgumentTypeFloat:
      if (result.type() != TypeCode::Double && result.type() != TypeCode::Float) failUnknownArgumentType();
      returnedObject_ = result.boxed();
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
