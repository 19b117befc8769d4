// The analytics client's described methods: nothing before the client has
// its key, then one JSON line a record, in order, in the data folder.
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Analytics/KISSmetricsClient.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFPlugins/Methods/Analytics/KISSmetricsClient+VXFPlugins.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace AnalyticsTests {

namespace {

using P = KISSmetricsClientVXFPlugins;

// Each test gets its own folder as the data root, so the events file starts missing; folder is
// declared before root because root is built from its path. The manual loop's clock supplies
// record times. The client and the standard defaults are reset after each test so a stored
// identity or install cannot carry over.
class Analytics : public ::testing::Test {
 protected:
  ScopedTestFolder folder{"plugins-analytics"};
  ScopedDataRoot root{folder.path.string()};
  ManualMainLoop loop;

  void SetUp() override { NSUserDefaults::resetStandardUserDefaults(); }
  void TearDown() override {
    KISSmetricsClient::reset();
    NSUserDefaults::resetStandardUserDefaults();
  }

  /// The records written so far.
  std::vector<Ref<NSDictionary>> records() {
    // Each line of the events file is one JSON dictionary; a line that does not parse fails the
    // test and is skipped, and a missing file gives no records.
    std::vector<Ref<NSDictionary>> lines;
    std::ifstream file(KISSmetricsClient::eventsFilePath());
    for (std::string line; std::getline(file, line);) {
      auto record = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(line));
      EXPECT_TRUE(record) << line;
      if (record) lines.push_back(record);
    }
    return lines;
  }
  // A missing or non-text value reads '(none)'.
  static std::string text(const Ref<NSDictionary>& record, std::string_view key) {
    auto value = cast<NSString>(record->objectForKey(key));
    return value ? value->UTF8String() : "(none)";
  }
  static std::string json(const id& object) { return NSJSONSerialization::dataWithJSONObject(object).value_or(""); }
};

// Before sharedClientWithKey, every described method does nothing: no identity is kept and no file
// is written.
TEST_F(Analytics, NothingIsRecordedBeforeTheClientHasItsKey) {
  P::setIdentity("user");
  P::recordEventName("Early");
  P::recordEventWithPairs("Early", {"a", "b"});
  P::automaticallyRecordInstalls();
  EXPECT_EQ(P::getIdentity(), std::nullopt);
  EXPECT_TRUE(records().empty());
}

TEST_F(Analytics, RecordsLandInTheFileInOrderWithTheirProperties) {
  KISSmetricsClient::sharedClientWithKey("secret-key");
  loop.clock->setDate(800000000);
  P::setIdentity("user-1");
  P::recordEventName("Opened");
  loop.clock->advance(2.5);
  // The pairs are a flat key, value list; a repeated key keeps its last value, so count is 4.
  P::recordEventWithPairs("Exported", {"count", "3", "to", "files", "count", "4"});
  auto properties = NSDictionary::dictionaryWithObjectsForKeys(
      {NSNumber::numberWithInteger(7), NSNumber::numberWithBool(true)},
      {NSString::stringWithUTF8String("n"), NSString::stringWithUTF8String("flag")});
  // As the interpreter calls it, with a dictionary passed on untouched.
  objc::send<void>(KISSmetricsClient::staticClass()->self(),
                   "recordEventWithEventName:andProperties:", NSString::stringWithUTF8String("Counted"), properties);
  P::clearCurrentIdentity();
  P::recordEventName("Anonymous");

  auto lines = records();
  ASSERT_EQ(lines.size(), 6u);
  std::vector<std::string> types;
  for (const auto& line : lines) types.push_back(text(line, "type") + " " + text(line, "event"));
  EXPECT_EQ(types, (std::vector<std::string>{"identify (none)", "event Opened", "event Exported", "event Counted",
                                             "clearIdentity (none)", "event Anonymous"}));
  // The recorded time is the clock's date shifted by NSDate::TimeIntervalSince1970OfReferenceDate.
  // The next record is 2.5 seconds later, the advance made in between.
  EXPECT_EQ(cast<NSNumber>(lines[1]->objectForKey("time"))->doubleValue(),
            800000000 + NSDate::TimeIntervalSince1970OfReferenceDate);
  EXPECT_EQ(cast<NSNumber>(lines[2]->objectForKey("time"))->doubleValue() -
                cast<NSNumber>(lines[1]->objectForKey("time"))->doubleValue(),
            2.5);
  EXPECT_EQ(text(lines[1], "identity"), "user-1");
  EXPECT_EQ(json(lines[2]->objectForKey("properties")), R"({"count":"4","to":"files"})");
  // The passed dictionary is written in its own key order, and its number and boolean values stay
  // numbers and booleans.
  EXPECT_EQ(json(lines[3]->objectForKey("properties")), R"({"n":7,"flag":true})");
  // After clearCurrentIdentity, the next event carries no identity.
  EXPECT_EQ(text(lines[5], "identity"), "(none)");
  std::ifstream file(KISSmetricsClient::eventsFilePath());
  std::string all((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(all.find("secret-key"), std::string::npos);  // the key is never written
}

// The identity and the install both survive resetting the client and the standard defaults. The
// second automaticallyRecordInstalls finds the install already recorded, so the file holds just
// one.
TEST_F(Analytics, TheIdentityAndTheInstallOutliveTheRun) {
  KISSmetricsClient::sharedClientWithKey("key");
  P::setIdentity("user-2");
  P::automaticallyRecordInstalls();
  KISSmetricsClient::reset();  // a new run with the same data folder
  NSUserDefaults::resetStandardUserDefaults();
  EXPECT_EQ(P::getIdentity(), std::nullopt);  // no client yet
  KISSmetricsClient::sharedClientWithKey("key");
  EXPECT_EQ(P::getIdentity(), "user-2");
  P::automaticallyRecordInstalls();
  size_t installs = 0;
  for (const auto& line : records()) installs += text(line, "event") == "Installed App";
  EXPECT_EQ(installs, 1u);
}

// Calling automaticallyRecordAppLifecycle twice still gives one record per notification. Becoming
// active records 'Opened App' and entering the background records 'Closed App'. The hardware
// properties make a 'set' record and setAlias makes an 'alias' record.
TEST_F(Analytics, TheAutomaticSwitchesRecordTheAppsLifeAndProperties) {
  KISSmetricsClient::sharedClientWithKey("key");
  P::automaticallyRecordAppLifecycle();
  P::automaticallyRecordAppLifecycle();  // observes once
  auto center = NSNotificationCenter::defaultCenter();
  center->postNotificationName("UIApplicationDidBecomeActiveNotification");
  center->postNotificationName("UIApplicationDidEnterBackgroundNotification");
  P::automaticallySetHardwareProperties();
  P::setAlias("alias", "user");
  KISSmetricsClient::reset();  // no client: a state change records nothing
  center->postNotificationName("UIApplicationDidBecomeActiveNotification");

  std::vector<std::string> lines;
  for (const auto& line : records()) lines.push_back(text(line, "type") + " " + text(line, "event"));
  EXPECT_EQ(lines, (std::vector<std::string>{"event Opened App", "event Closed App", "set (none)", "alias (none)"}));
  // records() rereads the file on each call, so indices 2 and 3 are the set and alias records.
  auto hardware = cast<NSDictionary>(records()[2]->objectForKey("properties"));
  ASSERT_TRUE(hardware);
  EXPECT_EQ(text(hardware, "System Name"), "Linux");
  EXPECT_EQ(text(records()[3], "alias"), "alias");
}

}  // namespace

}  // namespace AnalyticsTests
