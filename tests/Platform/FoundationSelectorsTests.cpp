/*
 * Checks that Foundation objects answer messages sent by selector name through objc::send, with
 * the expected result type given as the template argument. It covers arrays, dictionaries,
 * strings, numbers, URLs, index paths and dates. Class methods such as URLWithString: are sent to
 * the class object obtained from staticClass()->self(), and instance methods go to the object
 * itself.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace FoundationSelectorsTests {

namespace {

Ref<NSString> text(const char* value) { return NSString::stringWithUTF8String(value); }

// Foundation objects answer the messages the interpreter sends them by name.
TEST(FoundationSelectors, MessagesReachFoundationObjects) {
  auto list = std::make_shared<NSMutableArray>();
  objc::send(list, "addObject:", text("a"));
  // Inserting "b" at index 0 moves "a" to index 1, which the objectAtIndex: check below reads
  // back.
  objc::send(list, "insertObject:atIndex:", text("b"), NSUInteger(0));
  EXPECT_EQ(objc::send<NSUInteger>(list, "count"), 2u);
  EXPECT_EQ(objc::send<Ref<NSString>>(list, "objectAtIndex:", NSUInteger(1))->UTF8String(), "a");
  // Index 5 is past the two elements, so the send raises NSException instead of returning an empty
  // result.
  EXPECT_THROW(objc::send(list, "objectAtIndex:", NSUInteger(5)), NSException);
  // A missing object gives NSNotFound, which is compared after being cast to NSUInteger because
  // that is the declared result type.
  EXPECT_EQ(objc::send<NSUInteger>(list, "indexOfObject:", text("zz")), NSUInteger(NSNotFound));

  auto dictionary = std::make_shared<NSMutableDictionary>();
  objc::send(dictionary, "setObject:forKey:", NSNumber::numberWithInt(3), text("k"));
  EXPECT_EQ(objc::send<Ref<NSNumber>>(dictionary, "objectForKey:", text("k"))->intValue(), 3);

  auto word = text("Hello, World");
  EXPECT_EQ(objc::send<NSUInteger>(word, "length"), 12u);
  EXPECT_TRUE(objc::send<bool>(word, "hasPrefix:", text("Hell")));
  auto parts = objc::send<Ref<NSArray>>(word, "componentsSeparatedByString:", text(", "));
  ASSERT_EQ(parts->count(), 2u);
  EXPECT_EQ(cast<NSString>(parts->objectAtIndex(1))->UTF8String(), "World");
  EXPECT_EQ(objc::send<Ref<NSString>>(word, "uppercaseString")->UTF8String(), "HELLO, WORLD");

  EXPECT_EQ(objc::send<std::string>(NSNumber::numberWithDouble(2.5), "stringValue"), "2.5");
  // The result comes back typed as Ref<NSURL>, so the pathExtension message below goes to a real
  // URL object.
  auto url = objc::send<Ref<NSURL>>(NSURL::staticClass()->self(), "URLWithString:", text("https://a.example/x/y.csv"));
  ASSERT_TRUE(url);
  EXPECT_EQ(objc::send<std::string>(url, "pathExtension"), "csv");
  // Text that does not parse as a URL gives a false result rather than an exception.
  EXPECT_FALSE(objc::send(NSURL::staticClass()->self(), "URLWithString:", text("not a url")));
  auto path = objc::send<Ref<NSIndexPath>>(NSIndexPath::staticClass()->self(),
                                           "indexPathForRow:inSection:", NSInteger(4), NSInteger(1));
  EXPECT_EQ(objc::send<NSInteger>(path, "row"), 4);
  // A date 10 seconds past the reference date, moved by 5.0, must land at 15.0; the interval
  // argument is sent as a double.
  auto later =
      objc::send<Ref<NSDate>>(NSDate::dateWithTimeIntervalSinceReferenceDate(10), "dateByAddingTimeInterval:", 5.0);
  EXPECT_DOUBLE_EQ(later->timeIntervalSinceReferenceDate(), 15.0);
}

}  // namespace

}  // namespace FoundationSelectorsTests
