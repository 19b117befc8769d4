/*
 * Adds runtime properties and methods to SelectParameterTypeDTO, IntNumber, BooleanNumber and
 * NSNumber, each forwarding to a C++ member. At the boundary, runtime values (texts, NSNumber
 * objects, class objects, nil) are converted to and from the C++ optionals and strings those
 * members take. Each lambda is prefixed with unary `+`, which turns a capture-free lambda into the
 * plain function pointer the runtime stores. `registerVXFCoreMethodDescriptors` runs the setup
 * once: it adds every member first and only then registers the three classes with the runtime.
 */
#include "Models/Invocations/MethodDescriptorsRegistration.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSString.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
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

using ClassObjects::classArgument;
using ClassObjects::classObject;

// An absent text crosses to the runtime as nil, not as an empty string, so an unset value and an
// empty one stay distinct.
id textObject(const std::optional<std::string>& text) {
  return text ? NSString::stringWithUTF8String(*text) : nullptr;
}

// Does the reverse of `textObject`. Nil becomes `std::nullopt`; any other text is copied out as
// UTF-8 into a `std::string`.
std::optional<std::string> optionalText(const Text& text) {
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

// Each property is a pair of a getter and a setter. Each converts its value in the same way as the
// matching initialiser argument below.
void registerSelectParameterTypeDTO() {
  using D = SelectParameterTypeDTO;
  ObjCClass* c = D::staticClass();
  // Adopting NSCopying goes with the `copyWithZone:` method added at the end of this function.
  c->addProtocol(objc::protocol("NSCopying"));
  // The class crosses through the ClassObjects helpers in both directions.
  c->addProperty("typeClass", +[](D* self) { return classObject(self->typeClass()); },
                 +[](D* self, id cls) { self->setTypeClass(classArgument(cls)); });
  c->addProperty("vxObjectUniqueIdentifier", +[](D* self) { return textObject(self->vxObjectUniqueIdentifier()); },
                 +[](D* self, Text uniqueId) { self->setVxObjectUniqueIdentifier(optionalText(uniqueId)); });
  // An unset flag reads as nil. A set flag reads as an NSNumber holding a bool: false gives an
  // NSNumber holding NO, not nil.
  c->addProperty("isArray",
                 +[](D* self) -> id { return self->isArray() ? NSNumber::numberWithBool(*self->isArray()) : nullptr; },
                 +[](D* self, Ref<NSNumber> isArray) {
                   // Nil clears the flag to `nullopt`; it does not mean false.
                   self->setIsArray(isArray ? std::optional<bool>(isArray->boolValue()) : std::nullopt);
                 });
  // Takes the same three conversions as the properties: class object, optional text and optional
  // bool.
  c->addInstanceMethod("initWithTypeClass:vxObjectUniqueIdentifier:isArray:",
                       +[](D* self, id cls, Text uniqueId, Ref<NSNumber> isArray) {
                         return self->initWithTypeClass(classArgument(cls), optionalText(uniqueId),
                                                        isArray ? std::optional<bool>(isArray->boolValue()) : std::nullopt);
                       });
  // These three members take and answer runtime values as they are, so they are bound directly.
  c->addInstanceMethod("initWithMethodArg:", &D::initWithMethodArg);
  c->addInstanceMethod("initWithVariable:", &D::initWithVariable);
  c->addInstanceMethod("ready", &D::ready);
  // The zone argument is ignored; the copy comes from the C++ `copy()`.
  c->addInstanceMethod("copyWithZone:", +[](D* self, id) { return self->copy(); });
}

/// The number initialisers answer a new number of the class holding the
/// value unchanged (the receiver, made without a value, is dropped).
template <class N, class V> void addNumberInitialiser(const char* selector) {
  // `V` is the C type named by the selector, so the runtime converts the argument to it before the
  // call. For example, `initWithInt:` with 5 sent to an IntNumber answers a new IntNumber holding
  // the int 5.
  N::staticClass()->addInstanceMethod(selector, +[](N*, V value) { return std::make_shared<N>(Slot(value)); });
}

// Adds 13 initialisers, one for each NSNumber initialiser type. IntNumber and BooleanNumber get
// the same set.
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

// Both number subclasses get the initialisers. NSNumber gets the arithmetic and formatting
// operations, all forwarded to NSNumberVXFCore. BooleanNumber gets the comparison and logic class
// methods.
void registerNumbers() {
  using Ops = NSNumberVXFCore;
  addNumberInitialisers<IntNumber>();
  addNumberInitialisers<BooleanNumber>();

  ObjCClass* number = NSNumber::staticClass();
  // The two platform methods the described methods name, where the
  // platform registers none.
  if (!number->instanceMethod("stringValue"))
    number->addInstanceMethod("stringValue", +[](NSNumber* self) { return self->stringValue(); });
  // Checking first leaves a platform-provided method in place.
  if (!number->instanceMethod("integerValue"))
    number->addInstanceMethod("integerValue", +[](NSNumber* self) { return self->integerValue(); });
  // The operation arrives as a `std::string`; only NSNumberVXFCore interprets it. The receiver is
  // passed by reference, while the second number is a `Ref` and may be nil.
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
  // Without a separator, the three-argument overload of `stringFromNumber` is used. The selector
  // below passes an explicit separator.
  number->addInstanceMethod("stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:",
                            +[](NSNumber* self, NSInteger minimum, NSInteger maximum) {
                              return Ops::stringFromNumber(*self, minimum, maximum);
                            });
  number->addInstanceMethod("stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:decimalSeparator:",
                            +[](NSNumber* self, NSInteger minimum, NSInteger maximum, std::string separator) {
                              return Ops::stringFromNumber(*self, minimum, maximum, separator);
                            });
  // Class methods take no receiver, so their lambdas start with the first argument.
  number->addClassMethod("numberListOperationWithListOfNums:operation:", +[](Ref<NSArray> list, std::string operation) {
    return Ops::numberListOperation(list, operation);
  });
  number->addClassMethod("remainderOfNumber1:number2:",
                         +[](Ref<NSNumber> first, Ref<NSNumber> second) { return Ops::remainderOf(first, second); });
  number->addClassMethod("randomNumberFrom:to:",
                         +[](Ref<NSNumber> from, Ref<NSNumber> to) { return Ops::randomNumber(from, to); });
  // Lets NSNumber answer the list of methods it offers, taken from
  // `NSNumberVXFCore::availableMethods`.
  AvailableMethodsProtocol::adopt(number, &Ops::availableMethods);

  // The comparison and logic operations are class methods on BooleanNumber, not on NSNumber.
  ObjCClass* boolean = BooleanNumber::staticClass();
  // The objects are taken as plain `id`, so values that are not numbers can reach the comparison.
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
  // The object is passed as it comes, so a nil argument reaches `boolIsNull`.
  boolean->addClassMethod("boolIsNullWithObj:", +[](id object) { return BooleanNumber::boolIsNull(object); });
}

}  // namespace

// The static local's initialiser runs exactly once, even with concurrent callers. Every later call
// only reads `done`, which is what makes this function idempotent.
void registerVXFCoreMethodDescriptors() {
  static const bool done = [] {
    registerSelectParameterTypeDTO();
    registerNumbers();
    // The classes are registered after every member above has been added.
    objc::registerClasses<SelectParameterTypeDTO, IntNumber, BooleanNumber>();
    return true;
  }();
  (void)done;
}
