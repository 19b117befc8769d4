/*
 * Tests the model value types and helpers: sizes, date-only values, images, retry blocks, lists,
 * the null object, colours, fonts, and small numeric, date and text helpers, plus the shared URL
 * opener. Archive forms are checked by parsing JSON text into dictionaries, writing them back to
 * text and reading them again. Described methods are listed through AvailableMethodsProtocol and
 * then run by unique identifier through `perform`, so each test covers both the descriptors and
 * the runtime dispatch. `brokenInvariantMessage` catches the reader's stop message, so a refused
 * input is observed without ending the test. The final test swaps the shared opener and must
 * restore it, because that state outlives the test.
 */
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <cmath>
#include <limits>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/NSAttributedStringKeys.h"
#include "Platform/UIKit/UIApplication.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/Values/CGColor+VXFCore.h"
#include "VXFCore/Models/Values/CGFloat+VXFCore.h"
#include "VXFCore/Models/Values/Double+VXFCore.h"
#include "VXFCore/Models/Values/NSAttributedString+VXFCore.h"
#include "VXFCore/Models/Values/NSDate+VXFCore.h"
#include "VXFCore/Models/Values/NSDateOnly.h"
#include "VXFCore/Models/Values/NSMutableArray+VXFCore.h"
#include "VXFCore/Models/Values/NSNull+VXFCore.h"
#include "VXFCore/Models/Values/NSString+VXFCore.h"
#include "VXFCore/Models/Values/RetryableErrorBlock.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "VXFCore/Models/Values/UIApplicationProtocol.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "VXFCore/Models/Values/UIImage+VXFCore.h"

namespace ValueClassesTests {

namespace {

// Collects each described method's unique identifier in the order availableMethods returns them,
// so a comparison checks both which methods are listed and their order.
std::vector<std::string> identifiers(ObjCClass* cls) {
  std::vector<std::string> result;
  for (const auto& method : AvailableMethodsProtocol::availableMethods(cls))
    result.push_back(method->methodUniqueIdentifier());
  return result;
}

// Parses JSON text and keeps the result only if it is a dictionary. A parse failure or any other
// top-level value fails the expectation, which prints the text, and the empty result is returned
// for the caller's own checks to catch.
Ref<NSDictionary> json(std::string_view text) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  EXPECT_TRUE(dictionary) << text;
  return dictionary;
}

/// The dictionary written as JSON text and read back, as an archive does.
Ref<NSDictionary> throughJSONText(const Ref<NSDictionary>& dictionary) {
  // If writing fails, the expectation reports it and "{}" is parsed instead, so the caller's later
  // checks still run against an empty dictionary.
  auto text = NSJSONSerialization::dataWithJSONObject(dictionary);
  EXPECT_TRUE(text);
  return json(text.value_or("{}"));
}

// Shorthand for a platform string built from UTF-8, used both for list elements and for expected
// archive values.
Ref<NSString> text(const char* value) { return NSString::stringWithUTF8String(value); }

// Returns NaN when the key is missing or holds something other than a number. NaN compares unequal
// to everything, so any EXPECT_EQ on the result fails as well as the expectation here.
double numberAt(const NSDictionary& dictionary, const char* key) {
  auto number = cast<NSNumber>(dictionary.objectForKey(key));
  EXPECT_TRUE(number) << key;
  return number ? number->doubleValue() : std::numeric_limits<double>::quiet_NaN();
}

// ---------------------------------------------------------------------------
// Size value

TEST(SizeValue, ArchiveFormRoundTripsThroughSinglePrecision) {
  // Both sides, 100 and 44.5, are exact in single precision, so the size read back from JSON text
  // is equal to the original.
  auto size = std::make_shared<VXSize>(100, 44.5);
  auto written = size->jsonDictionary();
  EXPECT_EQ(written->count(), 2u);
  EXPECT_EQ(numberAt(*written, "width"), 100);
  EXPECT_EQ(numberAt(*written, "height"), 44.5);
  EXPECT_TRUE(VXSize::sizeWithJSONDictionary(throughJSONText(written))->isEqual(size));

  // A side single precision cannot hold comes back as its nearest float.
  auto inexact = std::make_shared<VXSize>(0.1, 1.0 / 3);
  auto readBack = VXSize::sizeWithJSONDictionary(throughJSONText(inexact->jsonDictionary()));
  // 0.1 has no exact binary form: the reader keeps float(0.1) widened to double, which differs
  // from the double 0.1. That is why the size read back is not equal to `inexact`.
  EXPECT_EQ(readBack->width(), static_cast<double>(0.1f));
  EXPECT_EQ(readBack->height(), static_cast<double>(1.0f / 3));
  EXPECT_FALSE(readBack->isEqual(inexact));

  // Through the runtime, as archive readers reach it.
  auto made =
      objc::send(VXSize::staticClass()->createInstance(), "initWithJSONDictionary:", json(R"({"width":3,"height":4})"));
  // The instance made through `createInstance` and `initWithJSONDictionary:` compares equal to one
  // built directly from sides 3 and 4.
  EXPECT_TRUE(made->isEqual(std::make_shared<VXSize>(3, 4)));
  EXPECT_EQ(objc::send<CGSize>(made, "toCGSize"), CGSizeMake(3, 4));
}

TEST(SizeValue, RecognisesOnlyExactSizeDictionaries) {
  struct Case {
    const char* json;
    bool valid;     // isValidVXSizeJSONDictionary
    bool readable;  // init(jsonDictionary:) makes a size
  };
  // `valid` is the strict check: exactly the keys width and height, each a number that fits in
  // single precision. `readable` is looser, so an extra "class" key passes the reader but not the
  // validator. A boolean, a numeric string, a missing side or an unknown key fails both. 1e-50 is
  // still valid because it only rounds to zero, while 1e39 is above the largest float and is
  // refused.
  const Case cases[] = {
      {R"({"width":100,"height":44.5})", true, true},
      {R"({"width":1e-50,"height":0})", true, true},  // rounds to 0 in single precision
      {R"({"width":1,"height":2,"class":"VXSize"})", false, true},
      {R"({"width":"100","height":2})", false, false},
      {R"({"width":true,"height":2})", false, false},
      {R"({"width":1e39,"height":2})", false, false},  // beyond single precision
      {R"({"height":2})", false, false},
      {R"({"width":1,"depth":2})", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto dictionary = json(c.json);
    EXPECT_EQ(VXSize::isValidVXSizeJSONDictionary(dictionary), c.valid);
    // The same check reached through the runtime selector must give the same answer as the direct
    // call.
    EXPECT_EQ(
        objc::send<bool>(VXSize::staticClass()->self(), "isValidVXSizeJSONDictionaryWithJsonDictionary:", dictionary),
        c.valid);
    // The reader stops on an unreadable dictionary with that dictionary's description as the
    // message. A readable one leaves the sentinel text "(no broken invariant)".
    std::string stop = brokenInvariantMessage([&] { VXSize::sizeWithJSONDictionary(dictionary); });
    EXPECT_EQ(stop, c.readable ? "(no broken invariant)" : dictionary->description());
  }
  // A null dictionary is not a valid size dictionary.
  EXPECT_FALSE(VXSize::isValidVXSizeJSONDictionary(nullptr));
}

TEST(SizeValue, EqualityBySides) {
  auto size = std::make_shared<VXSize>(320, 480);
  auto same = std::make_shared<VXSize>(320, 480);
  EXPECT_TRUE(size->isEqual(same));
  EXPECT_EQ(size->hash(), same->hash());
  // Positive and negative zero compare equal and also hash alike, which keeps the hash consistent
  // with isEqual.
  EXPECT_TRUE(std::make_shared<VXSize>(0.0, 1)->isEqual(std::make_shared<VXSize>(-0.0, 1)));
  EXPECT_EQ(std::make_shared<VXSize>(0.0, 1)->hash(), std::make_shared<VXSize>(-0.0, 1)->hash());
  EXPECT_FALSE(size->isEqual(std::make_shared<VXSize>(320, 481)));
  // Nil, and an object of another class holding the same number, are never equal to a size.
  EXPECT_FALSE(size->isEqual(nullptr));
  EXPECT_FALSE(size->isEqual(NSNumber::numberWithDouble(320)));
  EXPECT_EQ(size->toCGSize(), CGSizeMake(320, 480));
}

TEST(SizeValue, DescribedMethodsRunThroughTheRuntime) {
  // Five methods are described: the class initialiser, then the two getters, then the two setters.
  EXPECT_EQ(identifiers(VXSize::staticClass()),
            (std::vector<std::string>{"VXSize|classInitWithWidth:height:", "VXSize|width", "VXSize|height",
                                      "VXSize|setWidth:", "VXSize|setHeight:"}));
  // `describedMethod` finds a descriptor by its method_ selector name. The class initialiser takes
  // two arguments and returns a VXSize, and the width getter reports a float type.
  auto classInit = describedMethod(VXSize::staticClass(), "method_classInit");
  EXPECT_EQ(classInit->methodArgumentsArray().size(), 2u);
  EXPECT_EQ(classInit->returnMethodArgument()->argumentClass(), VXSize::staticClass());
  EXPECT_EQ(describedMethod(VXSize::staticClass(), "method_getWidth")->returnMethodArgument()->type(),
            VXMethodArgumentTypeFloat);
  // Sending a described-method selector to the class returns the VXMethod itself, whose selector
  // names the instance method it runs.
  EXPECT_EQ(cast<VXMethod>(objc::send(VXSize::staticClass()->self(), "method_setHeight"))->selector(), "setHeight:");

  // Class methods are performed with a null receiver. The sides are passed as floats to match the
  // float argument type.
  auto size = perform<Ref<VXSize>>("VXSize|classInitWithWidth:height:", nullptr, 320.0f, 480.0f);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width(), 320);
  EXPECT_EQ(size->height(), 480);
  // The setters take doubles. 12.5 and 7.0 are exact in float, so the getters read them back
  // unchanged.
  perform<void>("VXSize|setWidth:", size, 12.5);
  perform<void>("VXSize|setHeight:", size, 7.0);
  EXPECT_EQ(perform<double>("VXSize|width", size), 12.5);
  EXPECT_EQ(perform<double>("VXSize|height", size), 7);
}

// ---------------------------------------------------------------------------
// Date-only value, image archive form, retry block

TEST(DateOnlyValue, ItsClassTellsItFromADate) {
  // Two parameter types are equal only when both the class and the final flag match. The date-only
  // class therefore differs from the plain date class even with the same flag.
  auto dateOnly = SelectParameterTypeDTO::withTypeClass(NSDateOnly::staticClass(), std::nullopt, false);
  EXPECT_TRUE(dateOnly->isEqual(SelectParameterTypeDTO::withTypeClass(NSDateOnly::staticClass(), std::nullopt, false)));
  EXPECT_FALSE(dateOnly->isEqual(SelectParameterTypeDTO::withTypeClass(NSDate::staticClass(), std::nullopt, false)));
  EXPECT_FALSE(dateOnly->isEqual(SelectParameterTypeDTO::withTypeClass(NSDateOnly::staticClass(), std::nullopt, true)));

  // Looking the class up by name must give the same class object as `staticClass`.
  ObjCClass* cls = objc::classNamed("NSDateOnly");
  ASSERT_EQ(cls, NSDateOnly::staticClass());
  // The initialiser inherited from the date class still yields a date-only instance, and the
  // fractional half second in 86400.5 is kept, not cut to a whole day.
  auto date = cast<NSDate>(objc::send(cls->createInstance(), "initWithTimeIntervalSinceReferenceDate:", 86400.5));
  ASSERT_TRUE(date);
  EXPECT_TRUE(date->isMemberOfClass(NSDateOnly::staticClass()));
  EXPECT_EQ(date->timeIntervalSinceReferenceDate(), 86400.5);
  // Plain `init` also keeps the subclass.
  EXPECT_TRUE(objc::send(cls->createInstance(), "init")->isMemberOfClass(NSDateOnly::staticClass()));
}

TEST(ImageArchive, RoundTripsAndRefusesWhatIsNoImage) {
  auto image = UIImage::imageWithSize(CGSizeMake(3, 2), UIColor::redColor());
  ASSERT_TRUE(image);
  // The image writes a dictionary of two entries, one of them the class name. Reading it back
  // through JSON text keeps the 3×2 pixel size and the colour of a sampled pixel.
  auto written = cast<NSDictionary>(objc::send(image, "JSONDictionary"));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->count(), 2u);
  EXPECT_TRUE(written->objectForKey("class")->isEqual(text("UIImage")));
  auto readBack = UIImageVXFCore::imageWithJSONDictionary(throughJSONText(written));
  ASSERT_TRUE(readBack);
  EXPECT_EQ(readBack->pixelWidth(), 3);
  EXPECT_EQ(readBack->pixelHeight(), 2);
  EXPECT_EQ(readBack->pixelAt(1, 1), image->pixelAt(1, 1));

  // Three forms are refused with no image: one with no image data, one whose value is a number,
  // and one whose text the reader cannot turn into an image.
  for (const char* form : {R"({"class":"UIImage"})", R"({"base64":42})", R"({"base64":"bm90IGFuIGltYWdl"})"}) {
    SCOPED_TRACE(form);
    EXPECT_FALSE(UIImageVXFCore::imageWithJSONDictionary(json(form)));
  }
}

// Any two retry blocks compare equal whatever their actions, yet each `block()` call runs only its
// own closure. Here `first` ends at 1 and `second` at 10.
TEST(RetryBlock, AnyTwoAreEqualAndEachRunsItsOwnAction) {
  int first = 0, second = 0;
  RetryableErrorBlock a([&] { ++first; });
  RetryableErrorBlock b([&] { second += 10; });
  EXPECT_TRUE(a == b);
  a.block();
  b.block();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 10);
}

// ---------------------------------------------------------------------------
// List values

std::vector<id> elements(const Ref<NSMutableArray>& list) { return list->objects(); }

// The descriptors come in a fixed order, and the checks below index them by position. Index 9 is
// customRemoveObject, 10 is customContains, 2 is addObject, 4 is objectAtIndex and 5 is
// replaceObjectAtIndex.
TEST(ListValues, DescriptorsInOrder) {
  EXPECT_EQ(
      identifiers(NSMutableArray::staticClass()),
      (std::vector<std::string>{
          "NSMutableArray|createEmptyList", "NSMutableArray|insertObject:at:", "NSMutableArray|addObject:",
          "NSMutableArray|count", "NSMutableArray|objectAtIndex:", "NSMutableArray|replaceObjectAtIndex:withObject:",
          "NSMutableArray|removeObjectAtIndex:", "NSMutableArray|removeAllObjects", "NSMutableArray|removeLastObject",
          "NSMutableArray|customRemoveObject:", "NSMutableArray|customContains:", "NSMutableArray|indexOfObject:"}));
  auto methods = AvailableMethodsProtocol::availableMethods(NSMutableArray::staticClass());
  EXPECT_EQ(methods[9]->customDisplaySelector(), "Remove Object");
  EXPECT_EQ(methods[10]->customDisplaySelector(), "Contains Object");
  EXPECT_EQ(methods[10]->returnMethodArgument()->type(), VXMethodArgumentTypeBool);
  // addObject refuses nil, objectAtIndex may return nil, and the object argument of replace may be
  // nil.
  EXPECT_FALSE(methods[2]->methodArgumentsArray()[0]->canBeNil());
  EXPECT_TRUE(methods[4]->returnMethodArgument()->canBeNil());
  EXPECT_TRUE(methods[5]->methodArgumentsArray()[1]->canBeNil());
  EXPECT_EQ(methods[0]->returnMethodArgument()->argumentClass(), NSMutableArray::staticClass());
}

TEST(ListValues, DescribedMethodsRunThroughTheRuntime) {
  // Every call to createEmptyList returns a new list, so two calls never give the same object.
  auto list = perform<Ref<NSMutableArray>>("NSMutableArray|createEmptyList", nullptr);
  ASSERT_TRUE(list);
  EXPECT_NE(list, perform<Ref<NSMutableArray>>("NSMutableArray|createEmptyList", nullptr));

  auto a = text("a"), b = text("b"), c = text("c");
  perform<void>("NSMutableArray|addObject:", list, a);
  perform<void>("NSMutableArray|insertObject:at:", list, c, NSInteger{1});  // index == count appends
  // Traced: [a] becomes [a, c] after c is inserted at 1, then [a, b, c] after b is inserted at 1.
  perform<void>("NSMutableArray|insertObject:at:", list, b, NSInteger{1});
  EXPECT_EQ(elements(list), (std::vector<id>{a, b, c}));
  EXPECT_EQ(perform<NSInteger>("NSMutableArray|count", list), 3);
  EXPECT_EQ(perform("NSMutableArray|objectAtIndex:", list, NSInteger{2}), c);
  // indexOfObject matches by equality: a freshly made "b" is found at index 1.
  EXPECT_EQ(perform<NSInteger>("NSMutableArray|indexOfObject:", list, text("b")), 1);
  // A missing element gives the largest 64-bit NSInteger rather than a negative index.
  EXPECT_EQ(perform<NSInteger>("NSMutableArray|indexOfObject:", list, text("z")), 9223372036854775807);

  // Replacing index 0 with c gives [c, b, c]. Removing index 1 then leaves [c, c].
  perform<void>("NSMutableArray|replaceObjectAtIndex:withObject:", list, NSInteger{0}, c);
  perform<void>("NSMutableArray|removeObjectAtIndex:", list, NSInteger{1});
  EXPECT_EQ(elements(list), (std::vector<id>{c, c}));
  perform<void>("NSMutableArray|removeLastObject", list);
  EXPECT_EQ(elements(list), (std::vector<id>{c}));
  perform<void>("NSMutableArray|removeAllObjects", list);
  EXPECT_TRUE(list->empty());
}

// Reading at an index past the end, a negative index or the largest NSInteger returns nil. Replace
// and remove at those indices do nothing, so the list stays [a, b] after each one.
TEST(ListValues, IndexesOutsideTheListAreDefined) {
  auto a = text("a"), b = text("b");
  auto list = std::make_shared<NSMutableArray>(std::vector<id>{a, b});
  for (NSInteger index : {NSInteger{2}, NSInteger{-1}, std::numeric_limits<NSInteger>::max()}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(perform("NSMutableArray|objectAtIndex:", list, index));
    perform<void>("NSMutableArray|replaceObjectAtIndex:withObject:", list, index, text("x"));
    perform<void>("NSMutableArray|removeObjectAtIndex:", list, index);
    EXPECT_EQ(elements(list), (std::vector<id>{a, b}));
  }
  // An insertion index is brought within the list: nothing inserted is lost.
  auto first = text("first"), last = text("last");
  // Insertion indices are clamped: 10 becomes the end and -3 becomes 0, which gives [first, a, b,
  // last].
  perform<void>("NSMutableArray|insertObject:at:", list, last, NSInteger{10});
  perform<void>("NSMutableArray|insertObject:at:", list, first, NSInteger{-3});
  EXPECT_EQ(elements(list), (std::vector<id>{first, a, b, last}));
  // Replacing by no object stores the null object; a list never holds none.
  perform<void>("NSMutableArray|replaceObjectAtIndex:withObject:", list, NSInteger{0}, id());
  EXPECT_EQ(list->objectAtIndex(0), NSNull::null());

  auto empty = NSMutableArray::array();
  // removeLastObject on an empty list is a no-op rather than a stop.
  perform<void>("NSMutableArray|removeLastObject", empty);
  EXPECT_TRUE(empty->empty());
}

// Objects given the same stored unique id compare equal, which lets the next test tell identity
// apart from equality.
Ref<VXObject> archivedObject(const std::string& uniqueId) {
  auto object = std::make_shared<VXObject>();
  object->init();
  object->setStoredUniqueId(uniqueId);
  return object;
}

// When every element is an archived object, contains and remove match by identity. `third` equals
// both elements but is neither of them, so it is not found and not removed, and removing `second`
// leaves `first` in place.
TEST(ListValues, CustomRemoveAndContainsUseIdentityOnlyForArchivedObjects) {
  constexpr const char* Remove = "NSMutableArray|customRemoveObject:";
  constexpr const char* Contains = "NSMutableArray|customContains:";
  auto first = archivedObject("VXObject_1"), second = archivedObject("VXObject_1"),
       third = archivedObject("VXObject_1");
  ASSERT_TRUE(first->isEqual(second));

  auto models = std::make_shared<NSMutableArray>(std::vector<id>{first, second});
  EXPECT_FALSE(perform<bool>(Contains, models, third));
  EXPECT_TRUE(perform<bool>(Contains, models, second));
  perform<void>(Remove, models, third);  // equal, but not an element
  EXPECT_EQ(models->count(), 2u);
  perform<void>(Remove, models, second);
  EXPECT_EQ(elements(models), (std::vector<id>{first}));

  // For texts, remove drops every equal element, so the three "x" entries all go and only "y" is
  // left.
  auto texts = std::make_shared<NSMutableArray>(std::vector<id>{text("x"), text("y"), text("x"), text("x")});
  perform<void>(Remove, texts, text("x"));
  EXPECT_EQ(texts->count(), 1u);

  // With a text among them, equality decides.
  auto mixed = std::make_shared<NSMutableArray>(std::vector<id>{first, text("x")});
  EXPECT_TRUE(perform<bool>(Contains, mixed, third));
  perform<void>(Remove, mixed, third);
  EXPECT_EQ(mixed->count(), 1u);
  EXPECT_TRUE(mixed->objectAtIndex(0)->isEqual(text("x")));

  // On an empty list contains is false and remove does nothing.
  auto empty = NSMutableArray::array();
  EXPECT_FALSE(perform<bool>(Contains, empty, first));
  perform<void>(Remove, empty, first);
  EXPECT_TRUE(empty->empty());
}

// ---------------------------------------------------------------------------
// Null value

TEST(NullValue, ArchiveFormAndDescribedMethod) {
  // The null object is a single shared instance. It writes only its class name, and
  // `initWithJSONDictionary:` returns that same instance for any dictionary, including an empty
  // one or one naming another class.
  const id& null = NSNull::null();
  auto written = cast<NSDictionary>(objc::send(null, "JSONDictionary"));
  ASSERT_TRUE(written);
  EXPECT_TRUE(written->isEqual(json(R"({"class":"NSNull"})")));
  for (const char* form : {R"({"class":"NSNull"})", R"({})", R"({"class":"UIColor","x":1})"})
    EXPECT_EQ(objc::send(null, "initWithJSONDictionary:", json(form)), null) << form;

  // The only described method is the class-level `nullObject`, which returns the shared instance.
  EXPECT_EQ(identifiers(NSNull::staticClass()), std::vector<std::string>{"NSNull|nullObject"});
  EXPECT_EQ(describedMethod(NSNull::staticClass(), "method_null")->returnMethodArgument()->argumentClass(),
            NSNull::staticClass());
  EXPECT_EQ(perform("NSNull|nullObject", nullptr), null);
}

// ---------------------------------------------------------------------------
// Colour value

TEST(ColorValue, ArchiveFormRoundTrips) {
  struct Case {
    Ref<UIColor> color;
    const char* hexa;
  };
  // The hex text is uppercase RRGGBBAA. Alpha 0.5 gives 127.5, rounded to 128 (80). Alpha 0.25
  // gives 63.75, rounded to 64 (40). The 0–255 components 18, 52 and 86 become 12, 34 and 56.
  // Out-of-range components are clamped: 1.5 becomes FF, while -0.2 and NaN become 00.
  const Case cases[] = {
      {UIColor::redColor(), "#FF0000FF"},
      {UIColor::colorWithRed(0, 0.5, 1, 0.25), "#0080FF40"},
      {UIColorVXFCore::classInitWithRed255(18, 52, 86, 0.5f), "#12345680"},
      // Extended colours have no hex form; they are written as the nearest
      // ordinary colour rather than failing.
      {UIColor::colorWithRed(1.5, -0.2, std::numeric_limits<double>::quiet_NaN(), 1), "#FF0000FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hexa);
    auto written = cast<NSDictionary>(objc::send(c.color, "JSONDictionary"));
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->isEqual(json(std::string(R"({"class":"UIColor","HEXA":")") + c.hexa + "\"}")));
    auto readBack = UIColorVXFCore::colorWithJSONDictionary(throughJSONText(written));
    ASSERT_TRUE(readBack);
    EXPECT_EQ(UIColorVXFCore::hexaText(*readBack), c.hexa);
  }
  // Lowercase digits are read, and the archived "class" key is not required. The 80 alpha is
  // 128/255.
  auto lowerCase = UIColorVXFCore::colorWithJSONDictionary(json(R"({"HEXA":"#ff000080"})"));
  ASSERT_TRUE(lowerCase);
  EXPECT_TRUE(UIColorVXFCore::isEqualToColor(*lowerCase, UIColor::colorWithRed(1, 0, 0, 128.0 / 255)));

  // A missing HEXA key, a numeric HEXA value or non-hex digits give no colour.
  for (const char* form : {R"({"class":"UIColor"})", R"({"HEXA":16711935})", R"({"HEXA":"#GG0000FF"})"})
    EXPECT_FALSE(UIColorVXFCore::colorWithJSONDictionary(json(form))) << form;
}

TEST(ColorValue, EqualityComparesTheHexTexts) {
  auto red = UIColor::redColor();
  // Equality compares the hex texts: 254.6/255 rounds to 255, so it matches pure red.
  EXPECT_TRUE(UIColorVXFCore::isEqualToColor(*red, UIColor::colorWithRed(254.6 / 255, 0, 0, 1)));  // same hex text
  EXPECT_FALSE(UIColorVXFCore::isEqualToColor(*red, red->colorWithAlphaComponent(0.5)));
  // A string holding the same hex text is not a colour, so it is never equal.
  EXPECT_FALSE(UIColorVXFCore::isEqualToColor(*red, text("#FF0000FF")));
  EXPECT_FALSE(UIColorVXFCore::isEqualToColor(*red, nullptr));
  EXPECT_TRUE(objc::send<bool>(red, "isEqualToColor:", UIColor::colorWithRed(1, 0, 0, 1)));
  // Colours without a hex form are not all equal to one another.
  auto bright = UIColor::colorWithRed(2, 0, 0, 1);
  EXPECT_FALSE(UIColorVXFCore::isEqualToColor(*bright, UIColor::colorWithRed(3, 0, 0, 1)));
  EXPECT_TRUE(UIColorVXFCore::isEqualToColor(*bright, UIColor::colorWithRed(2, 0, 0, 1)));
}

TEST(ColorValue, DescribedMethodsRunThroughTheRuntime) {
  // The getters are listed as red, blue, green, alpha, not in RGB order.
  EXPECT_EQ(
      identifiers(UIColor::staticClass()),
      (std::vector<std::string>{"UIColor|classInitWithRed255:green255:blue255:alpha:",
                                "UIColor|classInitWithHex:alpha:", "UIColor|getRedComponent",
                                "UIColor|getBlueComponent", "UIColor|getGreenComponent", "UIColor|getAlphaComponent"}));
  auto rgb = describedMethod(UIColor::staticClass(), "method_classinit_RedGreenBlue255Alpha");
  EXPECT_EQ(rgb->customDisplaySelector(), "Class Init Red (0-255)");
  const auto& arguments = rgb->methodArgumentsArray();
  ASSERT_EQ(arguments.size(), 4u);
  // The first argument has no name of its own: its label, "Red (0-255)", is part of the display
  // selector.
  EXPECT_FALSE(arguments[0]->name());
  EXPECT_EQ(arguments[1]->name(), "Green (0-255)");
  EXPECT_EQ(arguments[2]->name(), "Blue (0-255)");
  EXPECT_EQ(arguments[3]->name(), "Alpha (0.0-1.0)");
  EXPECT_EQ(arguments[3]->type(), VXMethodArgumentTypeFloat);
  EXPECT_EQ(describedMethod(UIColor::staticClass(), "method_classinit_HEXAlpha")->customDisplaySelector(),
            "Class Init HEX");

  // Components are passed as NSInteger in 0–255 and alpha as a float. The getters return floats,
  // while `redComponent` reached through the runtime returns a double.
  auto red = perform("UIColor|classInitWithRed255:green255:blue255:alpha:", nullptr, NSInteger{255}, NSInteger{0},
                     NSInteger{0}, 1.0f);
  EXPECT_EQ(perform<float>("UIColor|getRedComponent", red), 1.0f);
  EXPECT_EQ(perform<float>("UIColor|getGreenComponent", red), 0.0f);
  EXPECT_EQ(perform<float>("UIColor|getAlphaComponent", red), 1.0f);
  EXPECT_EQ(objc::send<double>(red, "redComponent"), 1.0);

  constexpr const char* Hex = "UIColor|classInitWithHex:alpha:";
  // The leading # is optional, and both texts give the same colour with the alpha that was passed
  // in.
  auto withHash = cast<UIColor>(perform(Hex, nullptr, std::string("#FF8800"), 0.5f));
  auto withoutHash = cast<UIColor>(perform(Hex, nullptr, std::string("FF8800"), 0.5f));
  ASSERT_TRUE(withHash && withoutHash);
  EXPECT_TRUE(withHash->isEqual(withoutHash));
  EXPECT_EQ(withHash->alpha(), 0.5);
  // The alpha in the text gives way to the given one; unreadable text is black.
  EXPECT_EQ(cast<UIColor>(perform(Hex, nullptr, std::string("#FF000040"), 1.0f))->alpha(), 1.0);
  EXPECT_TRUE(perform(Hex, nullptr, std::string("not a colour"), 0.25f)->isEqual(UIColor::colorWithRed(0, 0, 0, 0.25)));
}

// ---------------------------------------------------------------------------
// Font value

TEST(FontValue, ArchiveFormReadsWithFallbacks) {
  auto bold = UIFont::fontWithName("DejaVuSans-Bold", 15);
  ASSERT_TRUE(bold);
  auto written = cast<NSDictionary>(objc::send(bold, "JSONDictionary"));
  ASSERT_TRUE(written);
  // The font writes its name, its point size and its class name.
  EXPECT_TRUE(written->isEqual(json(R"({"fontName":"DejaVuSans-Bold","fontSize":15,"class":"UIFont"})")));
  EXPECT_TRUE(UIFontVXFCore::fontWithJSONDictionary(throughJSONText(written))->isEqual(bold));

  // Every fallback below uses the default font's name, taken here at SystemFontSize.
  const std::string defaultName = UIFontVXFCore::defaultFont(UIFontVXFCore::SystemFontSize)->fontName();
  struct Case {
    const char* json;
    std::string fontName;
    double pointSize;
  };
  // An unknown name keeps the given size but uses the default font. A missing size gives 17, and
  // 14.3 is stored as its float value. A zero, negative, textual or out-of-float-range size
  // replaces the whole font with the default at 17, even when the name exists.
  const Case cases[] = {
      {R"({"fontName":"NoSuchFont-Regular","fontSize":14})", defaultName, 14},
      {R"({"fontName":"NoSuchFont-Regular"})", defaultName, 17},
      {R"({"fontName":"DejaVuSans-Bold","fontSize":14.3})", "DejaVuSans-Bold", static_cast<double>(14.3f)},
      {R"({"fontName":"DejaVuSans-Bold","fontSize":0})", defaultName, 17},
      {R"({"fontName":"DejaVuSans-Bold","fontSize":-3})", defaultName, 17},
      {R"({"fontName":"DejaVuSans-Bold","fontSize":"14"})", defaultName, 17},
      {R"({"fontName":"DejaVuSans-Bold","fontSize":1e39})", defaultName, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto font = UIFontVXFCore::fontWithJSONDictionary(json(c.json));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), c.fontName);
    EXPECT_EQ(font->pointSize(), c.pointSize);
  }
  // A dictionary with no font name stops the reader instead of falling back.
  EXPECT_NE(brokenInvariantMessage([] { UIFontVXFCore::fontWithJSONDictionary(json(R"({"fontSize":12})")); }),
            "(no broken invariant)");
  // The class method reached through the runtime honours the requested size of 11.
  auto viaRuntime = cast<UIFont>(objc::send(UIFont::staticClass()->self(), "defaultFontWithSize:", 11.0));
  ASSERT_TRUE(viaRuntime);
  EXPECT_EQ(viaRuntime->pointSize(), 11);
}

// ---------------------------------------------------------------------------
// Helpers on platform value types

TEST(ValueHelpers, FirebaseTimestamps) {
  // The timestamp counts milliseconds since 1970, so 1.5 seconds becomes 1500.
  auto date = NSDate::dateWithTimeIntervalSince1970(1.5);
  EXPECT_EQ(NSDateVXFCore::firebaseTimestamp(*date), 1500.0);
  EXPECT_TRUE(NSDateVXFCore::dateWithFirebaseTimestamp(1500.0)->isEqual(date));
  // Converting a reference-date time to a timestamp and back loses at most a microsecond.
  auto now = NSDate::dateWithTimeIntervalSinceReferenceDate(760000000.123);
  EXPECT_NEAR(NSDateVXFCore::dateWithFirebaseTimestamp(NSDateVXFCore::firebaseTimestamp(*now))
                  ->timeIntervalSinceReferenceDate(),
              now->timeIntervalSinceReferenceDate(), 1e-6);
}

TEST(ValueHelpers, RoundedToDecimalPlaces) {
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. 0.125 is exact in binary and
  // rounds up to 0.13, but 1.005 is stored slightly below itself and gives 1.0. Negative places
  // round to tens or hundreds (1234.5678 to 1200). 400 places leave the value unchanged, and -400
  // gives 0.
  const std::tuple<double, NSInteger, double> cases[] = {
      {2.5, 0, 3.0},           {-2.5, 0, -3.0}, {0.125, 2, 0.13},   {1.005, 2, 1.0},
      {1234.5678, -2, 1200.0}, {1.5, 400, 1.5}, {123.0, -400, 0.0},
  };
  for (const auto& [value, places, expected] : cases)
    EXPECT_EQ(DoubleVXFCore::rounded(value, places), expected) << value << " to " << places;
}

TEST(ValueHelpers, StrictRangeTest) {
  // The test is strict at both ends, reversed bounds contain nothing, and NaN is never between.
  EXPECT_FALSE(CGFloatVXFCore::isBetween(5, 1, 5));
  EXPECT_FALSE(CGFloatVXFCore::isBetween(1, 1, 5));
  EXPECT_TRUE(CGFloatVXFCore::isBetween(3, 1, 5));
  EXPECT_FALSE(CGFloatVXFCore::isBetween(3, 5, 1));
  EXPECT_FALSE(CGFloatVXFCore::isBetween(std::numeric_limits<double>::quiet_NaN(), 1, 5));
}

TEST(ValueHelpers, DrawingColourEqualsAColourByHexText) {
  // A drawing colour equals a colour with the same hex text. A green of 0.001 is 0.255 of a step
  // and rounds to 00, so it still matches red.
  const CGColor red{1, 0, 0, 1};
  EXPECT_TRUE(CGColorVXFCore::isEqualToColor(red, UIColor::redColor()));
  EXPECT_TRUE(CGColorVXFCore::isEqualToColor(red, UIColor::colorWithRed(1, 0.001, 0, 1)));  // the same hex text
  EXPECT_FALSE(CGColorVXFCore::isEqualToColor(red, UIColor::redColor()->colorWithAlphaComponent(0.5)));
  // A string is never equal to a colour, even when it holds matching hex text.
  EXPECT_FALSE(CGColorVXFCore::isEqualToColor(red, NSString::stringWithUTF8String("#FF0000")));
  EXPECT_TRUE(CGColorVXFCore::isEqualToColor(UIColor::systemBlueColor()->cgColor(), UIColor::systemBlueColor()));
}

TEST(ValueHelpers, AttributedTextFromColouredPieces) {
  // Checks each run: its range and exactly the attributes it should have.
  auto expectRuns = [](const NSAttributedString& text,
                       std::vector<std::tuple<NSRange, Ref<UIColor>, Ref<UIFont>>> runs) {
    NSUInteger index = 0;
    for (const auto& [range, color, font] : runs) {
      NSRange effective;
      auto attributes = text.attributesAtIndex(index, &effective);
      EXPECT_EQ(effective, range) << index;
      EXPECT_EQ(attributes->count(), 2u);
      EXPECT_TRUE(attributes->objectForKey(NSForegroundColorAttributeName)->isEqual(color.get())) << index;
      EXPECT_TRUE(attributes->objectForKey(NSFontAttributeName)->isEqual(font.get())) << index;
      index = NSMaxRange(range);
    }
    EXPECT_EQ(index, text.length());
  };
  auto body = UIFont::systemFontOfSize(17);
  auto title = UIFont::boldSystemFontOfSize(20);
  using Pair = NSAttributedStringVXFCore::StringAndColor;
  // "Bé" and the emoji share a colour and the body font, so they join into one run. Its length is
  // 4 UTF-16 units: B and é count one each and the emoji counts two.
  const Pair pairs[] = {{"A", UIColor::redColor()}, {"Bé", UIColor::blueColor()}, {"😀", UIColor::blueColor()}};
  auto text = NSAttributedStringVXFCore::getAttributedStringByAppending(pairs, body);
  EXPECT_EQ(text->string(), "ABé😀");
  // Equal neighbours join; lengths count UTF-16 units.
  expectRuns(*text, {{NSMakeRange(0, 1), UIColor::redColor(), body}, {NSMakeRange(1, 4), UIColor::blueColor(), body}});

  using Triple = NSAttributedStringVXFCore::StringColorAndFont;
  // Same colour but different fonts, so "Hi " and "there" stay separate runs of 3 and 5.
  const Triple triples[] = {{"Hi ", UIColor::redColor(), title}, {"there", UIColor::redColor(), body}};
  auto mixed = NSAttributedStringVXFCore::getAttributedStringByAppending(triples);
  expectRuns(*mixed, {{NSMakeRange(0, 3), UIColor::redColor(), title}, {NSMakeRange(3, 5), UIColor::redColor(), body}});
  EXPECT_FALSE(mixed->isEqual(NSAttributedString::withString("Hi there").get()));  // same text, other attributes

  // No pieces give an empty text equal to a plain empty string. Reading attributes at index 0 then
  // stops with an out-of-bounds message.
  auto empty = NSAttributedStringVXFCore::getAttributedStringByAppending(std::span<const Pair>(), body);
  EXPECT_EQ(empty->length(), 0u);
  EXPECT_TRUE(empty->isEqual(NSAttributedString::withString("").get()));
  EXPECT_EQ(brokenInvariantMessage([&] { empty->attributesAtIndex(0); }),
            "NSAttributedString index 0 out of bounds of length 0");
}

TEST(ValueHelpers, SafeTextToNumber) {
  // Only an optional sign followed by decimal digits, spanning the whole string, is read. Empty
  // input, spaces, a decimal point, trailing letters, two signs, a lone sign and any value beyond
  // 64 bits all give 0. The minimum value itself parses exactly.
  const std::pair<const char*, NSInteger> integers[] = {
      {"42", 42},
      {"+7", 7},
      {"-3", -3},
      {"-9223372036854775808", std::numeric_limits<NSInteger>::min()},
      {"", 0},
      {" 42", 0},
      {"4.2", 0},
      {"42a", 0},
      {"+-3", 0},
      {"-", 0},
      {"12345678901234567890", 0},
  };
  for (const auto& [input, expected] : integers) EXPECT_EQ(NSStringVXFCore::safeInt(input), expected) << input;

  // Fractions without a leading digit and exponents are read. Infinity, NaN, values beyond float
  // range and trailing spaces give 0.
  const std::pair<const char*, float> floats[] = {
      {"2.5", 2.5f}, {"-1e3", -1000.0f}, {"+.5", 0.5f}, {"abc", 0},  {"", 0},
      {"inf", 0},    {"nan", 0},         {"1e39", 0},   {"2.5 ", 0},
  };
  for (const auto& [input, expected] : floats) EXPECT_EQ(NSStringVXFCore::safeFloat(input), expected) << input;
}

TEST(ValueHelpers, TextMeasurementRoundsUp) {
  auto font = UIFont::systemFontOfSize(17);
  ASSERT_TRUE(font);
  // The width of a multi-line string is that of its longest line, rounded up.
  const CGFloat longLine = font->sizeOfString("mmmmmmmm").width;
  EXPECT_EQ(NSStringVXFCore::boundingRectWidth("mm\nmmmmmmmm", *font), std::ceil(longLine));
  // A width of about 0.6 of eight m's fits "mmmm" but not the whole string, so it wraps onto two
  // lines, and the height is two line heights rounded up.
  const CGFloat twoLines = NSStringVXFCore::boundingRectHeight("mmmm mmmm", std::ceil(longLine * 0.6), *font);
  EXPECT_EQ(twoLines, std::ceil(2 * font->lineHeight()));
}

}  // namespace

TEST(UrlOpeningSeam, TheSharedApplicationOpensUntilAnotherOpenerIsSet) {
  // The main queue only runs when the test drives it, so the timing of the completion can be
  // checked.
  ManualMainLoop mainLoop;
  auto application = UIApplication::sharedApplication();
  // Earlier opens are cleared so the counts below start from zero.
  application->clearOpenedURLs();
  std::vector<bool> answers;
  auto url = NSURL::URLWithString("mailto:someone@example.org");
  // With no opener set, the shared application opens the URL. The completion is not called before
  // this call returns.
  UIApplicationProtocol::shared()->open(url, std::make_shared<NSDictionary>(),
                                        [&](bool opened) { answers.push_back(opened); });
  EXPECT_TRUE(answers.empty());  // told on the main queue
  // Draining the main queue delivers a single true answer and records the URL once.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(answers, std::vector<bool>{true});
  ASSERT_EQ(application->openedURLs().size(), 1u);
  EXPECT_EQ(application->openedURLs()[0]->absoluteString(), "mailto:someone@example.org");

  // The test opener only records URLs and never calls the completion, so passing nil for it is
  // harmless here.
  struct Recorder : UIApplicationProtocol {
    std::vector<std::string> urls;
    void open(const Ref<NSURL>& opened, const Ref<NSDictionary>&, std::function<void(bool)>) override {
      urls.push_back(opened->absoluteString());
    }
  };
  auto recorder = std::make_shared<Recorder>();
  // While the recorder is set, opens go to it and not to the application.
  UIApplicationProtocol::setShared(recorder);
  UIApplicationProtocol::shared()->open(url, nullptr, nullptr);
  // Setting nil restores the application, so the next open reaches it: the recorder holds one URL
  // and the application two.
  UIApplicationProtocol::setShared(nullptr);  // back to the application
  UIApplicationProtocol::shared()->open(url, nullptr, nullptr);
  EXPECT_EQ(recorder->urls, std::vector<std::string>{"mailto:someone@example.org"});
  EXPECT_EQ(application->openedURLs().size(), 2u);
  // The recorded opens are cleared so the shared application's state does not carry into other
  // tests.
  application->clearOpenedURLs();
}

}  // namespace ValueClassesTests
