/*
 * Exercises the message-sending runtime by registering member functions and lambdas as selectors
 * on classes, reading their type encodings back through method signatures, and calling them
 * through NSInvocation, objc::send and objc::msgSend. RTFixture is registered once and is shared
 * by most tests; it supplies one method per scalar encoding, plus structure, object, block, class
 * and property methods. Other small classes start bare, so each test can add, replace and inherit
 * methods on them and check that lookups and kept invocations follow the change. Further tests
 * cover key-value coding and observation, protocols added after registration, lookup caches shared
 * between threads, and when invocations release the objects held in their argument slots.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSValue.h"

#include <atomic>
#include <thread>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/KeyValueObserving.h"
#include "Platform/Runtime/NSInvocation.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace RuntimeTests {

namespace {

// A fixture class with one method per encoding letter.
class RTFixture : public NSObject {
  VX_OBJECT(RTFixture, NSObject)
 public:
  // Read and written through the "count" property (getCount/setCount), raised by bump, and read by
  // the "shout" method added in the category test.
  int count = 0;
  std::string name;
  // Every scalar method returns a value that differs from its input, so a call that never reached
  // the method cannot pass the test with the input echoed back.
  bool flag(bool b) { return !b; }
  signed char ch(signed char c) { return static_cast<signed char>(c + 1); }
  unsigned char uch(unsigned char c) { return static_cast<unsigned char>(c + 1); }
  short sh(short v) { return static_cast<short>(v * 2); }
  unsigned short ush(unsigned short v) { return static_cast<unsigned short>(v * 2); }
  int in(int v) { return v * 2; }
  unsigned int uin(unsigned int v) { return v * 2; }
  long lo(long v) { return v * 2; }
  unsigned long ulo(unsigned long v) { return v * 2; }
  long long ll(long long v) { return v * 2; }
  unsigned long long ull(unsigned long long v) { return v * 2; }
  // fl and db halve their argument instead of doubling it. Their inputs of 3.0 and 5.0 therefore
  // give 1.5 and 2.5, which are exact in binary floating point.
  float fl(float v) { return v / 2; }
  double db(double v) { return v / 2; }
  // Only the origin moves and the size is kept: the rect {1, 2, 3, 4} moved by {10, 20} gives {11,
  // 22, 3, 4}.
  CGRect moved(CGRect r, CGPoint by) {
    return CGRectMake(r.origin.x + by.x, r.origin.y + by.y, r.size.width, r.size.height);
  }
  CGSize doubled(CGSize s) { return CGSizeMake(s.width * 2, s.height * 2); }
  void bump() { ++count; }
  // Prefixes "hi " to the argument's UTF-8 text, so "you" becomes "hi you".
  Ref<NSString> greet(Ref<NSString> who) { return NSString::stringWithUTF8String("hi " + who->UTF8String()); }
  int getCount() const { return count; }
  void setCount(int c) { count = c; }
};

// Declares nothing of its own, so every instance method it answers must be found through
// RTFixture's table.
class RTSubFixture : public RTFixture {
  VX_OBJECT(RTSubFixture, RTFixture)
};

// The static local is initialised by the lambda at most once per process, even though every test
// that needs the fixture calls this first. Registration therefore does not depend on the order in
// which the tests run.
void registerFixture() {
  static bool done = [] {
    ObjCClass* c = RTFixture::staticClass();
    c->addInstanceMethod("flag:", &RTFixture::flag);
    c->addInstanceMethod("ch:", &RTFixture::ch);
    c->addInstanceMethod("uch:", &RTFixture::uch);
    c->addInstanceMethod("sh:", &RTFixture::sh);
    c->addInstanceMethod("ush:", &RTFixture::ush);
    c->addInstanceMethod("in:", &RTFixture::in);
    c->addInstanceMethod("uin:", &RTFixture::uin);
    c->addInstanceMethod("lo:", &RTFixture::lo);
    c->addInstanceMethod("ulo:", &RTFixture::ulo);
    c->addInstanceMethod("ll:", &RTFixture::ll);
    c->addInstanceMethod("ull:", &RTFixture::ull);
    c->addInstanceMethod("fl:", &RTFixture::fl);
    c->addInstanceMethod("db:", &RTFixture::db);
    c->addInstanceMethod("moved:by:", &RTFixture::moved);
    c->addInstanceMethod("doubled:", &RTFixture::doubled);
    c->addInstanceMethod("bump", &RTFixture::bump);
    c->addInstanceMethod("greet:", &RTFixture::greet);
    // Binds the key "count" to the getter and setter. valueForKey, setValueForKey and the
    // observers in the key-value test go through this binding.
    c->addProperty("count", &RTFixture::getCount, &RTFixture::setCount);
    // The lambda takes the receiver explicitly as its first parameter. That parameter becomes the
    // "@:" part of the encoding, and the block and int become "@?i", as the block test checks.
    c->addInstanceMethod(
        "callBlock:with:", +[](RTFixture*, Ref<NSBlock> block, int v) { return (*block)(v).as<int>(); });
    // A class method takes no receiver parameter and is answered by the class object, not by
    // instances.
    c->addClassMethod(
        "make", +[]() -> Ref<RTFixture> { return std::make_shared<RTFixture>(); });
    // After this call, objc::classNamed("RTFixture") finds the class, as the class-lookup test
    // checks.
    objc::registerClasses<RTFixture, RTSubFixture>();
    return true;
  }();
  (void)done;
}

// One row of the encoding table: a selector, the slot passed as its only argument, and the slot it
// must return.
struct EncodingCase {
  const char* selector;
  Slot argument;
  Slot expected;
};

TEST(Runtime, InvocationCoversEveryEncodingLetter) {
  registerFixture();
  auto target = std::make_shared<RTSubFixture>();  // inherited methods too
  // Some values sit at the edge of their type's range. 254 + 1 reaches 255, the top of unsigned
  // char. 1 << 40 does not fit in 32 bits. 1 << 62 doubled gives 1 << 63, which is only
  // representable as unsigned long long.
  const EncodingCase cases[] = {
      {"flag:", Slot(true), Slot(false)},
      {"ch:", Slot(static_cast<signed char>('a')), Slot(static_cast<signed char>('b'))},
      {"uch:", Slot(static_cast<unsigned char>(254)), Slot(static_cast<unsigned char>(255))},
      {"sh:", Slot(static_cast<short>(-4)), Slot(static_cast<short>(-8))},
      {"ush:", Slot(static_cast<unsigned short>(4)), Slot(static_cast<unsigned short>(8))},
      {"in:", Slot(21), Slot(42)},
      {"uin:", Slot(21u), Slot(42u)},
      {"lo:", Slot(21l), Slot(42l)},
      {"ulo:", Slot(21ul), Slot(42ul)},
      {"ll:", Slot(1ll << 40), Slot(1ll << 41)},
      {"ull:", Slot(1ull << 62), Slot(1ull << 63)},
      {"fl:", Slot(3.0f), Slot(1.5f)},
      {"db:", Slot(5.0), Slot(2.5)},
  };
  for (const auto& c : cases) {
    // Tags any failure inside the loop with the selector, so a failing row can be identified.
    SCOPED_TRACE(c.selector);
    auto signature = target->methodSignatureForSelector(c.selector);
    ASSERT_TRUE(signature);
    // Index 2 is the first explicit argument. Indices 0 and 1 are the receiver and the selector,
    // the "@:" that follows the return type in every encoding here.
    EXPECT_EQ(signature->getArgumentTypeAtIndex(2), encodingText(c.argument.type()));
    auto invocation = NSInvocation::invocationWithMethodSignature(signature);
    invocation->setSelector(c.selector);
    invocation->setTarget(target);
    invocation->setArgument(c.argument, 2);
    invocation->invoke();
    const Slot& result = invocation->getReturnValue();
    // Compares the type code and the printed form, so one check serves every scalar type in the
    // table.
    EXPECT_EQ(result.type(), c.expected.type());
    EXPECT_EQ(result.description(), c.expected.description());
    // The boxed result keeps its kind.
    auto boxed = cast<NSNumber>(result.boxed());
    ASSERT_TRUE(boxed);
    // The NSNumber made by boxing keeps the exact scalar kind; it is not widened to a common
    // numeric type.
    EXPECT_EQ(boxed->kind(), c.expected.type());
  }
}

TEST(Runtime, DrawingStructuresCrossAsThemselvesAndBoxAsValues) {
  registerFixture();
  auto target = std::make_shared<RTFixture>();
  auto signature = target->methodSignatureForSelector("moved:by:");
  ASSERT_TRUE(signature);
  // The return type comes first, then "@:" for the receiver and selector, then the rect and point
  // arguments. Each structure is spelled out field by field down to its doubles.
  EXPECT_EQ(signature->typeEncoding(),
            "{CGRect={CGPoint=dd}{CGSize=dd}}@:{CGRect={CGPoint=dd}{CGSize=dd}}{CGPoint=dd}");
  // Parsing the generated text must yield an equal encoding, so signatures survive a round trip
  // through their text.
  auto parsed = NSMethodSignature::signatureWithObjCTypes(signature->typeEncoding());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->typeEncoding(), signature->typeEncoding());
  // A CGRect whose fields do not match the rect layout is refused, and the parser returns no
  // signature.
  EXPECT_FALSE(NSMethodSignature::signatureWithObjCTypes("v@:{CGRect=dd}"));

  const Slot arguments[] = {Slot(CGRectMake(1, 2, 3, 4)), Slot(CGPointMake(10, 20))};
  // msgSend takes its arguments as a span of slots, in selector order.
  Slot result = objc::msgSend(target, "moved:by:", arguments);
  EXPECT_EQ(result.as<CGRect>(), CGRectMake(11, 22, 3, 4));
  auto boxed = cast<NSValue>(result.boxed());
  ASSERT_TRUE(boxed);
  EXPECT_EQ(boxed->description(), "NSRect: {{11, 22}, {3, 4}}");
  EXPECT_EQ(result.description(), "NSRect: {{11, 22}, {3, 4}}");

  // What the interpreter passes: boxed values of the right structure, or
  // none for the zero value; anything else is refused.
  EXPECT_EQ(Slot::unboxed(TypeCode::Size, NSValue::valueWithCGSize(CGSizeMake(2, 3))).as<CGSize>(), CGSizeMake(2, 3));
  // Passing no object unboxes to the zero rect instead of failing.
  EXPECT_EQ(Slot::unboxed(TypeCode::Rect, nullptr).as<CGRect>(), CGRectZero);
  // A boxed size offered where a rect is expected is refused, even though both are boxed NSValues.
  EXPECT_THROW(Slot::unboxed(TypeCode::Rect, NSValue::valueWithCGSize(CGSizeMake(2, 3))), NSException);
  EXPECT_THROW(Slot::unboxed(TypeCode::Size, NSNumber::numberWithDouble(2)), NSException);
  // Reading a slot as a structure of another type also throws.
  EXPECT_THROW(Slot(CGSizeMake(1, 1)).as<CGRect>(), NSException);
  EXPECT_EQ(objc::send<CGSize>(target, "doubled:", CGSizeMake(2, 3)), CGSizeMake(4, 6));
  // Equal numbers in different structures make unequal values, because the structure type is part
  // of equality.
  EXPECT_FALSE(NSValue::valueWithCGSize(CGSizeMake(1, 2))->isEqual(NSValue::valueWithCGPoint(CGPointMake(1, 2)).get()));
  EXPECT_EQ(NSValue::valueWithCGPoint(CGPointMake(1, 2))->description(), "NSPoint: {1, 2}");

  // A map coordinate is such a structure too.
  const CLLocationCoordinate2D berlin{52.5, 13.4};
  // The return type is a coordinate structure and there are no arguments, leaving only the
  // receiver and selector.
  auto coordinate = NSMethodSignature::signatureWithObjCTypes("{CLLocationCoordinate2D=dd}@:");
  ASSERT_TRUE(coordinate);
  // Index 0 is the receiver, which is always an object.
  EXPECT_EQ(coordinate->getArgumentTypeAtIndex(0), encodingText(TypeCode::Object));
  EXPECT_EQ(coordinate->methodReturnType(), encodingText(TypeCode::LocationCoordinate));
  auto boxedCoordinate = cast<NSValue>(Slot(berlin).boxed());
  ASSERT_TRUE(boxedCoordinate);
  EXPECT_EQ(boxedCoordinate->description(), "CLLocationCoordinate2D: {52.5, 13.4}");
  EXPECT_TRUE(boxedCoordinate->isEqual(NSValue::valueWithMKCoordinate(berlin).get()));
  // A point holding the same two doubles is not equal to the boxed coordinate.
  EXPECT_FALSE(boxedCoordinate->isEqual(NSValue::valueWithCGPoint(CGPointMake(52.5, 13.4)).get()));
  EXPECT_EQ(Slot::unboxed(TypeCode::LocationCoordinate, boxedCoordinate).as<CLLocationCoordinate2D>(), berlin);
  EXPECT_THROW(Slot::unboxed(TypeCode::LocationCoordinate, NSValue::valueWithCGPoint(CGPointMake(1, 2))), NSException);
}

TEST(Runtime, VoidAndObjectMethods) {
  registerFixture();
  auto target = std::make_shared<RTFixture>();
  auto signature = target->methodSignatureForSelector("bump");
  // "v" is the void return; the method takes nothing besides the receiver and selector.
  EXPECT_EQ(signature->typeEncoding(), "v@:");
  auto invocation = NSInvocation::invocationWithMethodSignature(signature);
  invocation->setSelector("bump");
  // Sets the target and invokes it in one step; the invocation had no target before this call.
  invocation->invokeWithTarget(target);
  EXPECT_EQ(target->count, 1);
  // A void method leaves a void slot as its return value, not a zero.
  EXPECT_TRUE(invocation->getReturnValue().isVoid());

  EXPECT_EQ(target->methodSignatureForSelector("greet:")->typeEncoding(), "@@:@");
  auto text = objc::send<Ref<NSString>>(target, "greet:", NSString::stringWithUTF8String("you"));
  EXPECT_EQ(text->UTF8String(), "hi you");
}

TEST(Runtime, WrongArgumentsAreRefusedCleanly) {
  registerFixture();
  auto target = std::make_shared<RTFixture>();
  // An object of the wrong class.
  try {
    // An NSNumber where an NSString is expected raises NSInvalidArgumentException. Its reason
    // names both the expected class and the class that was given.
    objc::send(target, "greet:", NSNumber::numberWithInt(3));
    FAIL() << "no exception";
  } catch (const NSException& e) {
    EXPECT_EQ(e.name(), "NSInvalidArgumentException");
    EXPECT_NE(e.reason().find("must be a NSString, not a NSNumber"), std::string::npos) << e.reason();
  }
  // A slot of the wrong type, in an invocation and in a send.
  auto invocation = NSInvocation::invocationWithMethodSignature(target->methodSignatureForSelector("in:"));
  EXPECT_THROW(invocation->setArgument(Slot(1.5), 2), NSException);
  // in: takes a single argument at index 2, so index 3 is out of range.
  EXPECT_THROW(invocation->setArgument(Slot(1), 3), NSException);
  EXPECT_THROW(objc::send(target, "in:", 1.5), NSException);
  // A send with too few arguments is refused rather than filled with zeros.
  EXPECT_THROW(objc::send(target, "in:"), NSException);
  // An unknown selector.
  EXPECT_THROW(objc::send(target, "nothing"), NSException);
  // respondsToSelector answers from the same tables that send uses.
  EXPECT_FALSE(target->respondsToSelector("nothing"));
  EXPECT_TRUE(target->respondsToSelector("in:"));
  // No target: nothing happens, the result is zero.
  invocation->setSelector("in:");
  // No setTarget was called on this invocation.
  invocation->invoke();
  EXPECT_EQ(invocation->getReturnValue().as<int>(), 0);
}

// Classes whose methods change while an invocation that reached them is kept.
class RTLookupBase : public NSObject {
  VX_OBJECT(RTLookupBase, NSObject)
};
class RTLookupSub : public RTLookupBase {
  VX_OBJECT(RTLookupSub, RTLookupBase)
};

// A kept invocation looks its method up again on each invoke, so a replaced or newly overriding
// method is reached without readying the invocation again.
TEST(Runtime, AKeptInvocationReachesTheMethodOfItsCurrentTargetAfterMethodsChange) {
  ObjCClass* base = RTLookupBase::staticClass();
  base->addInstanceMethod(
      "answer", +[](RTLookupBase*) { return 1; });
  auto baseObject = std::make_shared<RTLookupBase>();
  auto subObject = std::make_shared<RTLookupSub>();

  NSInvocation invocation;
  ASSERT_TRUE(invocation.initWithTarget(baseObject, "answer"));
  // "i@:" is an int return with no explicit arguments.
  EXPECT_EQ(invocation.methodSignature()->typeEncoding(), "i@:");
  invocation.invoke();
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 1);
  // The method is replaced after a first call.
  base->addInstanceMethod(
      "answer", +[](RTLookupBase*) { return 2; });
  invocation.invoke();
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 2);
  // A target of a subclass first inherits it, then reaches its own override.
  invocation.invokeWithTarget(subObject);
  // Before RTLookupSub has its own "answer", it inherits the base method, which returns 2.
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 2);
  RTLookupSub::staticClass()->addInstanceMethod(
      "answer", +[](RTLookupSub*) { return 3; });
  invocation.invoke();
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 3);
  invocation.invokeWithTarget(baseObject);
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 2);
  // Another selector is looked up afresh.
  base->addInstanceMethod(
      "other", +[](RTLookupBase*) { return 4; });
  invocation.setSelector("other");
  invocation.invoke();
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 4);

  // A message the target does not answer readies nothing.
  EXPECT_FALSE(invocation.initWithTarget(subObject, "nothing"));
  EXPECT_FALSE(invocation.initWithTarget(nullptr, "answer"));
  EXPECT_EQ(invocation.target(), baseObject);
  EXPECT_EQ(invocation.selector(), "other");
  // A class object answers its class methods, not its instances' methods.
  base->addClassMethod(
      "answer", +[]() { return 5; });
  // base->self() is the class object. It answers the class method "answer" (5), not the instance
  // method of the same name.
  ASSERT_TRUE(invocation.initWithTarget(base->self(), "answer"));
  invocation.invoke();
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 5);
  // "other" is only an instance method, so the class object of a subclass does not answer it.
  EXPECT_FALSE(invocation.initWithTarget(RTLookupSub::staticClass()->self(), "other"));
}

TEST(Runtime, ObjectArgumentsAndReceiversAreCheckedAlongTheClassChain) {
  ObjCClass* base = RTLookupBase::staticClass();
  base->addInstanceMethod(
      "isSub:", +[](RTLookupBase*, Ref<RTLookupBase> other) {
        // A null argument is accepted and gives false.
        return other && other->isKindOfClass(RTLookupSub::staticClass());
      });
  auto baseObject = std::make_shared<RTLookupBase>();
  EXPECT_TRUE(objc::send<bool>(baseObject, "isSub:", std::make_shared<RTLookupSub>()));
  // The receiver is a subclass instance, which the inherited method accepts. The argument is a
  // plain base object, so the result is false.
  EXPECT_FALSE(objc::send<bool>(std::make_shared<RTLookupSub>(), "isSub:", baseObject));
  // An argument that is not an RTLookupBase is refused before the lambda runs.
  EXPECT_THROW(objc::send<bool>(baseObject, "isSub:", NSNumber::numberWithInt(1)), NSException);
  // A method reached with a receiver of another class refuses it.
  const MethodEntry* method = base->instanceMethod("isSub:");
  ASSERT_TRUE(method);
  Slot argument{id(baseObject)};
  auto number = NSNumber::numberWithInt(1);
  // Calling the entry's imp directly with an NSNumber receiver still throws, because the receiver
  // is checked against the class as well as the arguments.
  EXPECT_THROW(method->imp(number.get(), std::span<const Slot>(&argument, 1)), NSException);
}

TEST(Runtime, ClassesByNameAndClassMethods) {
  registerFixture();
  ObjCClass* cls = objc::classNamed("RTFixture");
  ASSERT_EQ(cls, RTFixture::staticClass());
  EXPECT_EQ(objc::classNamed("RTNoSuchClass"), nullptr);
  EXPECT_TRUE(RTSubFixture::staticClass()->isSubclassOfClass(cls));
  EXPECT_FALSE(cls->isSubclassOfClass(RTSubFixture::staticClass()));
  // createInstance makes an object of the class it is called on.
  EXPECT_TRUE(cast<RTFixture>(cls->createInstance()));
  // Class methods are sent to the class object, and inherited.
  auto made = objc::send(RTSubFixture::staticClass()->self(), "make");
  EXPECT_TRUE(cast<RTFixture>(made));
  EXPECT_TRUE(RTSubFixture::staticClass()->respondsToSelector("make"));
  // Instances do not respond to class methods.
  EXPECT_FALSE(std::make_shared<RTFixture>()->respondsToSelector("make"));
}

TEST(Runtime, KeyValueCodingAndObserving) {
  registerFixture();
  auto target = std::make_shared<RTFixture>();
  int changes = 0;
  auto observation = KeyValueObserving::observe(target, "count", [&] { ++changes; });
  // The double 7.9 is converted to the int property by truncation, giving 7, and the observer
  // fires once.
  target->setValueForKey(NSNumber::numberWithDouble(7.9), "count");
  EXPECT_EQ(target->count, 7);
  // The boxed value carries the Int kind of the getter's return type, not the Double kind of the
  // value that was set.
  EXPECT_EQ(cast<NSNumber>(target->valueForKey("count"))->kind(), TypeCode::Int);
  EXPECT_EQ(changes, 1);
  // Resetting the observation stops it, so the later set leaves changes at 1.
  observation.reset();
  target->setValueForKey(NSNumber::numberWithInt(1), "count");
  EXPECT_EQ(changes, 1);
  try {
    target->valueForKey("missing");
    FAIL();
  } catch (const NSException& e) { EXPECT_EQ(e.name(), "NSUnknownKeyException"); }
  // A string cannot be converted to the int property and is refused.
  EXPECT_THROW(target->setValueForKey(NSString::stringWithUTF8String("x"), "count"), NSException);
  // Each part of the key path is applied to the result of the part before it. The description of a
  // description string is that same text.
  EXPECT_EQ(target->valueForKeyPath("description.description")->description(), target->description());
}

TEST(Runtime, ObservationEndsWithTheObject) {
  int changes = 0;
  std::unique_ptr<KeyValueObservation> observation;
  {
    auto target = std::make_shared<RTFixture>();
    // The observation is kept in a variable declared outside the block, so it outlives the target.
    observation = KeyValueObserving::observe(target, "count", [&] { ++changes; });
    // Calling didChangeValueForKey directly notifies observers even though no value was set.
    target->didChangeValueForKey("count");
  }
  EXPECT_EQ(changes, 1);
  observation.reset();  // the object is gone; ending the observation is harmless
}

TEST(Runtime, BlocksMadeAtRunTime) {
  registerFixture();
  int calls = 0;
  // make derives the block's signature from the lambda: an int in and an int out.
  auto block = NSBlock::make([&calls](int v) {
    ++calls;
    return v + 100;
  });
  EXPECT_EQ(block->signature()->methodReturnType(), "i");
  auto target = std::make_shared<RTFixture>();
  EXPECT_EQ(target->methodSignatureForSelector("callBlock:with:")->typeEncoding(), "i@:@?i");
  // callBlock:with: passes 5 to the block, which returns 5 + 100 = 105.
  EXPECT_EQ(objc::send<int>(target, "callBlock:with:", block, 5), 105);
  EXPECT_EQ(objc::send<int>(target, "callBlock:with:", block, 6), 106);
  EXPECT_EQ(calls, 2);
  // A double argument does not match the block's int parameter, so the call throws instead of
  // converting.
  EXPECT_THROW((*block)(1.5), NSException);
}

TEST(Runtime, CategoriesAndProtocolsFromAnotherLibrary) {
  registerFixture();
  // A library that does not own the class adds a method and a conformance.
  ObjCProtocol* proto = objc::protocol("RTGreeting");
  ObjCProtocol* child = objc::protocol("RTLoudGreeting");
  // RTLoudGreeting inherits RTGreeting. Adding the child protocol to RTFixture is therefore enough
  // for RTSubFixture to conform to RTGreeting, through both the class chain and the protocol
  // chain.
  child->addInheritedProtocol(proto);
  EXPECT_FALSE(std::make_shared<RTSubFixture>()->conformsToProtocol(proto));
  RTFixture::staticClass()->addInstanceMethod(
      "shout", +[](RTFixture* self) { return self->count + 1000; });
  RTFixture::staticClass()->addProtocol(child);
  auto sub = std::make_shared<RTSubFixture>();
  EXPECT_TRUE(sub->conformsToProtocol(proto));
  EXPECT_EQ(objc::send<int>(sub, "shout"), 1000);
  // objc::protocol creates a protocol on first use, and protocolNamed then finds it by name.
  // protocolNamed returns null for a name that was never created.
  EXPECT_EQ(objc::protocolNamed("RTGreeting"), proto);
  EXPECT_EQ(objc::protocolNamed("RTNone"), nullptr);
}

TEST(Runtime, ErrorKinds) {
  try {
    // fatalError throws BrokenInvariant, carrying the message it was given.
    fatalError("Need to be implemented at subclass");
  } catch (const BrokenInvariant& e) { EXPECT_EQ(e.message(), "Need to be implemented at subclass"); }
  NSException e("SomeName", "some reason");
  EXPECT_EQ(e.name(), "SomeName");
  EXPECT_EQ(e.reason(), "some reason");
}

}  // namespace

// Methods with more arguments than an invocation holds in place, and a
// method whose signature changes after an invocation was readied for it.
class RTSlotsFixture : public NSObject {
  VX_OBJECT(RTSlotsFixture, NSObject)
};

TEST(Runtime, AReadiedInvocationKeepsItsSlotsAndChecksAReplacedMethod) {
  ObjCClass* cls = RTSlotsFixture::staticClass();
  cls->addInstanceMethod(
      "sum:b:c:d:e:",
      +[](RTSlotsFixture*, int a, int b, int c, int d, int e) { return a + 10 * b + 100 * c + 1000 * d + 10000 * e; });
  cls->addInstanceMethod(
      "keep:", +[](RTSlotsFixture*, id) {});
  cls->addInstanceMethod(
      "twice:", +[](RTSlotsFixture*, int a) { return 2 * a; });
  auto target = std::make_shared<RTSlotsFixture>();

  NSInvocation invocation;
  ASSERT_TRUE(invocation.initWithTarget(target, "sum:b:c:d:e:"));
  for (int i = 0; i < 5; ++i) invocation.setArgument(Slot(i + 1), static_cast<size_t>(i) + 2);
  // Five arguments occupy indices 2 to 6, so index 7 is out of range.
  EXPECT_THROW(invocation.setArgument(Slot(6), 7), NSException);
  invocation.invoke();
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 54321);

  // Readied again, the invocation lets go of the objects it held.
  auto held = std::make_shared<NSObject>();
  std::weak_ptr<NSObject> watched = held;
  ASSERT_TRUE(invocation.initWithTarget(target, "keep:"));
  invocation.setArgument(Slot(held), 2);
  // After this, the invocation's slot holds the only reference to the object.
  held = nullptr;
  ASSERT_TRUE(invocation.initWithTarget(target, "twice:"));
  // Readying the invocation for another selector drops the old slots, which frees the object.
  EXPECT_TRUE(watched.expired());
  invocation.setArgument(Slot(21), 2);
  invocation.invoke();
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 42);

  // The method is replaced by one that takes a number of another type: the
  // slots typed for the old one are refused.
  cls->addInstanceMethod(
      "twice:", +[](RTSlotsFixture*, double a) { return 2 * a; });
  try {
    invocation.invoke();
    FAIL() << "no exception";
  } catch (const NSException& e) {
    EXPECT_EQ(e.name(), "NSInvalidArgumentException");
    // The reason names the class, the selector, the argument index and both type letters.
    EXPECT_EQ(e.reason(), "-[RTSlotsFixture twice:]: argument 2 has type i, expected d");
  }
}

namespace {

class RTCacheBase : public NSObject {
  VX_OBJECT(RTCacheBase, NSObject)
};
class RTCacheSub : public RTCacheBase {
  VX_OBJECT(RTCacheSub, RTCacheBase)
};

// Readies an invocation of "probe" through the given cache. It returns -1 if the target is null or
// has no such method; otherwise it returns the int result.
int answerThrough(objc::MethodLookupCache& cache, const id& target) {
  NSInvocation invocation;
  if (!invocation.initWithTarget(target, "probe", cache)) return -1;
  invocation.invoke();
  return invocation.getReturnValue().as<int>();
}

// A lookup cache shared by the messages of one selector never answers from
// before a method change, nor for another class.
TEST(Runtime, ALookupCacheFollowsMethodChangesAndTargetClasses) {
  ObjCClass* base = RTCacheBase::staticClass();
  auto baseObject = std::make_shared<RTCacheBase>();
  auto subObject = std::make_shared<RTCacheSub>();
  objc::MethodLookupCache cache;

  // "probe" exists nowhere yet, so both lookups fail.
  EXPECT_EQ(answerThrough(cache, subObject), -1);
  EXPECT_EQ(answerThrough(cache, nullptr), -1);
  // Added to the superclass after a first lookup on the subclass.
  base->addInstanceMethod(
      "probe", +[](RTCacheBase*) { return 1; });
  // The earlier failed lookup on the subclass does not hide a method added to the superclass
  // afterwards.
  EXPECT_EQ(answerThrough(cache, subObject), 1);
  base->addInstanceMethod(
      "probe", +[](RTCacheBase*) { return 2; });
  EXPECT_EQ(answerThrough(cache, subObject), 2);
  RTCacheSub::staticClass()->addInstanceMethod(
      "probe", +[](RTCacheSub*) { return 3; });
  EXPECT_EQ(answerThrough(cache, subObject), 3);
  // A base object still reaches the base method (2), although the same cache just answered the
  // subclass's override (3).
  EXPECT_EQ(answerThrough(cache, baseObject), 2);
  EXPECT_EQ(answerThrough(cache, subObject), 3);
  // A class object answers from its class methods.
  EXPECT_EQ(answerThrough(cache, base->self()), -1);
  base->addClassMethod(
      "probe", +[]() { return 4; });
  EXPECT_EQ(answerThrough(cache, base->self()), 4);
  // The subclass's class object inherits the class method.
  EXPECT_EQ(answerThrough(cache, RTCacheSub::staticClass()->self()), 4);
  EXPECT_EQ(answerThrough(cache, baseObject), 2);
  // A copy starts empty but answers the same.
  objc::MethodLookupCache copy = cache;
  EXPECT_EQ(answerThrough(copy, subObject), 3);
}

// One cache shared by threads whose targets alternate between two tables:
// every answer is the method of the target's own class.
class RTSharedA : public NSObject {
  VX_OBJECT(RTSharedA, NSObject)
};
class RTSharedB : public NSObject {
  VX_OBJECT(RTSharedB, NSObject)
};

TEST(Runtime, ALookupCacheSharedBetweenThreadsAnswersEachTargetsOwnMethod) {
  RTSharedA::staticClass()->addInstanceMethod(
      "probe", +[](RTSharedA*) { return 1; });
  RTSharedB::staticClass()->addInstanceMethod(
      "probe", +[](RTSharedB*) { return 2; });
  const id targets[] = {std::make_shared<RTSharedA>(), std::make_shared<RTSharedB>()};
  const MethodEntry* expected[] = {RTSharedA::staticClass()->instanceMethod("probe"),
                                   RTSharedB::staticClass()->instanceMethod("probe")};
  objc::MethodLookupCache cache;
  // Counts every mismatch from every thread. It is atomic because all four threads update it.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < 20000; ++i) {
        // Each thread alternates between the two targets, and the offset t keeps the threads out
        // of step. The shared cache therefore keeps seeing both classes at once.
        size_t which = (i + t) % 2;
        // lookUp returns the method entry itself, which is compared by pointer with the entry each
        // class registered.
        if (cache.lookUp(*targets[which], "probe") != expected[which]) ++wrong;
        try {
          if (answerThrough(cache, targets[which]) != static_cast<int>(which) + 1) ++wrong;
        } catch (const NSException&) {  // the method of the other class refused the receiver
          ++wrong;
        }
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// An invocation refers to the selector and signature of the method entry it
// was readied from; they stay readable while the tables grow and the method
// is replaced, and the replacement keeps the method's place.
class RTStableFixture : public NSObject {
  VX_OBJECT(RTStableFixture, NSObject)
};

TEST(Runtime, AReadiedInvocationOutlivesChangesOfTheMethodTables) {
  ObjCClass* cls = RTStableFixture::staticClass();
  cls->addInstanceMethod(
      "plus:", +[](RTStableFixture*, int a) { return a; });
  auto target = std::make_shared<RTStableFixture>();
  NSInvocation invocation;
  ASSERT_TRUE(invocation.initWithTarget(target, "plus:"));
  // These references point into the invocation. They must stay readable after 100 methods are
  // added and "plus:" is replaced.
  const std::string& selector = invocation.selector();
  const Ref<NSMethodSignature>& signature = invocation.methodSignature();
  for (int i = 0; i < 100; ++i)
    cls->addInstanceMethod(
        "filler" + std::to_string(i), +[](RTStableFixture*) {});
  cls->addInstanceMethod(
      "plus:", +[](RTStableFixture*, int a) { return a + 1; });
  EXPECT_EQ(selector, "plus:");
  EXPECT_EQ(signature->typeEncoding(), "i@:i");
  invocation.setArgument(Slot(41), 2);
  // The replacement returns a + 1 and is reached, so 41 gives 42.
  invocation.invoke();
  EXPECT_EQ(invocation.getReturnValue().as<int>(), 42);
  auto selectors = cls->ownInstanceSelectors();
  // 101 selectors are "plus:" and the 100 fillers. Replacing "plus:" kept it first instead of
  // moving it to the end.
  ASSERT_EQ(selectors.size(), 101u);
  EXPECT_EQ(selectors.front(), "plus:");
  EXPECT_EQ(selectors.back(), "filler99");

  // Slots in place and on the heap, in turn, let go of what they held.
  cls->addInstanceMethod(
      "keep:", +[](RTStableFixture*, id) {});
  cls->addInstanceMethod(
      "five:b:c:d:e:", +[](RTStableFixture*, id, id, id, id, id) {});
  std::weak_ptr<NSObject> watched;
  // "five:b:c:d:e:" uses the heap slots and "keep:" the in-place ones, and the loop returns to the
  // in-place case after the heap one.
  for (const char* readied : {"keep:", "five:b:c:d:e:", "keep:"}) {
    auto held = std::make_shared<NSObject>();
    watched = held;
    ASSERT_TRUE(invocation.initWithTarget(target, readied));
    invocation.setArgument(Slot(held), 2);
    held = nullptr;
    invocation.invoke();
    // invoke does not release the argument. Only readying the invocation for another selector
    // does, as the next check shows.
    EXPECT_FALSE(watched.expired());
    ASSERT_TRUE(invocation.initWithTarget(target, "plus:"));
    EXPECT_TRUE(watched.expired()) << readied;
  }

  // An invocation made without a signature refuses to be invoked.
  NSInvocation noSignature;
  noSignature.setTarget(target);
  noSignature.setSelector("plus:");
  EXPECT_THROW(noSignature.invoke(), NSException);
}

// Registration may go on while other threads send messages: a class that
// keeps gaining methods and protocols still answers every reader with what
// it had, and ends up with all that was added.
class RTGrowingFixture : public NSObject {
  VX_OBJECT(RTGrowingFixture, NSObject)
};

TEST(Runtime, ClassesGrowWhileOtherThreadsSendMessages) {
  ObjCClass* cls = RTGrowingFixture::staticClass();
  cls->addInstanceMethod(
      "probe", +[](RTGrowingFixture*) { return 7; });
  ObjCProtocol* first = objc::protocol("RTGrowingFirst");
  cls->addProtocol(first);
  const id target = std::make_shared<RTGrowingFixture>();
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!done.load()) {
        if (objc::send<int>(target, "probe") != 7) ++wrong;
        if (!cls->conformsToProtocol(first) || !target->respondsToSelector("probe")) ++wrong;
      }
    });
  constexpr int added = 3000;
  for (int i = 0; i < added; ++i) {
    cls->addInstanceMethod(
        "grown" + std::to_string(i), +[](RTGrowingFixture*) { return 1; });
    // Every tenth method also brings a new protocol. The last one added is RTGrowing2990, which
    // the final check looks up.
    if (i % 10 == 0) cls->addProtocol(objc::protocol("RTGrowing" + std::to_string(i)));
  }
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
  // The 3000 grown methods plus "probe" give 3001 of the class's own selectors.
  EXPECT_EQ(cls->ownInstanceSelectors().size(), size_t{added} + 1);
  EXPECT_TRUE(cls->conformsToProtocol(objc::protocolNamed("RTGrowing2990")));
}

TEST(Runtime, ALibraryThatLooksUpAClassNoOneRegisteredStopsNamingIt) {
  const std::string_view present[] = {"NSObject", "NSString"};
  // All the listed names are registered, so nothing is thrown.
  EXPECT_NO_THROW(objc::requireRegisteredClasses("TestLibrary", present));
  const std::string_view misspelt[] = {"NSObject", "NSObjcet"};
  try {
    // One unregistered name is enough to throw BrokenInvariant, and the message names both the
    // library and the missing class.
    objc::requireRegisteredClasses("TestLibrary", misspelt);
    ADD_FAILURE() << "a class no one registered was accepted";
  } catch (const BrokenInvariant& e) {
    EXPECT_EQ(e.message(), "TestLibrary looks up the class \"NSObjcet\", which is not registered");
  }
}

}  // namespace

}  // namespace RuntimeTests
