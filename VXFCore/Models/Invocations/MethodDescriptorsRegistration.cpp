#include "Models/Invocations/MethodDescriptorsRegistration.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSString.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Invocations/VXFunctionParameter.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/Values/BooleanNumber.h"
#include "Models/Values/IntNumber.h"
#include "Models/Values/NSNumber+Methods.h"
#include "Models/Values/SelectParameterTypeDTO.h"
#include "Models/Values/SelectParameterTypeProtocol.h"
#include "Helpers/ClassObjects/ClassObjects.h"
#include "Runtime/ObjCRuntime.h"

namespace {

using Text = Ref<NSString>;
using Argument = Ref<VXMethodArgument>;

using ClassObjects::classArgument;
using ClassObjects::classObject;

id textObject(const std::optional<std::string>& text) {
  return text ? NSString::stringWithUTF8String(*text) : nullptr;
}

std::optional<std::string> optionalText(const Text& text) {
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

VXMethodArgumentType typeArgument(NSInteger raw) {
  auto type = VXMethodArgumentTypeFromRawValue(raw);
  if (!type) fatalError("Not a VXMethodArgumentType: " + std::to_string(raw));
  return *type;
}

void adoptArchiveProtocols(ObjCClass* cls) {
  cls->addProtocol(objc::protocol("JSONDictEncodable"));
  cls->addProtocol(objc::protocol("JSONDictDecodable"));
}

void registerMethodArgument() {
  using A = VXMethodArgument;
  ObjCClass* c = A::staticClass();
  adoptArchiveProtocols(c);
  c->addProtocol(objc::protocol("InitWithBlock"));
  c->addProtocol(SelectParameterTypeProtocol::protocol());

  c->addProperty("canBeNil", &A::canBeNil, &A::setCanBeNil);
  c->addProperty("argumentClass", +[](A* self) { return classObject(self->argumentClass()); },
                 +[](A* self, id cls) { self->setArgumentClass(classArgument(cls)); });
  c->addProperty("type", +[](A* self) -> NSInteger { return self->type(); },
                 +[](A* self, NSInteger raw) { self->setType(typeArgument(raw)); });
  c->addProperty("name", +[](A* self) { return textObject(self->name()); },
                 +[](A* self, Text name) { self->setName(optionalText(name)); });
  c->addProperty("vxObjectUniqueId", +[](A* self) { return textObject(self->vxObjectUniqueId()); },
                 +[](A* self, Text uniqueId) { self->setVxObjectUniqueId(optionalText(uniqueId)); });
  c->addProperty("arrayClass", +[](A* self) { return classObject(self->arrayClass()); },
                 +[](A* self, id cls) { self->setArrayClass(classArgument(cls)); });
  c->addInstanceMethod("JSONDictionary", +[](A* self) { return self->jsonDictionary(); });
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](A* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });

  // Designated initialisers, their name-less forms and their aliases.
  auto general = +[](A* self, id cls, NSInteger type, bool canBeNil, Text name) {
    return self->initWithArgumentClass(classArgument(cls), typeArgument(type), canBeNil, optionalText(name));
  };
  auto generalNoName = +[](A* self, id cls, NSInteger type, bool canBeNil) {
    return self->initWithArgumentClass(classArgument(cls), typeArgument(type), canBeNil);
  };
  auto list = +[](A* self, id cls, bool canBeNil, Text name) {
    return self->initWithArrayArgumentClass(classArgument(cls), canBeNil, optionalText(name));
  };
  auto listNoName = +[](A* self, id cls, bool canBeNil) {
    return self->initWithArrayArgumentClass(classArgument(cls), canBeNil);
  };
  c->addInstanceMethod("initWithArgumentClass:andType:andCanBeNil:andName:", general);
  c->addInstanceMethod("initWith:andType:andCanBeNil:andName:", general);
  c->addInstanceMethod("initWithArgumentClass:andType:andCanBeNil:", generalNoName);
  c->addInstanceMethod("initWith:andType:andCanBeNil:", generalNoName);
  c->addInstanceMethod("initWithArrayArgumentClass:andCanBeNil:andName:", list);
  c->addInstanceMethod("initWithArrayClass:andCanBeNil:andName:", list);
  c->addInstanceMethod("initWithArrayArgumentClass:andCanBeNil:", listNoName);
  c->addInstanceMethod("initWithArrayClass:andCanBeNil:", listNoName);
  c->addInstanceMethod("initWithVxObjectUniqueId:andCanBeNil:andName:",
                       +[](A* self, std::string uniqueId, bool canBeNil, Text name) {
                         return self->initWithVxObjectUniqueId(std::move(uniqueId), canBeNil, optionalText(name));
                       });
  c->addInstanceMethod("initWithVxObjectUniqueId:andCanBeNil:", +[](A* self, std::string uniqueId, bool canBeNil) {
    return self->initWithVxObjectUniqueId(std::move(uniqueId), canBeNil);
  });
  c->addInstanceMethod("initWithArrayVXObjectUniqueId:andCanBeNil:andName:",
                       +[](A* self, std::string uniqueId, bool canBeNil, Text name) {
                         return self->initWithArrayVXObjectUniqueId(std::move(uniqueId), canBeNil, optionalText(name));
                       });
  c->addInstanceMethod("initWithArrayVXObjectUniqueId:andCanBeNil:", +[](A* self, std::string uniqueId, bool canBeNil) {
    return self->initWithArrayVXObjectUniqueId(std::move(uniqueId), canBeNil);
  });

  // Class factories.
  c->addClassMethod("nullableNSStringClass", +[] { return A::nullableNSStringClass(); });
  c->addClassMethod("nullableNSNumberClass", +[] { return A::nullableNSNumberClass(); });
  c->addClassMethod("nullableClassMethodArgumentWithClass:",
                    +[](id cls) { return A::nullableClassMethodArgument(classArgument(cls)); });
  c->addClassMethod("nullableVXObjectMethodArgumentWithUniqueId:",
                    +[](std::string uniqueId) { return A::nullableVXObjectMethodArgument(std::move(uniqueId)); });
  c->addClassMethod("nullableNSStringWithName:", +[](std::string name) { return A::nullableNSString(std::move(name)); });
  c->addClassMethod("nullableNSNumberClassWithName:",
                    +[](std::string name) { return A::nullableNSNumberClass(std::move(name)); });
  c->addClassMethod("nullableClassWith:andName:",
                    +[](id cls, std::string name) { return A::nullableClass(classArgument(cls), std::move(name)); });
  c->addClassMethod("nullableVXObjectWithUniqueId:andName:", +[](std::string uniqueId, std::string name) {
    return A::nullableVXObject(std::move(uniqueId), std::move(name));
  });
  c->addClassMethod("notNullFloatMethodArgument", +[] { return A::notNullFloat(); });
  c->addClassMethod("notNullIntMethodArgument", +[] { return A::notNullInt(); });
  c->addClassMethod("notNullBoolMethodArgument", +[] { return A::notNullBool(); });
  c->addClassMethod("notNullNSStringMethodArgument", +[] { return A::notNullNSStringClass(); });
  c->addClassMethod("notNullNSNumberClass", +[] { return A::notNullNSNumberClass(); });
  c->addClassMethod("notNullClassMethodArgumentWithClass:",
                    +[](id cls) { return A::notNullClassMethodArgument(classArgument(cls)); });
  c->addClassMethod("notNullVXObjectMethodArgumentWithUniqueId:",
                    +[](std::string uniqueId) { return A::notNullVXObjectMethodArgument(std::move(uniqueId)); });
  c->addClassMethod("notNullFloatWithName:", +[](std::string name) { return A::notNullFloat(std::move(name)); });
  c->addClassMethod("notNullIntWithName:", +[](std::string name) { return A::notNullInt(std::move(name)); });
  c->addClassMethod("notNullBoolWithName:", +[](std::string name) { return A::notNullBool(std::move(name)); });
  c->addClassMethod("notNullNSStringClassWithName:",
                    +[](std::string name) { return A::notNullNSStringClass(std::move(name)); });
  c->addClassMethod("notNullNSNumberClassWithName:",
                    +[](std::string name) { return A::notNullNSNumberClass(std::move(name)); });
  c->addClassMethod("notNullClassWith:andName:",
                    +[](id cls, std::string name) { return A::notNullClass(classArgument(cls), std::move(name)); });
  c->addClassMethod("notNullVXObjectWithUniqueId:andName:", +[](std::string uniqueId, std::string name) {
    return A::notNullVXObject(std::move(uniqueId), std::move(name));
  });
  c->addClassMethod("nullableMethodArgumentFromVXVariable:", +[](id variable) { return A::nullableMethodArgument(variable); });
  c->addClassMethod(SelectParameterTypeProtocol::updateOrInitSelector,
                    +[](Argument currentArg, Ref<SelectParameterTypeDTO> dto, Text name) {
                      return A::updateOrInit(currentArg, dto, optionalText(name));
                    });
}

// The twelve initialisers and twelve factories of VXMethod differ only in
// which of their object arguments they take, so they are built from that.
void addMethodConstructor(ObjCClass* c, bool factory, bool withTargetProperty, int argumentsForm, bool withReturn) {
  std::string selector = factory ? "methodWithObjectClass:" : "initWithObjectClass:";
  selector += withTargetProperty ? "andTargetProperty:andSelector:" : "andSelfTargetPropertyAndSelector:";
  if (argumentsForm == 1) selector += "andMethodArgument:";
  if (argumentsForm == 2) selector += "andMethodArgumentsArray:";
  if (withReturn) selector += "andReturn:";
  size_t count = 2 + (withTargetProperty ? 1 : 0) + (argumentsForm ? 1 : 0) + (withReturn ? 1 : 0);
  auto signature = std::make_shared<NSMethodSignature>(TypeCode::Object, std::vector<TypeCode>(count, TypeCode::Object));
  MethodImp imp = [=](NSObject* receiver, std::span<const Slot> slots) -> Slot {
    using runtime_binding::ArgTraits;
    size_t i = 0;
    ObjCClass* objectClass = classArgument(slots[i++].objectValue());
    std::optional<std::string> targetProperty;
    if (withTargetProperty) {
      targetProperty = optionalText(ArgTraits<Text>::from(slots[i], i));
      ++i;
    }
    std::string methodSelector = ArgTraits<std::string>::from(slots[i], i);
    ++i;
    VXMethod::Arguments arguments;
    if (argumentsForm == 1) {
      if (auto argument = ArgTraits<Argument>::from(slots[i], i)) arguments.push_back(std::move(argument));
      ++i;
    } else if (argumentsForm == 2) {
      if (auto array = ArgTraits<Ref<NSArray>>::from(slots[i], i))
        for (const auto& element : *array) arguments.push_back(ArgTraits<Argument>::from(Slot(element), i));
      ++i;
    }
    Argument returnArgument = withReturn ? ArgTraits<Argument>::from(slots[i], i) : nullptr;
    Ref<VXMethod> method = factory ? std::make_shared<VXMethod>()
                                   : runtime_binding::receiverAs<VXMethod>(receiver, "initWithObjectClass:")->selfRef();
    return Slot(method->initWithObjectClass(objectClass, std::move(targetProperty), std::move(methodSelector),
                                            std::move(arguments), std::move(returnArgument)));
  };
  MethodEntry entry{std::move(selector), std::move(signature), std::move(imp)};
  if (factory) c->addClassMethod(std::move(entry));
  else c->addInstanceMethod(std::move(entry));
}

void registerMethod() {
  ObjCClass* c = VXMethod::staticClass();
  adoptArchiveProtocols(c);
  c->addInstanceMethod("objectClass", +[](VXMethod* self) { return classObject(self->objectClass()); });
  c->addInstanceMethod("targetPropertyKey", +[](VXMethod* self) { return textObject(self->targetPropertyKey()); });
  c->addInstanceMethod("selector", +[](VXMethod* self) { return self->selector(); });
  c->addInstanceMethod("methodArgumentsArray", +[](VXMethod* self) {
    const auto& arguments = self->methodArgumentsArray();
    return std::make_shared<NSArray>(std::vector<id>(arguments.begin(), arguments.end()));
  });
  c->addInstanceMethod("returnMethodArgument", +[](VXMethod* self) { return self->returnMethodArgument(); });
  c->addProperty("customDisplaySelector", +[](VXMethod* self) { return textObject(self->customDisplaySelector()); },
                 +[](VXMethod* self, Text text) { self->setCustomDisplaySelector(optionalText(text)); });
  c->addInstanceMethod("withCustomDisplaySelector:",
                       +[](VXMethod* self, std::string text) { return self->withCustomDisplaySelector(std::move(text)); });
  c->addInstanceMethod("methodUniqueIdentifier", +[](VXMethod* self) { return self->methodUniqueIdentifier(); });
  c->addInstanceMethod("isClassMethod", +[](VXMethod* self) { return self->isClassMethod(); });
  c->addInstanceMethod("argumentNameAt:", +[](VXMethod* self, NSInteger index) {
    return index < 0 ? nullptr : textObject(self->argumentName(static_cast<size_t>(index)));
  });
  c->addInstanceMethod("JSONDictionary", +[](VXMethod* self) { return self->jsonDictionary(); });
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](VXMethod* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  c->addInstanceMethod("initWithMethodUniqueIdentifier:", +[](VXMethod* self, std::string identifier) {
    return self->initWithMethodUniqueIdentifier(identifier);
  });
  for (bool factory : {false, true})
    for (bool withTargetProperty : {false, true})
      for (int argumentsForm : {0, 1, 2})
        for (bool withReturn : {false, true}) addMethodConstructor(c, factory, withTargetProperty, argumentsForm, withReturn);
}

void registerFunctionParameter() {
  using P = VXFunctionParameter;
  ObjCClass* c = P::staticClass();
  adoptArchiveProtocols(c);
  c->addInstanceMethod("initWithIndex:", &P::initWithIndex);
  c->addInstanceMethod("parameterIndex", &P::parameterIndex);
  c->addInstanceMethod("JSONDictionary", +[](P* self) { return self->jsonDictionary(); });
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](P* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  c->addClassMethod("functionParameterForSelf", +[] { return P::forSelf(); });
  c->addClassMethod("functionParameterWithIndex:", +[](NSInteger index) { return P::functionParameterWithIndex(index); });
  c->addClassMethod("VXFunctionParameterSelf", +[] { return P::VXFunctionParameterSelf; });
  c->addClassMethod("method_returnValueOfFunctionParameter", +[] { return P::method_returnValueOfFunctionParameter(); });
  c->addClassMethod("returnValueOf:", +[](id value) { return P::returnValueOf(value); });
  AvailableMethodsProtocol::adopt(c, [](ObjCClass*) { return P::availableMethods(); });
}

void registerSelectParameterTypeDTO() {
  using D = SelectParameterTypeDTO;
  ObjCClass* c = D::staticClass();
  c->addProtocol(objc::protocol("NSCopying"));
  c->addProperty("typeClass", +[](D* self) { return classObject(self->typeClass()); },
                 +[](D* self, id cls) { self->setTypeClass(classArgument(cls)); });
  c->addProperty("vxObjectUniqueIdentifier", +[](D* self) { return textObject(self->vxObjectUniqueIdentifier()); },
                 +[](D* self, Text uniqueId) { self->setVxObjectUniqueIdentifier(optionalText(uniqueId)); });
  c->addProperty("isArray",
                 +[](D* self) -> id { return self->isArray() ? NSNumber::numberWithBool(*self->isArray()) : nullptr; },
                 +[](D* self, Ref<NSNumber> isArray) {
                   self->setIsArray(isArray ? std::optional<bool>(isArray->boolValue()) : std::nullopt);
                 });
  c->addInstanceMethod("initWithTypeClass:vxObjectUniqueIdentifier:isArray:",
                       +[](D* self, id cls, Text uniqueId, Ref<NSNumber> isArray) {
                         return self->initWithTypeClass(classArgument(cls), optionalText(uniqueId),
                                                        isArray ? std::optional<bool>(isArray->boolValue()) : std::nullopt);
                       });
  c->addInstanceMethod("initWithMethodArg:", &D::initWithMethodArg);
  c->addInstanceMethod("initWithVariable:", &D::initWithVariable);
  c->addInstanceMethod("ready", &D::ready);
  c->addInstanceMethod("copyWithZone:", +[](D* self, id) { return self->copy(); });
}

/// The number initialisers answer a new number of the class holding the
/// value unchanged (the receiver, made without a value, is dropped).
template <class N, class V> void addNumberInitialiser(const char* selector) {
  N::staticClass()->addInstanceMethod(selector, +[](N*, V value) { return std::make_shared<N>(Slot(value)); });
}

template <class N> void addNumberInitialisers() {
  addNumberInitialiser<N, signed char>("initWithChar:");
  addNumberInitialiser<N, unsigned char>("initWithUnsignedChar:");
  addNumberInitialiser<N, short>("initWithShort:");
  addNumberInitialiser<N, unsigned short>("initWithUnsignedShort:");
  addNumberInitialiser<N, int>("initWithInt:");
  addNumberInitialiser<N, unsigned int>("initWithUnsignedInt:");
  addNumberInitialiser<N, long long>("initWithLongLong:");
  addNumberInitialiser<N, unsigned long long>("initWithUnsignedLongLong:");
  addNumberInitialiser<N, float>("initWithFloat:");
  addNumberInitialiser<N, double>("initWithDouble:");
  addNumberInitialiser<N, bool>("initWithBool:");
  addNumberInitialiser<N, NSInteger>("initWithInteger:");
  addNumberInitialiser<N, NSUInteger>("initWithUnsignedInteger:");
}

void registerNumbers() {
  using Ops = NSNumberVXFCore;
  addNumberInitialisers<IntNumber>();
  addNumberInitialisers<BooleanNumber>();

  ObjCClass* number = NSNumber::staticClass();
  // The two platform methods the described methods name, where the
  // platform registers none.
  if (!number->instanceMethod("stringValue"))
    number->addInstanceMethod("stringValue", +[](NSNumber* self) { return self->stringValue(); });
  if (!number->instanceMethod("integerValue"))
    number->addInstanceMethod("integerValue", +[](NSNumber* self) { return self->integerValue(); });
  number->addInstanceMethod("binaryOperationWithSecondNum:operation:",
                            +[](NSNumber* self, Ref<NSNumber> second, std::string operation) {
                              return Ops::binaryOperation(*self, second, operation);
                            });
  number->addInstanceMethod("unaryOperation:",
                            +[](NSNumber* self, std::string operation) { return Ops::unaryOperation(*self, operation); });
  number->addInstanceMethod("roundToDecimal:",
                            +[](NSNumber* self, NSInteger places) { return Ops::roundToDecimal(*self, places); });
  number->addInstanceMethod("numberCheckWithOperation:",
                            +[](NSNumber* self, std::string operation) { return Ops::numberCheck(*self, operation); });
  number->addInstanceMethod("roundNumberWithOperation:",
                            +[](NSNumber* self, std::string operation) { return Ops::roundNumber(*self, operation); });
  number->addInstanceMethod("stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:",
                            +[](NSNumber* self, NSInteger minimum, NSInteger maximum) {
                              return Ops::stringFromNumber(*self, minimum, maximum);
                            });
  number->addInstanceMethod("stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:decimalSeparator:",
                            +[](NSNumber* self, NSInteger minimum, NSInteger maximum, std::string separator) {
                              return Ops::stringFromNumber(*self, minimum, maximum, separator);
                            });
  number->addClassMethod("numberListOperationWithListOfNums:operation:", +[](Ref<NSArray> list, std::string operation) {
    return Ops::numberListOperation(list, operation);
  });
  number->addClassMethod("remainderOfNumber1:number2:",
                         +[](Ref<NSNumber> first, Ref<NSNumber> second) { return Ops::remainderOf(first, second); });
  number->addClassMethod("randomNumberFrom:to:",
                         +[](Ref<NSNumber> from, Ref<NSNumber> to) { return Ops::randomNumber(from, to); });
  AvailableMethodsProtocol::adopt(number, &Ops::availableMethods);

  ObjCClass* boolean = BooleanNumber::staticClass();
  boolean->addClassMethod("boolCompareWithFirstObject:secondObject:compareOperation:",
                          +[](id first, id second, std::string operation) {
                            return BooleanNumber::boolCompare(std::move(first), std::move(second), operation);
                          });
  boolean->addClassMethod("boolLogicOperationWithFirstBool:secondBool:logicOperation:",
                          +[](Ref<NSNumber> first, Ref<NSNumber> second, std::string operation) {
                            return BooleanNumber::boolLogicOperation(first, second, operation);
                          });
  boolean->addClassMethod("boolNotWithBool:", +[](Ref<NSNumber> value) { return BooleanNumber::boolNot(value); });
  boolean->addClassMethod("boolConstantWithConstant:",
                          +[](std::string constant) { return BooleanNumber::boolConstant(constant); });
  boolean->addClassMethod("boolIsNullWithObj:", +[](id object) { return BooleanNumber::boolIsNull(object); });
}

}  // namespace

void registerVXFCoreMethodDescriptors() {
  static const bool done = [] {
    registerMethodArgument();
    registerMethod();
    registerFunctionParameter();
    registerSelectParameterTypeDTO();
    registerNumbers();
    objc::registerClasses<VXMethodArgument, VXMethod, VXFunctionParameter, SelectParameterTypeDTO, IntNumber,
                          BooleanNumber>();
    return true;
  }();
  (void)done;
}
