/*
 * Checks the Foundation-style array and dictionary classes and the JSON reader and writer through
 * their public calls, using gtest. Small helpers build string and number objects, capture the
 * NSException a call throws, and wrap reading and writing so that a failure is recorded with the
 * library's own error text. Array tests cover bounds, search, equality, null refusal, description
 * and edits seen through a shared handle. Dictionary tests run at 4 and at 100 entries, so both
 * lookup paths must agree on order, replacement, removal, equality and number keys of different
 * kinds. Reading tests pin number kinds, key order, escapes, mutability options, and the exact
 * error text, byte offset and line:column place of each failure, including bytes read from a file
 * three ways. Writing tests pin compact, pretty and sorted output and each refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "tests/TestFolder.h"

namespace CollectionsJSONTests {

namespace {

// str and num build the string and long-long number objects most tests use; num(7) is of kind
// LongLong, which matters where a test compares it with a double or bool of equal value.
Ref<NSString> str(const std::string& text) { return NSString::stringWithUTF8String(text); }
Ref<NSNumber> num(long long value) { return NSNumber::numberWithLongLong(value); }

// Joins a dictionary's keys in iteration order, each followed by a comma, so keys a then b give
// "a,b,"; every key is expected to be a string.
std::string keysOf(const NSDictionary& dictionary) {
  std::string keys;
  for (const auto& entry : dictionary) keys += cast<NSString>(entry.key)->UTF8String() + ",";
  return keys;
}

// The NSException a call throws, or a failure when it throws none.
template <class F> NSException thrown(F&& call) {
  try {
    call();
  } catch (const NSException& exception) { return exception; }
  // Reaching here means the call returned normally, so a failure is recorded and an exception with
  // empty name and reason is returned; the caller's own name and reason checks then fail as well
  // instead of crashing.
  ADD_FAILURE() << "no exception";
  return NSException("", "");
}

// --- NSArray / NSMutableArray ---------------------------------------------

TEST(NSArrayTest, IndexPastTheEndThrowsRangeException) {
  // An empty array and a three-element one give the two shapes of range message: one for any index
  // into an empty array, one naming the valid span 0 .. count-1.
  auto empty = std::make_shared<NSArray>();
  auto three = NSArray::arrayWithObjects({num(1), num(2), num(3)});
  NSException e1 = thrown([&] { empty->objectAtIndex(0); });
  EXPECT_EQ(e1.name(), "NSRangeException");
  EXPECT_NE(e1.reason().find("index 0 for empty array"), std::string::npos) << e1.reason();
  NSException e2 = thrown([&] { three->objectAtIndex(3); });
  EXPECT_EQ(e2.name(), "NSRangeException");
  EXPECT_NE(e2.reason().find("index 3 beyond bounds [0 .. 2]"), std::string::npos) << e2.reason();
  // Casting -1 to size_t gives the largest index, which must still be refused rather than wrap
  // round to a valid element.
  EXPECT_EQ(thrown([&] { three->objectAtIndex(static_cast<size_t>(-1)); }).name(), "NSRangeException");
  // The last valid index, count-1 = 2, still reads normally after the refused ones.
  EXPECT_EQ(cast<NSNumber>(three->objectAtIndex(2))->intValue(), 3);
}

TEST(NSArrayTest, EndsSearchAndEquality) {
  auto empty = std::make_shared<NSArray>();
  // firstObject and lastObject answer null on an empty array instead of throwing, unlike
  // objectAtIndex(0) above.
  EXPECT_EQ(empty->firstObject(), nullptr);
  EXPECT_EQ(empty->lastObject(), nullptr);

  auto array = NSArray::arrayWithObjects({str("a"), num(7), str("b"), num(7)});
  EXPECT_EQ(cast<NSString>(array->firstObject())->UTF8String(), "a");
  EXPECT_EQ(cast<NSNumber>(array->lastObject())->intValue(), 7);
  // Found by equality, not identity; an equal number of another kind counts.
  EXPECT_EQ(array->indexOfObject(str("b")), 2u);
  // 7.0 is a double while the elements at 1 and 3 are long long 7s; equal values match, and the
  // first match, index 1, is the one returned.
  EXPECT_EQ(array->indexOfObject(NSNumber::numberWithDouble(7.0)), 1u);
  EXPECT_FALSE(array->containsObject(str("c")));
  // A null argument is not an error here: it finds nothing and answers NotFound.
  EXPECT_EQ(array->indexOfObject(nullptr), NSArray::NotFound);

  // Built through the mutable class's vector constructor, so equality and hash are checked across
  // the plain and mutable classes.
  auto same = std::make_shared<NSMutableArray>(std::vector<id>{str("a"), num(7), str("b"), num(7)});
  EXPECT_TRUE(array->isEqual(same));
  EXPECT_EQ(array->hash(), same->hash());
  // The same elements in another order, a shorter array, and a non-array object are each unequal,
  // so equality goes element by element, in order, and needs an array.
  EXPECT_FALSE(array->isEqual(NSArray::arrayWithObjects({num(7), str("a"), str("b"), num(7)})));
  EXPECT_FALSE(array->isEqual(NSArray::arrayWithObjects({str("a")})));
  EXPECT_FALSE(array->isEqual(str("a")));
}

TEST(NSArrayTest, NoneIsRefused) {
  // A null inside the initializer list is refused before any array is made.
  EXPECT_EQ(thrown([] { NSArray::arrayWithObjects({str("a"), nullptr}); }).name(), "NSInvalidArgumentException");
  auto array = NSMutableArray::array();
  EXPECT_EQ(thrown([&] { array->addObject(nullptr); }).name(), "NSInvalidArgumentException");
  EXPECT_EQ(thrown([&] { array->insertObject(nullptr, 0); }).name(), "NSInvalidArgumentException");
  // Each refused call left the array as it was: still empty.
  EXPECT_EQ(array->count(), 0u);
}

TEST(NSArrayTest, DescriptionNestsAndQuotes) {
  auto inner = NSArray::arrayWithObjects(
      {num(1), std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{{str("k"), str("two words")}})});
  // The expected text shows which items are quoted: a plain word is not, while a text with a
  // space, the null object's "<null>" and the empty string are; nested containers indent four more
  // spaces per level and dictionary entries end with a semicolon.
  auto array = NSArray::arrayWithObjects({str("plain"), inner, NSNull::null(), str("")});
  EXPECT_EQ(array->description(),
            "(\n"
            "    plain,\n"
            "    (\n"
            "        1,\n"
            "        {\n"
            "            k = \"two words\";\n"
            "        }\n"
            "    ),\n"
            "    \"<null>\",\n"
            "    \"\"\n"
            ")");
  // An empty array still prints its brackets, on two lines.
  EXPECT_EQ(std::make_shared<NSArray>()->description(), "(\n)");

  // An array that holds itself checks that description stops instead of recursing without end.
  auto cycle = NSMutableArray::array();
  cycle->addObject(num(-1));
  cycle->addObject(cycle);
  std::string text = cycle->description();
  // The first 18 characters are the open bracket, the quoted -1 line and the opening of the nested
  // self; -1 is quoted although 1 above was not, so quoting goes by the characters of the text,
  // not by the kind of object.
  EXPECT_EQ(text.substr(0, 18), "(\n    \"-1\",\n    (\n");
  // Somewhere inside the nested copy the repeat is cut short with an ellipsis.
  EXPECT_NE(text.find("..."), std::string::npos);
  // Emptying the array drops the reference it holds to itself, so it is no longer its own owner
  // when the test's handle goes away.
  cycle->removeAllObjects();
}

TEST(NSMutableArrayTest, EditsAreSeenThroughEveryReference) {
  auto array = NSMutableArray::array();
  // sameArray shares the one mutable object, so every edit below must show through the plain-array
  // handle as well.
  Ref<NSArray> sameArray = array;
  array->addObject(str("b"));
  array->insertObject(str("a"), 0);
  // Trace: b, then a at 0 gives a,b; then d at index 2, equal to the count, appends to give a,b,d;
  // then c at 2 gives a,b,c,d.
  array->insertObject(str("d"), 2);  // at count: appends
  array->insertObject(str("c"), 2);
  EXPECT_TRUE(sameArray->isEqual(NSArray::arrayWithObjects({str("a"), str("b"), str("c"), str("d")})));

  // Replacing index 1 gives a,B,c,d; removing index 0 gives B,c,d; removing the last gives B,c.
  array->replaceObjectAtIndex(1, str("B"));
  array->removeObjectAtIndex(0);
  array->removeLastObject();
  EXPECT_TRUE(sameArray->isEqual(NSArray::arrayWithObjects({str("B"), str("c")})));

  array->addObject(str("c"));
  // After the append the array is B,c,c; removing the element at 1 also removes the equal one at
  // 2, leaving only B, so removeObject matches by equality and removes every match.
  array->removeObject(array->objectAtIndex(1));  // an element itself, equal to another
  EXPECT_TRUE(sameArray->isEqual(NSArray::arrayWithObjects({str("B")})));

  array->removeAllObjects();
  EXPECT_EQ(sameArray->count(), 0u);
}

TEST(NSMutableArrayTest, IndexesPastTheEndThrowAndChangeNothing) {
  auto array = std::make_shared<NSMutableArray>(std::vector<id>{num(1)});
  // With one element, index 1 equals the count and would be a valid insert position; 2 is one past
  // it and is refused.
  EXPECT_EQ(thrown([&] { array->insertObject(num(2), 2); }).name(), "NSRangeException");
  EXPECT_EQ(thrown([&] { array->replaceObjectAtIndex(1, num(2)); }).name(), "NSRangeException");
  EXPECT_EQ(thrown([&] { array->removeObjectAtIndex(1); }).name(), "NSRangeException");
  // None of the three refused edits changed the array.
  EXPECT_TRUE(array->isEqual(NSArray::arrayWithObjects({num(1)})));
  array->removeLastObject();
  // The only element is gone, so removing the last of an empty array throws rather than doing
  // nothing.
  EXPECT_EQ(thrown([&] { array->removeLastObject(); }).name(), "NSRangeException");
}

// --- NSDictionary / NSMutableDictionary -----------------------------------

// Small dictionaries are scanned and large ones indexed: both must behave
// the same, so the behaviour tests run at either size.
class NSMutableDictionaryTest : public ::testing::TestWithParam<int> {
 protected:
  // "k0".."k<n-1>" mapped to 0..n-1, in that order.
  Ref<NSMutableDictionary> make(int n) {
    // Keys are given as std::string, through the text overload of setObject; the tests later look
    // them up both by text and by string object.
    auto dictionary = NSMutableDictionary::dictionary();
    for (int i = 0; i < n; ++i) dictionary->setObject(num(i), "k" + std::to_string(i));
    return dictionary;
  }
  // The entry count under test, 4 or 100 from the instantiation below.
  int size() const { return GetParam(); }
};

TEST_P(NSMutableDictionaryTest, LooksUpByTextOrObjectInInsertionOrder) {
  auto dictionary = make(size());
  ASSERT_EQ(dictionary->count(), static_cast<size_t>(size()));
  for (int i = 0; i < size(); ++i) {
    std::string key = "k" + std::to_string(i);
    // Each key is looked up twice, once by text and once by a string object, and both must find
    // the same value.
    ASSERT_EQ(cast<NSNumber>(dictionary->objectForKey(key))->intValue(), i);
    ASSERT_EQ(cast<NSNumber>(dictionary->objectForKey(str(key)))->intValue(), i);
  }
  EXPECT_EQ(dictionary->objectForKey("missing"), nullptr);
  EXPECT_EQ(dictionary->objectForKey(num(0)), nullptr);  // a number is not the string "0"
  // A null key answers null instead of throwing, unlike setObject with a null key.
  EXPECT_EQ(dictionary->objectForKey(id()), nullptr);
  // allKeys and allValues give parallel arrays in insertion order, checked index by index against
  // make's k0..k(n-1) and 0..n-1.
  auto keys = dictionary->allKeys();
  auto values = dictionary->allValues();
  for (int i = 0; i < size(); ++i) {
    EXPECT_EQ(cast<NSString>(keys->objectAtIndex(i))->UTF8String(), "k" + std::to_string(i));
    EXPECT_EQ(cast<NSNumber>(values->objectAtIndex(i))->intValue(), i);
  }
}

TEST_P(NSMutableDictionaryTest, ReplacingKeepsThePositionAndRemovingKeepsTheOrder) {
  auto dictionary = make(size());
  // Setting k1 twice, by text and then by string object, replaces its value each time without
  // adding an entry or moving it from index 1.
  dictionary->setObject(str("new"), "k1");
  dictionary->setObject(str("newer"), str("k1"));
  EXPECT_EQ(cast<NSString>(dictionary->objectForKey("k1"))->UTF8String(), "newer");
  EXPECT_EQ(cast<NSString>(dictionary->allKeys()->objectAtIndex(1))->UTF8String(), "k1");
  EXPECT_EQ(dictionary->count(), static_cast<size_t>(size()));

  dictionary->removeObjectForKey("k0");
  dictionary->removeObjectForKey(str("k2"));
  // Removing an absent key is a no-op, so the count drops by exactly two.
  dictionary->removeObjectForKey("missing");
  EXPECT_EQ(dictionary->count(), static_cast<size_t>(size() - 2));
  EXPECT_EQ(dictionary->objectForKey("k0"), nullptr);
  EXPECT_EQ(dictionary->objectForKey("k2"), nullptr);
  std::string expected = "k1,";
  for (int i = 3; i < size(); ++i) expected += "k" + std::to_string(i) + ",";
  // At size 4 the remaining keys read "k1,k3,": removal closes the gaps without reordering what is
  // left.
  EXPECT_EQ(keysOf(*dictionary), expected);
  // Every key after the removed ones must still be found, which matters at size 100, where lookups
  // go through the index rather than a scan.
  for (int i = 3; i < size(); ++i)
    ASSERT_EQ(cast<NSNumber>(dictionary->objectForKey("k" + std::to_string(i)))->intValue(), i);

  dictionary->setObject(num(0), "k0");  // a key added back goes at the end
  EXPECT_EQ(cast<NSString>(dictionary->allKeys()->lastObject())->UTF8String(), "k0");
  // After clearing, a key that was present is no longer found.
  dictionary->removeAllObjects();
  EXPECT_EQ(dictionary->count(), 0u);
  EXPECT_EQ(dictionary->objectForKey("k1"), nullptr);
}

TEST_P(NSMutableDictionaryTest, EqualityIgnoresOrder) {
  auto forward = make(size());
  auto backward = NSMutableDictionary::dictionary();
  // The same keys and values, inserted in reverse order.
  for (int i = size() - 1; i >= 0; --i) backward->setObject(num(i), "k" + std::to_string(i));
  EXPECT_TRUE(forward->isEqual(backward));
  EXPECT_TRUE(backward->isEqual(forward));
  // Equal dictionaries need equal hashes even when their insertion order differs, so the hash
  // cannot depend on order.
  EXPECT_EQ(forward->hash(), backward->hash());
  // Changing one value to 0.5 makes them unequal; the next steps restore the count but swap the
  // key k0 for other, which must also be unequal.
  backward->setObject(NSNumber::numberWithDouble(0.5), "k0");
  EXPECT_FALSE(forward->isEqual(backward));
  backward->removeObjectForKey("k0");
  backward->setObject(num(0), "other");
  EXPECT_FALSE(forward->isEqual(backward));
}

TEST_P(NSMutableDictionaryTest, NumberKeysMatchAcrossKinds) {
  auto dictionary = make(size());
  // num(1) adds one key; the double 1.0 and the bool true compare equal to it, so both replace its
  // value and the count grows by one only.
  dictionary->setObject(str("one"), num(1));
  dictionary->setObject(str("uno"), NSNumber::numberWithDouble(1.0));  // the same key
  dictionary->setObject(str("true"), NSNumber::numberWithBool(true));  // equal to 1 as well
  EXPECT_EQ(dictionary->count(), static_cast<size_t>(size() + 1));
  // Looking up by an int 1 finds the value of the last setter, "true".
  EXPECT_EQ(cast<NSString>(dictionary->objectForKey(NSNumber::numberWithInt(1)))->UTF8String(), "true");
  // The text "1" is a string key and does not match the number key.
  EXPECT_EQ(dictionary->objectForKey("1"), nullptr);
}

// Runs every parameterized test at 4 and at 100 entries, one size for each lookup path the class
// comment names.
INSTANTIATE_TEST_SUITE_P(ScannedAndIndexed, NSMutableDictionaryTest, ::testing::Values(4, 100));

TEST(NSDictionaryTest, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
  // Two sizes, 3 and 40, so the constructor's handling of repeated keys is checked both small and
  // large.
  for (int n : {3, 40}) {
    std::vector<NSDictionary::Entry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({str("k" + std::to_string(i)), num(i)});
    // k1 comes again at the end of the entries, with a new value.
    entries.push_back({str("k1"), str("last")});
    auto dictionary = std::make_shared<NSDictionary>(std::move(entries));
    // The repeat adds no entry: n distinct keys remain.
    EXPECT_EQ(dictionary->count(), static_cast<size_t>(n));
    EXPECT_EQ(cast<NSString>(dictionary->objectForKey("k1"))->UTF8String(), "last");
    // The repeated key keeps index 1, where it first appeared, while its value is the later one.
    EXPECT_EQ(cast<NSString>(dictionary->allKeys()->objectAtIndex(1))->UTF8String(), "k1");
    EXPECT_EQ(cast<NSNumber>(dictionary->objectForKey("k" + std::to_string(n - 1)))->intValue(), n - 1);
  }
}

TEST(NSDictionaryTest, RepeatedKeysAreFoundAtEverySize) {
  // Around the size where the index starts, with repeated string keys of
  // alike length and ends, and number keys equal across kinds.
  for (int n : {1, 9, 16, 17}) {
    std::vector<NSDictionary::Entry> entries;
    // Keys are kk, kxk, kxxk and so on: all start and end with k and differ only in length.
    for (int i = 0; i < n; ++i) entries.push_back({str("k" + std::string(i, 'x') + "k"), num(i)});
    entries.push_back({num(7), str("seven")});
    // The last string key repeats the one made at i = n-1, and 7.0 below repeats the number key 7,
    // so n+3 entries must yield n+1 keys; for n = 1 that is kk, 7, kk, 7.0 giving two keys.
    entries.push_back({str("k" + std::string(n - 1, 'x') + "k"), str("last")});
    entries.push_back({NSNumber::numberWithDouble(7.0), str("seven again")});
    auto dictionary = std::make_shared<NSDictionary>(std::move(entries));
    ASSERT_EQ(dictionary->count(), static_cast<size_t>(n + 1)) << n;
    // The loop stops before n-1, whose value was replaced by "last".
    for (int i = 0; i + 1 < n; ++i)
      EXPECT_EQ(cast<NSNumber>(dictionary->objectForKey("k" + std::string(i, 'x') + "k"))->intValue(), i) << n;
    EXPECT_EQ(cast<NSString>(dictionary->objectForKey("k" + std::string(n - 1, 'x') + "k"))->UTF8String(), "last");
    // Looking up by the long long 7 finds the value given with the double 7.0, since they are one
    // key.
    EXPECT_EQ(cast<NSString>(dictionary->objectForKey(num(7)))->UTF8String(), "seven again");
    // The number key stays where 7 was first given, after the n string keys, so it is last.
    EXPECT_EQ(cast<NSNumber>(dictionary->allKeys()->lastObject())->intValue(), 7);
  }
}

TEST(NSDictionaryTest, NoneAsKeyOrValueIsRefused) {
  auto dictionary = NSMutableDictionary::dictionary();
  // The reason names the key that was being set.
  NSException value = thrown([&] { dictionary->setObject(nullptr, "k"); });
  EXPECT_EQ(value.name(), "NSInvalidArgumentException");
  EXPECT_NE(value.reason().find("object cannot be nil (key: k)"), std::string::npos) << value.reason();
  // A null key is refused the same way.
  EXPECT_EQ(thrown([&] { dictionary->setObject(str("v"), id()); }).name(), "NSInvalidArgumentException");
  EXPECT_EQ(thrown([] {
              // A null among the objects is refused even though each has a key.
              NSDictionary::dictionaryWithObjectsForKeys({str("v"), nullptr}, {str("a"), str("b")});
            }).name(),
            "NSInvalidArgumentException");
  // One object and no keys: the two lists must match in length.
  EXPECT_EQ(thrown([] { NSDictionary::dictionaryWithObjectsForKeys({str("v")}, {}); }).name(),
            "NSInvalidArgumentException");
  // The refused setObject calls added nothing.
  EXPECT_EQ(dictionary->count(), 0u);
}

TEST(NSDictionaryTest, Description) {
  // Objects and keys are paired by position: b maps to 1 and "a key" to the one-element array.
  auto dictionary = NSDictionary::dictionaryWithObjectsForKeys({num(1), NSArray::arrayWithObjects({str("x")})},
                                                               {str("b"), str("a key")});
  // The description lists "a key" before b although b was given first, so this output does not
  // follow insertion order; a key with a space is quoted, and a container value opens on its key's
  // line.
  EXPECT_EQ(dictionary->description(),
            "{\n"
            "    \"a key\" = (\n"
            "        x\n"
            "    );\n"
            "    b = 1;\n"
            "}");
}

// --- NSJSONSerialization: reading -----------------------------------------

id readJSON(std::string_view text, unsigned options = 0) {
  // Reads the text with the given options and records a test failure, with the reader's error
  // text, when the answer is null; the possibly null object is still returned for the caller to
  // check.
  Ref<NSError> error;
  id object = NSJSONSerialization::JSONObjectWithData(text, options, &error);
  EXPECT_TRUE(object) << (error ? error->localizedDescription() : "no error");
  return object;
}

std::string writeJSON(const id& object, unsigned options = 0) {
  Ref<NSError> error;
  // The writer's answer can be empty; then a failure is recorded with its error text and value_or
  // makes the result an empty string.
  auto text = NSJSONSerialization::dataWithJSONObject(object, options, &error);
  EXPECT_TRUE(text) << (error ? error->localizedDescription() : "no error");
  return text.value_or("");
}

TEST(JSONReadTest, NumbersKeepTheirKindsBothWays) {
  // Each case is read, its number kind checked, then written and the written text read back again.
  struct Case {
    const char* text;
    TypeCode kind;
    const char* written;
  } cases[] = {
      {"true", TypeCode::Bool, "true"},
      {"false", TypeCode::Bool, "false"},
      {"1", TypeCode::LongLong, "1"},
      {"-5", TypeCode::LongLong, "-5"},
      {"-0", TypeCode::LongLong, "0"},
      {"4294967296", TypeCode::LongLong, "4294967296"},
      {"-9223372036854775808", TypeCode::LongLong, "-9223372036854775808"},
      {"9223372036854775807", TypeCode::LongLong, "9223372036854775807"},
      {"9223372036854775808", TypeCode::ULongLong, "9223372036854775808"},
      {"18446744073709551615", TypeCode::ULongLong, "18446744073709551615"},
      {"18446744073709551616", TypeCode::Double, "18446744073709551616.0"},
      {"184467440737095516158", TypeCode::Double, "184467440737095516160.0"},
      {"-99999999999999999999", TypeCode::Double, "-1e+20"},
      {"1.5", TypeCode::Double, "1.5"},
      {"2.0", TypeCode::Double, "2.0"},
      {"1e2", TypeCode::Double, "100.0"},
      {"0.1", TypeCode::Double, "0.1"},
      {"-1.7976931348623157e308", TypeCode::Double, "-1.7976931348623157e+308"},
      {"5e-324", TypeCode::Double, "5e-324"},
      {"1e-400", TypeCode::Double, "0.0"},  // too small for a double: zero
      {"-0.0", TypeCode::Double, "-0.0"},
  };
  // Integers within long long range read as LongLong, larger ones up to the unsigned 64-bit
  // maximum as ULongLong, and anything beyond as Double; -0 as an integer writes as 0 while -0.0
  // keeps its sign; every Double here writes with a fraction or an exponent, as 2.0 and 100.0
  // show.
  for (const Case& c : cases) {
    // ReadingFragmentsAllowed is needed because a bare number is neither an array nor an object.
    auto number = cast<NSNumber>(readJSON(c.text, NSJSONSerialization::ReadingFragmentsAllowed));
    ASSERT_TRUE(number) << c.text;
    EXPECT_EQ(number->kind(), c.kind) << c.text;
    std::string written = writeJSON(number, NSJSONSerialization::WritingFragmentsAllowed);
    EXPECT_EQ(written, c.written);
    // Reading the written text must give an equal number, so writing loses no value for any kind.
    EXPECT_TRUE(readJSON(written, NSJSONSerialization::ReadingFragmentsAllowed)->isEqual(number)) << c.text;
  }
  // 0.1 must read to the very double the C++ literal gives, not a neighbouring one.
  EXPECT_EQ(cast<NSNumber>(readJSON("0.1", NSJSONSerialization::ReadingFragmentsAllowed))->doubleValue(), 0.1);
}

TEST(JSONReadTest, RoundTripKeepsKindsAndOrder) {
  // The keys are out of sorted order and hold one value of each kind, with escapes for quote,
  // backslash, newline and a NUL.
  const std::string text =
      R"({"z":true,"a":1,"m":1.5,"s":"x\"y\\\n\u0000","n":null,"l":[2.0,-0.5,false,0,[],{}],"d":{"b":{"c":[1]}}})";
  id object = readJSON(text);
  auto dictionary = cast<NSDictionary>(object);
  ASSERT_TRUE(dictionary);
  // Reading keeps key order as written.
  EXPECT_EQ(keysOf(*dictionary), "z,a,m,s,n,l,d,");
  EXPECT_EQ(cast<NSNumber>(dictionary->objectForKey("z"))->kind(), TypeCode::Bool);
  EXPECT_EQ(cast<NSNumber>(dictionary->objectForKey("a"))->kind(), TypeCode::LongLong);
  EXPECT_EQ(cast<NSNumber>(dictionary->objectForKey("m"))->kind(), TypeCode::Double);
  EXPECT_EQ(cast<NSString>(dictionary->objectForKey("s"))->UTF8String(), std::string("x\"y\\\n\0", 6));
  // null reads as the NSNull singleton, compared by identity.
  EXPECT_EQ(dictionary->objectForKey("n"), NSNull::null());
  // Compact writing reproduces the input byte for byte: same order, no spaces, the same escapes,
  // and 2.0 kept as 2.0.
  EXPECT_EQ(writeJSON(object), text);
  EXPECT_TRUE(readJSON(writeJSON(object))->isEqual(object));
}

TEST(JSONReadTest, CharactersBeyondTheBMP) {
  // The four-byte UTF-8 text that the surrogate-pair escape below must decode to.
  const std::string grin = "\xF0\x9F\x98\x80";
  auto escaped = cast<NSArray>(readJSON(R"(["\ud83d\ude00", "a\u00e9"])"));
  ASSERT_TRUE(escaped);
  EXPECT_EQ(cast<NSString>(escaped->objectAtIndex(0))->UTF8String(), grin);
  EXPECT_EQ(cast<NSString>(escaped->objectAtIndex(1))->UTF8String(), "a\xC3\xA9");
  // Written as UTF-8 and read back unchanged.
  std::string text = writeJSON(escaped);
  EXPECT_EQ(text, "[\"" + grin + "\",\"a\xC3\xA9\"]");
  EXPECT_TRUE(readJSON(text)->isEqual(escaped));
}

TEST(JSONReadTest, RepeatedKeysKeepTheLastValue) {
  auto dictionary = cast<NSDictionary>(readJSON(R"({"a":1,"b":2,"a":3})"));
  ASSERT_TRUE(dictionary);
  // The repeated a stays in its first place, ahead of b, while its value is the later 3.
  EXPECT_EQ(keysOf(*dictionary), "a,b,");
  EXPECT_EQ(cast<NSNumber>(dictionary->objectForKey("a"))->intValue(), 3);
}

TEST(JSONReadTest, ManyShortStringsAndKeysReadExactly) {
  // More distinct short strings than the reader keeps at hand, each used as
  // a key and twice as a value.
  const int n = 5000;
  std::string text = "{";
  for (int i = 0; i < n; ++i) {
    // The multiply-and-modulo shuffles the texts: for n = 5000, i = 1 gives 7919 % 5000 = 2919, so
    // the second key is s2919; the count check below needs each of s0..s4999 exactly once.
    std::string s = "s" + std::to_string(i * 7919 % n);
    // Each entry is "s":["s","s"], so every text is read three times, once as a key and twice as a
    // value.
    text += (i ? ",\"" : "\"") + s + "\":[\"" + s + "\",\"" + s + "\"]";
  }
  text += "}";
  auto dictionary = cast<NSDictionary>(readJSON(text));
  ASSERT_TRUE(dictionary);
  ASSERT_EQ(dictionary->count(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string s = "s" + std::to_string(i);
    auto pair = cast<NSArray>(dictionary->objectForKey(s));
    ASSERT_TRUE(pair) << s;
    ASSERT_EQ(cast<NSString>(pair->objectAtIndex(0))->UTF8String(), s);
    ASSERT_EQ(cast<NSString>(pair->objectAtIndex(1))->UTF8String(), s);
  }
  // Writing back gives the input exactly, so no text was altered or swapped for another.
  EXPECT_EQ(writeJSON(dictionary), text);
}

TEST(JSONReadTest, StringsThatDifferInOneByteReadExactly) {
  // Every length around the reader's short-string limits, each text
  // differing from the others of its length in one byte only, read as keys
  // and as values, twice over.
  std::vector<std::string> strings;
  // Each length 1..48 gives one string per position of the b, so length 3 gives baa, aba and aab;
  // in all 1 + 2 + ... + 48 = 1176 strings.
  for (size_t length = 1; length <= 48; ++length)
    for (size_t at = 0; at < length; ++at) {
      std::string s(length, 'a');
      s[at] = 'b';
      strings.push_back(s);
    }
  std::string text = "{";
  for (int round = 0; round < 2; ++round)
    for (const std::string& s : strings) text += "\"" + s + std::to_string(round) + "\":\"" + s + "\",";
  // Replaces the final trailing comma with the closing brace.
  text.back() = '}';
  auto dictionary = cast<NSDictionary>(readJSON(text));
  ASSERT_TRUE(dictionary);
  // 2 * 1176 = 2352 distinct keys.
  ASSERT_EQ(dictionary->count(), 2 * strings.size());
  for (int round = 0; round < 2; ++round)
    for (const std::string& s : strings) {
      auto value = cast<NSString>(dictionary->objectForKey(s + std::to_string(round)));
      ASSERT_TRUE(value) << s;
      ASSERT_EQ(value->UTF8String(), s);
    }
}

TEST(JSONReadTest, ManyNumbersReadExactly) {
  // More distinct short number texts than the reader keeps at hand, each
  // read twice, among longer ones.
  const int n = 3000;
  std::string text = "[";
  for (int i = 0; i < n; ++i) {
    // For n = 3000, i = 1 gives 7919 % 3000 = 1919 and is odd, so the text is 1919.5; even i give
    // plain integers.
    std::string number = std::to_string(i * 7919 % n) + (i % 2 ? ".5" : "");
    // Each group is the number twice and then a 1 with 30 zeros, a longer text; element 3i+k is
    // therefore the k-th of group i.
    text += (i ? "," : "") + number + "," + number + ",1" + std::string(30, '0');
  }
  text += "]";
  auto array = cast<NSArray>(readJSON(text));
  ASSERT_TRUE(array);
  ASSERT_EQ(array->count(), static_cast<size_t>(3 * n));
  for (int i = 0; i < n; ++i) {
    double expected = i * 7919 % n + (i % 2 ? 0.5 : 0);
    for (int k = 0; k < 2; ++k) {
      auto number = cast<NSNumber>(array->objectAtIndex(3 * i + k));
      ASSERT_EQ(number->doubleValue(), expected) << i;
      // Integer texts read as LongLong and .5 texts as Double, the same for both readings.
      ASSERT_EQ(number->kind(), i % 2 ? TypeCode::Double : TypeCode::LongLong) << i;
    }
    // Too big for either 64-bit integer kind, the third element reads as the double 1e30.
    ASSERT_EQ(cast<NSNumber>(array->objectAtIndex(3 * i + 2))->doubleValue(), 1e30);
  }
}

TEST(JSONReadTest, TextBrokenOnlyByEscapesIsRepaired) {
  // A lone low surrogate escape decodes to an encoded surrogate, which the
  // string repairs; the reading still succeeds.
  auto array = cast<NSArray>(readJSON(R"(["a\udc00b", "\u00e9"])"));
  ASSERT_TRUE(array);
  // Three copies of the same three-byte sequence stand between a and b.
  EXPECT_EQ(cast<NSString>(array->objectAtIndex(0))->UTF8String(),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(cast<NSString>(array->objectAtIndex(1))->UTF8String(), "\xC3\xA9");
  // A bad byte after an escape is reported where it stands in the text.
  Ref<NSError> error;
  // The bytes are [ and " at 0 and 1, the six-byte escape at 2 to 7, and the bad byte at 8; the
  // offset counts the source text, not the shorter decoded string.
  EXPECT_EQ(NSJSONSerialization::JSONObjectWithData("[\"\\u00e9\xFF\"]", 0, &error), nullptr);
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription().find("Invalid encoding in string. (at byte offset 8)"), std::string::npos)
      << error->localizedDescription();
}

TEST(JSONReadTest, EmptyMutableContainersAreEachTheirOwn) {
  // Two rounds, so that filling the first round's empty containers cannot show up in what the
  // second read gives.
  for (int round = 0; round < 2; ++round) {
    auto root =
        cast<NSMutableDictionary>(readJSON(R"({"a":[],"b":{},"c":[]})", NSJSONSerialization::ReadingMutableContainers));
    ASSERT_TRUE(root);
    auto a = cast<NSMutableArray>(root->objectForKey("a"));
    auto b = cast<NSMutableDictionary>(root->objectForKey("b"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->empty());
    EXPECT_TRUE(b->empty());
    // Adding to a and b must leave c empty, so each empty container is a distinct object.
    a->addObject(num(1));
    b->setObject(num(2), "x");
    EXPECT_TRUE(cast<NSArray>(root->objectForKey("c"))->empty());
  }
  // Without the option they are plain and empty.
  auto plain = cast<NSDictionary>(readJSON(R"({"a":[],"b":{}})"));
  ASSERT_TRUE(plain);
  // Without ReadingMutableContainers the array does not cast to the mutable class.
  EXPECT_FALSE(cast<NSMutableArray>(plain->objectForKey("a")));
  EXPECT_TRUE(cast<NSArray>(plain->objectForKey("a"))->empty());
  EXPECT_TRUE(cast<NSDictionary>(plain->objectForKey("b"))->empty());
}

TEST(JSONReadTest, ContainersAreMutableOnlyWhenAsked) {
  const char* text = R"({"l":[{"x":1}]})";
  id plain = readJSON(text);
  // The plain read gives neither a mutable root nor a mutable nested array.
  EXPECT_FALSE(cast<NSMutableDictionary>(plain));
  EXPECT_FALSE(cast<NSMutableArray>(cast<NSDictionary>(plain)->objectForKey("l")));
  auto root = cast<NSMutableDictionary>(readJSON(text, NSJSONSerialization::ReadingMutableContainers));
  ASSERT_TRUE(root);
  auto list = cast<NSMutableArray>(root->objectForKey("l"));
  ASSERT_TRUE(list);
  // The option reaches every level: the dictionary inside the array is mutable too.
  EXPECT_TRUE(cast<NSMutableDictionary>(list->firstObject()));
  list->addObject(num(2));
  // The written text shows the appended 2 inside the root that was read.
  EXPECT_EQ(writeJSON(root), R"({"l":[{"x":1},2]})");
}

TEST(JSONReadTest, BadTextFailsWithAClearError) {
  struct Case {
    std::string text;
    std::string message;  // part of the error text
  } cases[] = {
      {"", "The document is empty. (at byte offset 0)"},
      {"{", "Missing a name for object member. (at byte offset 1)"},
      {"[1,]", "Invalid value. (at byte offset 3)"},
      {"{\"a\" 1}", "Missing a colon"},
      {"[1] x", "The document root must not be followed by other values. (at byte offset 4)"},
      {std::string("[1]\0[2]", 7), "NUL byte after the document. (at byte offset 3)"},
      {std::string("[\"a\0b\"]", 7), "Unescaped control character U+0000 in a string. (at byte offset 3)"},
      // A NUL byte elsewhere: UTF-16 text, big- and little-endian.
      {std::string("\0[\0]", 4),
       "NUL byte outside a string: the text looks like UTF-16, not UTF-8. (at byte offset 0)"},
      {std::string("{\0\"\0a\0\"\0:\0"
                   "1\0}\0",
                   14),
       "looks like UTF-16, not UTF-8. (at byte offset 1)"},
      {"[\"a\tb\"]", "Unescaped control character U+0009 in a string. (at byte offset 3)"},
      {"[\"a\nb\"]", "Unescaped control character U+000A in a string. (at byte offset 3)"},
      {R"(["a\qb"])", "Invalid escape character in string. (at byte offset 3)"},
      {"\"text\"", "did not start with an array or object"},
      {"12", "did not start with an array or object"},
      {"[\"\xFF\"]", "Invalid encoding in string. (at byte offset 2)"},
      {"[\"\xC3\"]", "Invalid encoding in string."},
      {"[\"\xED\xA0\x80\"]", "Invalid encoding in string."},  // an encoded surrogate
      {R"(["\ud83d"])", "surrogate pair in string is invalid"},
      {"[NaN]", "Invalid value."},
      {"[1e400]", "Number too big to be stored in double."},
      {"[-1.7976931348623159e308]", "Number too big to be stored in double"},
      {"[1.]", "Miss fraction part in number."},
      // At the bracket that opens one level too many.
      {std::string(100000, '['), "nests deeper than 512 levels (at byte offset 512)"},
      // Offsets count a byte-order mark; only one mark is skipped.
      {"\xEF\xBB\xBF[1,]", "Invalid value. (at byte offset 6)"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF[]", "Invalid value. (at byte offset 3)"},
      {"\xEF\xBB[]", "Invalid value. (at byte offset 0)"},
  };
  // Offsets count bytes from the start: in [1,] the stray ] is at 3; behind a mark of bytes 0 to 2
  // the same ] is at 6; a second mark is not skipped and fails as a value at 3; with 100000
  // brackets the one at 512 opens the level past the limit.
  for (const Case& c : cases) {
    Ref<NSError> error;
    // Every case must answer null, with an error in NSCocoaErrorDomain, code ReadCorruptError,
    // whose text contains the expected part.
    EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(c.text, 0, &error), nullptr) << c.text;
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(error->code(), NSJSONSerialization::ReadCorruptError);
    EXPECT_NE(error->localizedDescription().find(c.message), std::string::npos)
        << c.text.substr(0, 20) << " gave: " << error->localizedDescription();
  }
  // Without a place for the error the answer is still none.
  EXPECT_EQ(NSJSONSerialization::JSONObjectWithData("[", 0), nullptr);
}

TEST(JSONReadTest, AnErrorIndexIsPlacedByLineAndColumnAsAnEditorShowsIt) {
  struct Case {
    std::string text;
    size_t index;
    const char* place;
  } cases[] = {
      {"{\"a\": x}", 6, "1:7"},
      {"{\n  \"a\": x\n}", 9, "2:8"},
      {"[\"\xC3\xA9\xF0\x9F\x98\x80\", x]", 11, "1:8"},  // a column a character, whatever its bytes
      {"\xEF\xBB\xBF[\n]x", 6, "2:2"},                   // a byte-order mark takes no column
      {"[]", 9, "1:3"},                                  // past the end: the end
  };
  for (const Case& c : cases) EXPECT_EQ(NSJSONSerialization::lineAndColumn(c.text, c.index), c.place) << c.text;
}

TEST(JSONReadTest, AReadingErrorIsToldByItsPlaceAndReason) {
  struct Case {
    std::string text;
    const char* file;
    std::string message;
  } cases[] = {
      {"{\n  \"a\": \"x\ty\"\n}", "", "2:10: not JSON: Unescaped control character U+0009 in a string."},
      {"{\n  \"a\": x\n}", "app.json", "app.json:2:8: not JSON: Invalid value."},
      {std::string("\0{\0}", 4), "f.json",
       "f.json:1:1: not JSON: NUL byte outside a string: the text looks like UTF-16, not UTF-8."},
      {"[1] x", "", "1:5: not JSON: The document root must not be followed by other values."},
      {std::string("[1]\0", 4), "", "1:4: not JSON: NUL byte after the document."},
      // A byte-order mark of another encoding names it.
      {std::string("\xFF\xFE[\0]\0", 6), "f.json",
       "f.json:1:1: not JSON: The text is UTF-16 (little-endian, by its byte-order mark), not UTF-8."},
      {std::string("\x00\x00\xFE\xFF\0\0\0[", 8), "",
       "1:1: not JSON: The text is UTF-32 (big-endian, by its byte-order mark), not UTF-8."},
      {"\xEF\xBB\xBF[\n  [[", "", "2:5: not JSON: Invalid value."},  // the mark takes no column
      {std::string(600, '['), "", "1:513: not JSON: JSON text nests deeper than 512 levels"},
  };
  // readingErrorMessage gives "file:line:column: not JSON: " and the reason, leaving out the file
  // part when the name is empty; in the first text the tab is byte 11 on a line starting at byte
  // 2, giving 2:10, and with 600 brackets the failing one is byte 512, column 513.
  for (const Case& c : cases) {
    Ref<NSError> error;
    // Fragments are allowed so each failure comes from the text itself, not from the kind of its
    // top-level value.
    ASSERT_FALSE(NSJSONSerialization::JSONObjectWithData(c.text, NSJSONSerialization::ReadingFragmentsAllowed, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(NSJSONSerialization::readingErrorMessage(c.text, *error, c.file), c.message);
  }
  // An error of another kind is told by its description.
  auto other = NSError::errorWithDomain("NSCocoaErrorDomain", 1);
  EXPECT_EQ(NSJSONSerialization::readingErrorMessage("", *other, "f.json"),
            "f.json: not JSON: " + other->localizedDescription());
}

TEST(JSONReadTest, AByteOrderMarkIsSkipped) {
  // The mark before the object is skipped, while the same three bytes as a string value are kept.
  auto object = cast<NSDictionary>(readJSON("\xEF\xBB\xBF{\"a\": \"\xEF\xBB\xBF\"}"));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->count(), 1u);
  // A mark inside a string is kept.
  EXPECT_EQ(cast<NSString>(object->objectForKey("a"))->UTF8String(), "\xEF\xBB\xBF");
}

// Bytes read from a file are read where they lie, without the copy made of
// a text, and data given up to the reader is decoded in place: the
// objects, the repairs and the errors are the same each way, and data that
// someone else holds is left as it was.
TEST(JSONReadTest, FileBytesReadAsTheirTextIs) {
  // ScopedTestFolder provides the folder, and create_directories makes sure it exists before the
  // file is written.
  ScopedTestFolder folder("json-file");
  std::filesystem::create_directories(folder.path);
  const std::string file = (folder.path / "app.json").string();
  // The texts cover valid objects, escapes, long strings, deep nesting, each failure kind and
  // pretty-printed layouts, so the file paths are compared with the text path on both success and
  // error.
  const std::string texts[] = {
      "\xEF\xBB\xBF{\"a\": [1, 2.5, -3e2, true, null, \"\\u00e9\\n\xF0\x9F\x98\x80\"], \"b\": {}}",
      R"(["a\udc00b", "\ud83d\ude00", "\\\"\/"])",  // escapes, a lone low surrogate repaired
      "[\"" + std::string(5000, 'x') + "\"]",
      std::string(600, '[') + std::string(600, ']'),
      "[\"\\u00e9\xFF\"]",  // not UTF-8
      std::string("[1]\0[2]", 7),
      "[1] x",
      "{\"a\": 1,",
      "",
      // Pretty-printed, as app descriptions are stored: short lines.
      "\xEF\xBB\xBF{\n  \"a\": [\n    1,\n    2.5,\n    \"\\u00e9\\n\xF0\x9F\x98\x80\"\n  ],\n  \"a\": {}\n}\n",
      "{\n  \"a\": [\n    \"x\\ny\",\n    \"\\udc00\",\n    \"" + std::string(300, 'z') + "\"\n  ],\n  \"a\": 2\n}\n",
      "{\n  \"long\": \"" + std::string(5000, 'x') + "\",\n  \"n\": null\n}\n",
      "{\n  \"a\": [\n    1,\n    2\n  ]\n  \"b\": 3\n}\n",
      "{\n  \"a\": 1,\n  \"b\" 2\n}\n",
      "{\n  \"a\": \"\xC3\"\n}\n",
      // NUL bytes, in a string and outside one.
      std::string("{\n  \"a\": \"x\0y\"\n}\n", 17),
      std::string("\0{\0\n\0}", 6),
      std::string("{\n  \"a\": [\n    1,\0\n    2\n  ]\n}\n", 31),
      std::string(600, '[') + "\n",
  };
  const Ref<NSFileManager> files = NSFileManager::defaultManager();
  for (const std::string& text : texts) {
    // Written in binary mode, replacing the previous text, so NUL bytes and marks reach the file
    // unchanged.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const std::string shown = text.substr(0, 30);
    Ref<NSData> kept = files->contentsAtPath(file);
    ASSERT_TRUE(kept);
    // Reading the file back must give exactly the bytes written, before any parsing.
    ASSERT_EQ(kept->bytes(), text);
    Ref<NSError> fromText;
    // Reading a string_view of the text gives the object or error that every file path must match.
    id expected = NSJSONSerialization::JSONObjectWithData(std::string_view(text), 0, &fromText);
    // held shares kept's data object, so the third call is given a handle while kept still holds
    // the same data.
    Ref<NSData> held = kept;
    const char* ways[] = {"kept", "given up", "given up, held elsewhere"};
    Ref<NSError> errors[3];
    // The three reads take the data by reference, as a freshly read temporary, and by moving held,
    // in that order.
    const id objects[] = {
        NSJSONSerialization::JSONObjectWithData(*kept, 0, &errors[0]),
        NSJSONSerialization::JSONObjectWithData(files->contentsAtPath(file), 0, &errors[1]),
        NSJSONSerialization::JSONObjectWithData(std::move(held), 0, &errors[2]),
    };
    // After all three reads, the one given the shared handle included, kept still holds the exact
    // bytes written.
    EXPECT_EQ(kept->bytes(), text) << "the bytes are left as they were: " << shown;
    for (size_t way = 0; way < 3; ++way) {
      // When the text path fails, every file path must fail too, with the identical error
      // description, byte offset included.
      if (!expected) {
        EXPECT_FALSE(objects[way]) << ways[way] << ": " << shown;
        ASSERT_TRUE(fromText && errors[way]) << ways[way] << ": " << shown;
        EXPECT_EQ(errors[way]->localizedDescription(), fromText->localizedDescription()) << ways[way] << ": " << shown;
        continue;
      }
      ASSERT_TRUE(objects[way]) << ways[way] << ": " << shown;
      // When the text path succeeds, every file path must give an object equal to it.
      EXPECT_TRUE(objects[way]->isEqual(expected.get())) << ways[way] << ": " << shown;
    }
  }
}

TEST(JSONReadTest, NestingUpToTheLimitIsRead) {
  // MaxDepth opening brackets followed by as many closing ones nest exactly to the limit, which
  // must still read.
  unsigned depth = NSJSONSerialization::MaxDepth;
  id object = readJSON(std::string(depth, '[') + std::string(depth, ']'));
  // Descends MaxDepth - 1 levels, each a one-element array, to reach the innermost.
  for (unsigned level = 1; level < depth; ++level) {
    auto array = cast<NSArray>(object);
    ASSERT_TRUE(array && array->count() == 1);
    object = array->firstObject();
  }
  EXPECT_TRUE(cast<NSArray>(object) && cast<NSArray>(object)->empty());
  // An object inside MaxDepth arrays makes one level too many, so the read fails.
  std::string tooDeep = std::string(depth, '[') + "{\"a\":1}" + std::string(depth, ']');
  // Called with the text alone, so the default options apply and no error is returned.
  EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(tooDeep), nullptr);
}

TEST(JSONReadTest, FragmentsWhenAllowed) {
  // Whitespace around a fragment is allowed.
  EXPECT_EQ(cast<NSString>(readJSON(" \"t\" ", NSJSONSerialization::ReadingFragmentsAllowed))->UTF8String(), "t");
  EXPECT_EQ(readJSON("null", NSJSONSerialization::ReadingFragmentsAllowed), NSNull::null());
}

// --- NSJSONSerialization: writing -----------------------------------------

TEST(JSONWriteTest, PrettyOutputIndentsTwoSpaces) {
  // Keys out of sorted order and empty containers, so both writing options show their effect.
  id object = readJSON(R"({"b":[1,{"c":null}],"a":{},"e":[]})");
  // Pretty output uses two spaces per level, a space after each colon and one element per line,
  // while empty containers stay as {} and [] on one line.
  EXPECT_EQ(writeJSON(object, NSJSONSerialization::WritingPrettyPrinted),
            "{\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {\n"
            "      \"c\": null\n"
            "    }\n"
            "  ],\n"
            "  \"a\": {},\n"
            "  \"e\": []\n"
            "}");
  // WritingSortedKeys alone stays compact and orders the keys a, b, e.
  EXPECT_EQ(writeJSON(object, NSJSONSerialization::WritingSortedKeys), R"({"a":{},"b":[1,{"c":null}],"e":[]})");
}

TEST(JSONWriteTest, SortedKeysFollowCodePoints) {
  auto dictionary = NSDictionary::dictionaryWithObjectsForKeys({num(1), num(2), num(3), num(4)},
                                                               {str("\xC3\xA9"), str("b"), str("B"), str("ba")});
  EXPECT_EQ(writeJSON(dictionary, NSJSONSerialization::WritingSortedKeys), "{\"B\":3,\"b\":2,\"ba\":4,\"\xC3\xA9\":1}");
}

TEST(JSONWriteTest, FloatingNumbersStayFloating) {
  auto array = NSArray::arrayWithObjects(
      {NSNumber::numberWithDouble(2.0), NSNumber::numberWithDouble(-0.0), NSNumber::numberWithDouble(0.1),
       NSNumber::numberWithDouble(1e300), NSNumber::numberWithDouble(123456.789), NSNumber::numberWithFloat(3.0f),
       NSNumber::numberWithInt(-3), NSNumber::numberWithUnsignedLongLong(7), NSNumber::numberWithBool(false)});
  std::string text = writeJSON(array);
  // The first six are floating and write with a fraction or an exponent, the float 3.0f included;
  // -3, 7 and false keep integer and bool forms.
  EXPECT_EQ(text, "[2.0,-0.0,0.1,1e+300,123456.789,3.0,-3,7,false]");
  auto back = cast<NSArray>(readJSON(text));
  // Reading back gives Double for each of the six floating values.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(cast<NSNumber>(back->objectAtIndex(i))->kind(), TypeCode::Double) << i;
  // The read-back array equals the original, so the float 3.0 equals the double 3.0 read for it.
  EXPECT_TRUE(back->isEqual(array));
  // A float is written as the shortest text of the float, not of its double.
  EXPECT_EQ(writeJSON(NSArray::arrayWithObjects({NSNumber::numberWithFloat(0.1f)})), "[0.1]");
}

TEST(JSONWriteTest, UnwritableObjectsFailWithAClearError) {
  // An array holding itself, and a chain of MaxDepth wrappers around an empty array that is one
  // level deeper than the limit, are two inputs the writer must refuse.
  auto cycle = NSMutableArray::array();
  cycle->addObject(cycle);
  auto deep = NSMutableArray::array();
  for (unsigned i = 0; i < NSJSONSerialization::MaxDepth; ++i)
    deep = std::make_shared<NSMutableArray>(std::vector<id>{deep});
  struct Case {
    id object;
    std::string message;
  } cases[] = {
      {NSArray::arrayWithObjects({NSData::dataWithBytes("x")}), "Invalid type in JSON write (NSData)"},
      {NSDictionary::dictionaryWithObjectsForKeys({str("v")}, {num(1)}), "Invalid (non-string) key"},
      {NSArray::arrayWithObjects({NSNumber::numberWithDouble(std::nan(""))}), "Invalid number value (nan)"},
      {NSArray::arrayWithObjects({NSNumber::numberWithDouble(-INFINITY)}), "Invalid number value (-inf)"},
      {NSArray::arrayWithObjects({NSNumber::numberWithFloat(INFINITY)}), "Invalid number value (inf)"},
      {str("top"), "Invalid top-level type in JSON write (NSString)"},
      {NSNull::null(), "Invalid top-level type"},
      {nullptr, "none"},
      {cycle, "contains itself"},
      {deep, "Nesting deeper than 512 levels"},
  };
  for (const Case& c : cases) {
    Ref<NSError> error;
    // Each case answers no text and an error with code WriteInvalidError whose text contains the
    // expected part.
    EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(c.object, 0, &error)) << c.message;
    ASSERT_TRUE(error) << c.message;
    EXPECT_EQ(error->code(), NSJSONSerialization::WriteInvalidError);
    EXPECT_NE(error->localizedDescription().find(c.message), std::string::npos) << error->localizedDescription();
    // isValidJSONObject must refuse every object the writer refuses, null included.
    EXPECT_FALSE(NSJSONSerialization::isValidJSONObject(c.object)) << c.message;
  }
  // Emptying cycle drops the reference it holds to itself.
  cycle->removeAllObjects();

  // A dictionary read from JSON is valid to write.
  EXPECT_TRUE(NSJSONSerialization::isValidJSONObject(readJSON(R"({"a":[1,"x",null,true,{}]})")));
  // A top-level string, refused above by default, is written as a quoted fragment with
  // WritingFragmentsAllowed.
  EXPECT_EQ(writeJSON(str("top"), NSJSONSerialization::WritingFragmentsAllowed), "\"top\"");
}

}  // namespace

}  // namespace CollectionsJSONTests
