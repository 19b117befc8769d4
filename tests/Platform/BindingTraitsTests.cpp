// The binding traits that let a member be bound as it stands: objects that
// cannot be none, class objects, positions, lists with holes, enums, texts
// taken as views, receivers taken by reference and members of an interface.
// Each is checked through a message send, as a caller of the runtime sees it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"

// Checks that members declared to the runtime are bound as they stand and reached through message
// sends: object parameters that cannot be nil, class objects, positions, lists with holes, three
// kinds of enum, text views and references, static members taking the receiver by reference, and
// members of a plain C++ base. BTFixture stores what each bound method received in public fields,
// so each test sends with objc::send and then reads those fields or the answer. fixture()
// registers both classes with the runtime on its first call, before any send. encoding() reads the
// type encoding a selector was given, and refusal() turns a raised exception into text to compare.
enum class BTShade : NSInteger { light = 1, dark = 2 };
// Only raw values 1 and 2 convert: 3 sent to setShade: breaks an invariant, and enumFromRawValue
// gives no value for 0.
VX_RUNTIME_ENUM_RANGE(BTShade, 1, 2);

enum BTAlignment : NSInteger { BTAlignmentLeft = 0, BTAlignmentRight = 1 };
// An open enum stores any raw value, as 9 is stored below although no case names it.
VX_RUNTIME_ENUM_OPEN(BTAlignment);

enum class BTStyle : NSUInteger { one = 1, two = 2 };
// This specialisation keeps the 1 to 2 range but replaces the refusal, so raw 7 sent to setStyle:
// raises InvalidArgument "no style 7"; the NSUInteger raw type gives the encoding Q.
template <> struct objc::RuntimeEnum<BTStyle> : objc::RuntimeEnumRange<BTStyle, 1, 2, NSUInteger> {
  // It must end by throwing, as [[noreturn]] declares, since the conversion has no value to give
  // back.
  [[noreturn]] static void refuse(NSUInteger raw) {
    throw NSException(NSException::InvalidArgument, "no style " + std::to_string(raw));
  }
};

namespace BindingTraitsTests {

namespace {

// An interface without a runtime class of its own.
struct BTCounting {
  virtual ~BTCounting() = default;
  // These members live on the base, yet declareRuntimeFace binds them through BTFixture by pointer
  // to member.
  int counted() const { return counted_; }
  void countOne() { ++counted_; }

 private:
  int counted_ = 0;
};

class BTFixture : public NSObject, public BTCounting {
  VX_OBJECT(BTFixture, NSObject)
 public:
  std::string partner;
  std::vector<Ref<NSObject>> items;
  ObjCClass* kind = nullptr;
  std::vector<size_t> positions;
  BTShade shade = BTShade::light;
  BTAlignment alignment = BTAlignmentLeft;
  BTStyle style = BTStyle::one;
  std::optional<BTShade> preferredShade;
  std::string lastKey;

  // The receiver is taken by reference, so nil is refused naming the selector, and a BTOther is
  // refused as argument 2, counting the receiver and selector as 0 and 1.
  void meet(const BTFixture& other) { partner = other.className(); }
  // Ref itself may be null; the nonNull wrapper in declareRuntimeFace is what refuses nil here.
  void keep(Ref<NSObject> item) { items.push_back(std::move(item)); }
  const std::vector<Ref<NSObject>>& kept() const { return items; }
  ObjCClass* getKind() const { return kind; }
  void setKind(ObjCClass* cls) { kind = cls; }
  // objc::Index crosses as q, and a negative index is refused before this runs, so only 4 is
  // recorded.
  void removeAt(objc::Index index) { positions.push_back(index); }
  BTShade getShade() const { return shade; }
  void setShade(BTShade value) { shade = value; }
  BTAlignment getAlignment() const { return alignment; }
  void setAlignment(BTAlignment value) { alignment = value; }
  void setStyle(BTStyle value) { style = value; }
  std::optional<BTShade> getPreferredShade() const { return preferredShade; }
  void setPreferredShade(std::optional<BTShade> value) { preferredShade = value; }
  void useKey(std::string_view key) { lastKey = key; }
  // Holds the address of the reference label() got, so a test can see the text was read in the
  // string object's own storage.
  const std::string* labelRead = nullptr;
  void label(const std::string& text) {
    lastKey = text;
    labelRead = &text;
  }
  // A vector of std::string is handed out as an NSArray of NSString.
  std::vector<std::string> keys() const { return {"a", "b"}; }
  // A static member taking the object by reference is bound as the instance method "name", the
  // receiver filling that parameter.
  static std::string nameOf(const BTFixture& fixture) { return "fixture " + fixture.partner; }

  // A property declares the getter under its name and the setter as "set" plus the capitalised
  // name and a colon; style has only the setter.
  static void declareRuntimeFace(objc::ClassDeclaration<BTFixture>& d) {
    d.method("meet:", &BTFixture::meet);
    d.method("keep:", objc::nonNull<&BTFixture::keep>);
    d.method("kept", &BTFixture::kept);
    d.property("kind", &BTFixture::getKind, &BTFixture::setKind);
    d.method("removeAt:", &BTFixture::removeAt);
    d.property("shade", &BTFixture::getShade, &BTFixture::setShade);
    d.property("alignment", &BTFixture::getAlignment, &BTFixture::setAlignment);
    d.method("setStyle:", &BTFixture::setStyle);
    d.property("preferredShade", &BTFixture::getPreferredShade, &BTFixture::setPreferredShade);
    d.method("useKey:", &BTFixture::useKey);
    d.method("label:", &BTFixture::label);
    d.method("keys", &BTFixture::keys);
    d.method("name", &BTFixture::nameOf);
    d.method("counted", &BTFixture::counted);
    d.method("countOne", &BTFixture::countOne);
  }
};

class BTOther : public NSObject {
  VX_OBJECT(BTOther, NSObject)
};

Ref<BTFixture> fixture() {
  // The static initialiser declares both classes once however many tests call fixture(), while
  // every call still returns a new object.
  static bool registered = [] {
    objc::declareClasses<BTFixture, BTOther>();
    return true;
  }();
  (void)registered;
  return std::make_shared<BTFixture>();
}

std::string encoding(const Ref<BTFixture>& target, const char* selector) {
  // The encoding lists the result, then @ for the receiver and : for the selector, then each
  // argument.
  return target->methodSignatureForSelector(selector)->typeEncoding();
}

/// The exception a send raises, as "name: reason"; "" when none.
std::string refusal(const std::function<void()>& send) {
  try {
    send();
  } catch (const NSException& e) { return e.name() + ": " + e.reason(); } catch (const BrokenInvariant& e) {
    return "broken invariant: " + e.message();
  }
  // A send that raises nothing gives "", so an expected refusal that never comes fails the
  // comparison.
  return "";
}

TEST(BindingTraits, AnObjectThatCannotBeNoneIsRefusedNamingTheSelector) {
  auto target = fixture();
  EXPECT_EQ(encoding(target, "meet:"), "v@:@");
  EXPECT_EQ(encoding(target, "keep:"), "v@:@");
  objc::send(target, "meet:", fixture());
  EXPECT_EQ(target->partner, "BTFixture");
  objc::send(target, "keep:", NSString::stringWithUTF8String("x"));
  EXPECT_EQ(target->items.size(), 1u);

  EXPECT_EQ(refusal([&] { objc::send(target, "meet:", id()); }),
            "NSInvalidArgumentException: meet: needs an object, not nil");
  EXPECT_EQ(refusal([&] { objc::send(target, "keep:", id()); }),
            "NSInvalidArgumentException: keep: needs an object, not nil");
  EXPECT_EQ(refusal([&] { objc::send(target, "meet:", std::make_shared<BTOther>()); }),
            "NSInvalidArgumentException: argument 2 must be a BTFixture, not a BTOther");
  // Still one item: the refused nil never reached keep.
  EXPECT_EQ(target->items.size(), 1u);
}

TEST(BindingTraits, AClassObjectCrossesAsItselfAndAnyOtherObjectIsRefused) {
  auto target = fixture();
  EXPECT_EQ(encoding(target, "setKind:"), "v@:@");
  // A class object is passed as its self() object and stored as the ObjCClass pointer; nil clears
  // it to nullptr.
  objc::send(target, "setKind:", BTOther::staticClass()->self());
  EXPECT_EQ(target->kind, BTOther::staticClass());
  EXPECT_EQ(objc::send<id>(target, "kind"), BTOther::staticClass()->self());
  objc::send(target, "setKind:", id());
  EXPECT_EQ(target->kind, nullptr);
  EXPECT_EQ(objc::send<id>(target, "kind"), nullptr);
  EXPECT_EQ(refusal([&] { objc::send(target, "setKind:", NSNumber::numberWithInt(3)); }),
            "NSInvalidArgumentException: a class object is expected, not 3");
}

TEST(BindingTraits, APositionCrossesAsNSIntegerAndANegativeOneIsRefused) {
  auto target = fixture();
  EXPECT_EQ(encoding(target, "removeAt:"), "v@:q");
  objc::send(target, "removeAt:", NSInteger(4));
  EXPECT_EQ(refusal([&] { objc::send(target, "removeAt:", NSInteger(-1)); }), "NSRangeException: index -1 is negative");
  EXPECT_EQ(target->positions, std::vector<size_t>{4});
}

TEST(BindingTraits, AListHandedOutHoldsNSNullWhereAnElementIsMissing) {
  auto target = fixture();
  // The nullptr element becomes NSNull in the array handed out, so the count stays 2.
  target->items = {NSString::stringWithUTF8String("a"), nullptr};
  auto list = objc::send<Ref<NSArray>>(target, "kept");
  ASSERT_EQ(list->count(), 2u);
  EXPECT_EQ(list->objectAtIndex(1), NSNull::null());
  // The bound method records its result class as NSArray.
  EXPECT_EQ(BTFixture::staticClass()->instanceMethod("kept")->resultClass(), NSArray::staticClass());
}

TEST(BindingTraits, EnumsCrossAsTheirRawValuesCheckedAsTheyDeclare) {
  auto target = fixture();
  EXPECT_EQ(encoding(target, "shade"), "q@:");
  EXPECT_EQ(encoding(target, "setStyle:"), "v@:Q");
  objc::send(target, "setShade:", NSInteger(2));
  EXPECT_TRUE(target->shade == BTShade::dark);
  EXPECT_EQ(objc::send<NSInteger>(target, "shade"), 2);
  // A checked enum refuses a raw value outside its cases, with its own
  // refusal when it names one.
  EXPECT_EQ(refusal([&] { objc::send(target, "setShade:", NSInteger(3)); }),
            std::string("broken invariant: ") + kFoundNilWhileUnwrapping);
  EXPECT_EQ(refusal([&] { objc::send(target, "setStyle:", NSUInteger(7)); }), "NSInvalidArgumentException: no style 7");
  // Still dark: the refused raw 3 never reached setShade.
  EXPECT_TRUE(target->shade == BTShade::dark);
  // An open enum stores any raw value.
  objc::send(target, "setAlignment:", NSInteger(9));
  EXPECT_EQ(objc::send<NSInteger>(target, "alignment"), 9);
  // An optional enum is a number object, or none.
  EXPECT_EQ(encoding(target, "preferredShade"), "@@:");
  EXPECT_EQ(objc::send<id>(target, "preferredShade"), nullptr);
  objc::send(target, "setPreferredShade:", NSNumber::numberWithInt(1));
  EXPECT_TRUE(target->preferredShade == BTShade::light);
  EXPECT_EQ(objc::send<Ref<NSNumber>>(target, "preferredShade")->longLongValue(), 1);
  // Raw 0 lies below the declared range of 1 to 2.
  EXPECT_FALSE(objc::enumFromRawValue<BTShade>(0).has_value());
  EXPECT_TRUE(objc::enumFromRawValue<BTShade>(1) == BTShade::light);
}

TEST(BindingTraits, TextsViewsReceiversByReferenceAndInterfaceMembersBindAsTheyStand) {
  auto target = fixture();
  objc::send(target, "useKey:", NSString::stringWithUTF8String("k"));
  EXPECT_EQ(target->lastKey, "k");
  auto keys = objc::send<Ref<NSArray>>(target, "keys");
  ASSERT_EQ(keys->count(), 2u);
  EXPECT_EQ(cast<NSString>(keys->objectAtIndex(1))->UTF8String(), "b");
  target->partner = "P";
  EXPECT_EQ(objc::send<Ref<NSString>>(target, "name")->UTF8String(), "fixture P");
  objc::send(target, "countOne");
  EXPECT_EQ(objc::send<int>(target, "counted"), 1);
}

TEST(BindingTraits, ATextTakenByReferenceIsTheArgumentsOwnNoneIsEmptyAndAnotherObjectIsRefused) {
  auto target = fixture();
  EXPECT_EQ(encoding(target, "label:"), "v@:@");
  auto text = NSString::stringWithUTF8String("a label longer than a short string");
  objc::send(target, "label:", text);
  EXPECT_EQ(target->lastKey, text->UTF8String());
  // Equal addresses show the bound label() got the NSString's own std::string, not a copy.
  EXPECT_EQ(target->labelRead, &text->UTF8String());  // read in place, not copied
  // A nil text arrives as an empty string rather than being refused.
  objc::send(target, "label:", id());
  EXPECT_EQ(target->lastKey, "");
  EXPECT_EQ(refusal([&] { objc::send(target, "label:", std::make_shared<BTOther>()); }),
            "NSInvalidArgumentException: argument 2 must be a NSString, not a BTOther");
}

}  // namespace

}  // namespace BindingTraitsTests
