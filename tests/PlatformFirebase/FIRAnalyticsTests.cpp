// The analytics service's events file: one JSON line an event, values JSON
// cannot hold as their text, and a line a crash left unfinished spoiling only
// itself.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Firebase/Analytics/FIRAnalytics.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace FIRAnalyticsTests {

namespace fs = std::filesystem;

namespace {

// Wraps a C string in an NSString for the parameter dictionaries.
id text(const char* value) { return NSString::stringWithUTF8String(value); }

// ScopedDataRoot points the data root at the test's folder; the events file lies under its
// "Analytics" folder, which the last test blocks with a file.
class Analytics : public ::testing::Test {
 protected:
  ScopedTestFolder folder{"firebase-analytics"};
  ScopedDataRoot root{folder.path.string()};
  // Its clock sets the time each event records, so times can be checked exactly.
  ManualMainLoop loop;

  // Every line of the events file in order, with no parsing; a missing file gives an empty list.
  static std::vector<std::string> lines() {
    std::vector<std::string> all;
    std::ifstream file(FIRAnalytics::eventsFilePath());
    for (std::string line; std::getline(file, line);) all.push_back(line);
    return all;
  }
  // Null when the line is not JSON or not an object, which is how a spoiled line is told apart
  // from a good one.
  static Ref<NSDictionary> parsed(const std::string& line) {
    return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(std::string_view(line)));
  }
};

}  // namespace

TEST_F(Analytics, EachEventIsOneLineWithItsTimeNameAndParameters) {
  // 800000000 seconds since the reference date; the event records the same instant counted from
  // 1970, which is 800000000 plus TimeIntervalSince1970OfReferenceDate.
  loop.clock->setDate(800000000);
  // Ten values, one of each kind the logger meets; the last key is the number 7, so it is recorded
  // under the text key "7".
  auto parameters = NSDictionary::dictionaryWithObjectsForKeys(
      {text("Home"), NSNumber::numberWithInteger(3), NSNumber::numberWithDouble(0.5), NSNumber::numberWithBool(true),
       NSURL::URLWithString("https://example.com/a"), NSArray::arrayWithObjects({text("x")}),
       NSDictionary::dictionaryWithObjectsForKeys({text("v")}, {text("k")}), NSNull::null(),
       NSNumber::numberWithDouble(std::nan("")), text("by number")},
      {text("text"), text("integer"), text("double"), text("flag"), text("url"), text("list"), text("nested"),
       text("null"), text("nan"), NSNumber::numberWithInteger(7)});
  // Through the runtime, as the backend's code calls it.
  objc::send<void>(FIRAnalytics::staticClass()->self(), "logEventWithName:parameters:", text("screen_view"),
                   parameters);
  // Two seconds later, so the second event's time exceeds the first's by exactly 2.
  loop.clock->advance(2);
  // With no parameters the event records JSON null under "parameters".
  FIRAnalytics::logEventWithNameParameters("tapped", nullptr);

  std::vector<std::string> written = lines();
  ASSERT_EQ(written.size(), 2u);
  Ref<NSDictionary> first = parsed(written[0]);
  ASSERT_TRUE(first) << written[0];
  EXPECT_EQ(first->objectForKey("name")->description(), "screen_view");
  EXPECT_EQ(cast<NSNumber>(first->objectForKey("time"))->doubleValue(),
            800000000 + NSDate::TimeIntervalSince1970OfReferenceDate);
  // The check below serialises both dictionaries the same way, so they are equal only if every
  // value has the same JSON form: the URL as its string, NSNull as "<null>", and the list, the
  // nested dictionary and NaN as their description text.
  auto recorded = cast<NSDictionary>(first->objectForKey("parameters"));
  ASSERT_TRUE(recorded);
  // Texts, numbers and booleans as they are; the rest as their text.
  EXPECT_EQ(NSJSONSerialization::dataWithJSONObject(recorded).value_or(""),
            NSJSONSerialization::dataWithJSONObject(
                NSDictionary::dictionaryWithObjectsForKeys(
                    {text("Home"), NSNumber::numberWithInteger(3), NSNumber::numberWithDouble(0.5),
                     NSNumber::numberWithBool(true), text("https://example.com/a"),
                     text(NSArray::arrayWithObjects({text("x")})->description().c_str()),
                     text(NSDictionary::dictionaryWithObjectsForKeys({text("v")}, {text("k")})->description().c_str()),
                     text("<null>"), text(NSNumber::numberWithDouble(std::nan(""))->description().c_str()),
                     text("by number")},
                    {text("text"), text("integer"), text("double"), text("flag"), text("url"), text("list"),
                     text("nested"), text("null"), text("nan"), text("7")}))
                .value_or("?"));
  // The list comes back as a string, not as an array.
  EXPECT_TRUE(cast<NSString>(recorded->objectForKey("list")));
  Ref<NSDictionary> second = parsed(written[1]);
  ASSERT_TRUE(second) << written[1];
  EXPECT_EQ(second->objectForKey("name")->description(), "tapped");
  EXPECT_TRUE(NSNull::isNull(second->objectForKey("parameters")));
  EXPECT_EQ(cast<NSNumber>(second->objectForKey("time"))->doubleValue() -
                cast<NSNumber>(first->objectForKey("time"))->doubleValue(),
            2);
}

TEST_F(Analytics, ALineACrashLeftUnfinishedSpoilsOnlyItself) {
  FIRAnalytics::logEventWithNameParameters("before", nullptr);
  {
    // Appends half a record with no line end, as a process stopped mid-write would leave it.
    std::ofstream file(FIRAnalytics::eventsFilePath(), std::ios::app);
    file << R"({"time":1,"name":"cut)";  // the process died here
  }
  FIRAnalytics::logEventWithNameParameters("after", nullptr);
  FIRAnalytics::logEventWithNameParameters("later", nullptr);
  std::vector<std::string> written = lines();
  ASSERT_EQ(written.size(), 4u);
  // Only the cut line fails to parse; the lines before and after it still read as events.
  EXPECT_FALSE(parsed(written[1]));
  for (size_t i : {0, 2, 3}) ASSERT_TRUE(parsed(written[i])) << written[i];
  EXPECT_EQ(parsed(written[2])->objectForKey("name")->description(), "after");
  EXPECT_EQ(parsed(written[3])->objectForKey("name")->description(), "later");
}

TEST_F(Analytics, AnEventThatCannotBeWrittenIsDropped) {
  // The events' folder is a file: the event is told and dropped, the app goes on.
  fs::create_directories(folder.path);
  // A file where the events' folder belongs, so opening the events file fails.
  std::ofstream(folder.path / "Analytics") << "not a folder";
  // The failing write must neither throw nor stop the app.
  EXPECT_NO_THROW(FIRAnalytics::logEventWithNameParameters("lost", nullptr));
  // With the blocking file gone the next event is written; only "kept" is in the file, so "lost"
  // was not held back for a later write.
  fs::remove(folder.path / "Analytics");
  FIRAnalytics::logEventWithNameParameters("kept", nullptr);
  std::vector<std::string> written = lines();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(parsed(written[0])->objectForKey("name")->description(), "kept");
}

}  // namespace FIRAnalyticsTests
