/*
 * Tests a reader over a JSON object that returns each key's value as a given kind, or stops with a
 * broken-invariant message naming the key. One dictionary parsed from a literal feeds both tests.
 * The first test checks that each reader accepts its own kind, including borderline values such as
 * whole-valued floats and the number 1. The second runs every failing read twice, once with an
 * owner description and once in platform-report style, and compares both messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "tests/VXFCore/TestSupport.h"

namespace RequiredJSONValueTests {

namespace {

// The literal is parsed on each call, so every test gets its own dictionary. Its keys pair values
// each reader accepts with values another reader rejects, for example "one" next to "two".
Ref<NSDictionary> archive() {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(R"({
      "text": "a", "whole": 3, "wholeFloat": 3.0, "fraction": 0.1, "yes": true, "one": 1, "two": 2,
      "object": {"k": 1}, "objects": [{}, {"k": 1}], "mixed": [{}, 1], "empty": []})"));
}

TEST(RequiredJSONValue, EachReaderTakesItsKind) {
  const Ref<NSDictionary> json = archive();
  // The description is what gets prefixed to failure messages, as the second test checks.
  const RequiredJSONValue required(*json, "The test object T_1");
  EXPECT_EQ(required.text("text"), "a");
  EXPECT_EQ(required.integer("whole"), 3);
  // 3.0 reads as the integer 3 because it is whole, while "fraction" (0.1) fails as an integer in
  // the next test.
  EXPECT_EQ(required.integer("wholeFloat"), 3);
  EXPECT_TRUE(required.numberOrBoolean("yes")->boolValue());
  // An exact comparison works because the parsed "0.1" and the C++ literal 0.1 are the same
  // double.
  EXPECT_EQ(required.numberOrBoolean("fraction")->doubleValue(), 0.1);
  // The expected value is 0.1f, so float32 hands back the value rounded to float precision.
  EXPECT_EQ(required.float32("fraction"), 0.1f);
  EXPECT_EQ(required.float32("whole"), 3.0f);
  EXPECT_TRUE(required.boolean("yes"));
  // The number 1 is read as true, while 2 under "two" fails as a boolean below.
  EXPECT_TRUE(required.boolean("one"));
  EXPECT_EQ(required.dictionary("object")->count(), 1u);
  EXPECT_EQ(required.dictionaries("objects").size(), 2u);
  // An empty array yields an empty vector rather than a failure; "mixed", which holds a non-object
  // element, fails.
  EXPECT_TRUE(required.dictionaries("empty").empty());
}

// A missing key and a value of another kind stop the read; `named` is the
// message naming the owner, `platform` the platform's report.
TEST(RequiredJSONValue, FailuresNameTheKeyAndTheOwnerOrThePlatformReport) {
  const Ref<NSDictionary> json = archive();
  using Read = std::function<void(const RequiredJSONValue&)>;
  // Each case pairs a read with the text expected after the owner description and the full message
  // expected in platform-report style.
  const struct {
    Read read;
    std::string named;
    std::string platform;
  } cases[] = {
      {[](auto& r) { r.text("missing"); }, "needs \"missing\" as a text", kFoundNilWhileUnwrapping},
      {[](auto& r) { r.text("whole"); }, "needs \"whole\" as a text",
       "Could not cast value of type 'NSNumber' under \"whole\" to 'String'"},
      {[](auto& r) { r.integer("fraction"); }, "needs \"fraction\" as a whole number",
       "Could not cast value of type 'NSNumber' under \"fraction\" to 'Int'"},
      {[](auto& r) { r.integer("yes"); }, "needs \"yes\" as a whole number",
       "Could not cast value of type 'NSNumber' under \"yes\" to 'Int'"},
      {[](auto& r) { r.numberOrBoolean("text"); }, "needs \"text\" as a number or boolean",
       "Could not cast value of type 'NSString' under \"text\" to 'NSNumber'"},
      {[](auto& r) { r.float32("yes"); }, "needs \"yes\" as a number",
       "Could not cast value of type 'NSNumber' under \"yes\" to 'Float'"},
      {[](auto& r) { r.boolean("two"); }, "needs \"two\" as a boolean",
       "Could not cast value of type 'NSNumber' under \"two\" to 'Bool'"},
      {[](auto& r) { r.dictionary("objects"); }, "needs \"objects\" as an object",
       "Could not cast value of type 'NSArray' under \"objects\" to 'NSDictionary'"},
      {[](auto& r) { r.dictionaries("mixed"); }, "needs \"mixed\" as a list of objects",
       "Could not cast value of type 'NSArray' under \"mixed\" to '[NSDictionary]'"},
      {[](auto& r) { r.dictionaries("object"); }, "needs \"object\" as a list of objects",
       "Could not cast value of type 'NSDictionary' under \"object\" to '[NSDictionary]'"},
      {[](auto& r) { r.fail("whole", "a whole number 5...9"); }, "needs \"whole\" as a whole number 5...9",
       kFoundNilWhileUnwrapping},
  };
  for (const auto& c : cases) {
    // Labels any failed expectation with the case's expected owner message.
    SCOPED_TRACE(c.named);
    // Both readers wrap the same dictionary, so the two message styles come from identical input.
    const std::string named = brokenInvariantMessage([&] { c.read(RequiredJSONValue(*json, "The test object T_1")); });
    const std::string platform = brokenInvariantMessage([&] { c.read(RequiredJSONValue::withPlatformReports(*json)); });
    // For example "The test object T_1 needs \"missing\" as a text", where the owner, a space and
    // the case text are joined.
    EXPECT_EQ(named, "The test object T_1 " + c.named);
    // The platform style ignores the owner; a missing key and fail() both give
    // kFoundNilWhileUnwrapping.
    EXPECT_EQ(platform, c.platform);
  }
}

}  // namespace

}  // namespace RequiredJSONValueTests
