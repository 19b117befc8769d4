// The plugin services as a user drives them, through the fixture app
// "services": its buttons ask for the notifications permission, schedule a
// notification in 10 seconds, one every minute (and one that repeats too
// often), sign in, switch the language of its "Greeting" label, and record
// analytics events; its labels show what the app's blocks received.
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace ServicesEndToEndTests {

namespace fs = std::filesystem;

namespace {

/// The identifiers of the dump's pending or delivered notifications.
std::vector<std::string> notifications(const NSDictionary& dump, const char* list) {
  // Collects identifiers in list order, so a notification delivered twice appears twice; a dump
  // without a "notifications" dictionary or without the named list gives an empty vector.
  std::vector<std::string> identifiers;
  auto all = cast<NSDictionary>(dump.objectForKey("notifications"));
  if (auto entries = all ? cast<NSArray>(all->objectForKey(list)) : nullptr)
    for (const auto& entry : *entries)
      identifiers.push_back(cast<NSString>(cast<NSDictionary>(entry)->objectForKey("identifier"))->UTF8String());
  return identifiers;
}

// Reads the "date" of the list's first entry only; unlike notifications, it expects the
// "notifications" dictionary and a non-empty list to be present.
double notificationDate(const NSDictionary& dump, const char* list) {
  auto entries = cast<NSArray>(cast<NSDictionary>(dump.objectForKey("notifications"))->objectForKey(list));
  return cast<NSNumber>(cast<NSDictionary>(entries->objectAtIndex(0))->objectForKey("date"))->doubleValue();
}

// A dump with no "signInSheets" key counts as zero sheets.
size_t signInSheets(const NSDictionary& dump) {
  auto sheets = cast<NSArray>(dump.objectForKey("signInSheets"));
  return sheets ? sheets->count() : 0;
}

// Each test may start the app several times; the runs share one data folder, so permission
// answers, pending notifications and the chosen language carry from one run to the next within a
// test.
class ServicesEndToEnd : public ::testing::Test {
 protected:
  fs::path folder = testFolder("zendry-services");
  // A sibling of the run folder rather than inside it: ".../zendry-services" gives
  // ".../zendry-services-data".
  fs::path data = folder.string() + "-data";  // kept across the runs of one test

  // Clears anything stored by an earlier test, so each test starts with no permission answer, no
  // pending notifications and no chosen language.
  void SetUp() override { fs::remove_all(data); }
  void TearDown() override {
    fs::remove_all(folder);
    fs::remove_all(data);
  }
  AppRun run(const std::string& script) {
    // The status is checked here but the run is still returned, so callers read its dumps even
    // when it failed.
    AppRun app = AppRun::run(folder, AppRun::fixture("services"), script, {.dataDirectory = data, .arguments = {}});
    EXPECT_EQ(app.status, 0) << app.err;
    return app;
  }
};

TEST_F(ServicesEndToEnd, ANotificationIsPendingThenDeliveredAsTimePasses) {
  // Trace: the prompt is shown, then granted; "reminder" is scheduled 10 seconds ahead, is still
  // pending after 9 seconds and delivered after 1 more; then the bad interval is tried, giving
  // five dumps.
  auto dumps = run("tap Allow\ndump --json\nalert Allow\ntap Schedule\ndump --json\nwait 9\ndump --json\n"
                   "wait 1\ndump --json\ntap \"Bad interval\"\ndump --json\n")
                   .dumps();
  ASSERT_EQ(dumps.size(), 5u);
  auto prompt = cast<NSArray>(dumps[0]->objectForKey("alerts"));
  ASSERT_EQ(prompt->count(), 1u);  // the permission prompt
  EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Granted");
  EXPECT_EQ(notifications(*dumps[1], "pending"), std::vector<std::string>{"reminder"});
  EXPECT_EQ(notifications(*dumps[2], "pending"), std::vector<std::string>{"reminder"});
  EXPECT_TRUE(notifications(*dumps[3], "pending").empty());
  EXPECT_EQ(notifications(*dumps[3], "delivered"), std::vector<std::string>{"reminder"});
  // The delivered date is the date it was scheduled for, not the host's clock after the waits.
  EXPECT_EQ(notificationDate(*dumps[3], "delivered") - notificationDate(*dumps[1], "pending"), 0);  // when it said
  // A repeating one under a minute is refused; the app hears why.
  EXPECT_EQ(Dump::textOf(*dumps[4], "Status"), "time interval must be at least 60 if repeating");
  // The refused request is not added to the pending list.
  EXPECT_EQ(notifications(*dumps[4], "pending"), std::vector<std::string>{});
}

TEST_F(ServicesEndToEnd, PendingNotificationsSurviveARestartAndKeepRepeating) {
  // The first run only schedules; nothing has come due yet.
  auto first = run("tap Allow\nalert Allow\ntap Repeat\ndump --json\n").dumps();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(notifications(*first[0], "pending"), std::vector<std::string>{"every-minute"});
  const double due = notificationDate(*first[0], "pending");

  // A later run with the same data folder lists it and delivers it when due,
  // then every minute.
  auto second = run("dump --json\nwait 60\ndump --json\nwait 60\ndump --json\n").dumps();
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(notifications(*second[0], "pending"), std::vector<std::string>{"every-minute"});
  EXPECT_EQ(notificationDate(*second[0], "pending"), due);
  EXPECT_TRUE(notifications(*second[0], "delivered").empty());
  EXPECT_EQ(notifications(*second[1], "delivered"), std::vector<std::string>{"every-minute"});
  EXPECT_EQ(notificationDate(*second[1], "delivered"), due);
  EXPECT_EQ(notificationDate(*second[1], "pending"), due + 60);
  EXPECT_EQ(notifications(*second[2], "delivered"), (std::vector<std::string>{"every-minute", "every-minute"}));
  EXPECT_EQ(notificationDate(*second[2], "pending"), due + 120);
}

TEST_F(ServicesEndToEnd, ABrokenStoreOfPendingNotificationsIsToldAndSetAside) {
  const fs::path store = data / "Library" / "UserNotifications" / "PendingRequests.json";
  fs::create_directories(store.parent_path());
  // A truncated document, so the store cannot be parsed.
  std::ofstream(store) << "{\"pending\": [{\"identifier\": ";
  // The app does not stop on the broken store: it reports it, renames the file with ".corrupt"
  // appended, starts with no pending notifications and still schedules new ones.
  AppRun app = run("dump --json\ntap Repeat\ndump --json\n");
  EXPECT_NE(app.err.find("UNUserNotificationCenter: the pending notifications in " + store.string() +
                         ": it is not valid JSON"),
            std::string::npos)
      << app.err;
  EXPECT_TRUE(fs::exists(store.string() + ".corrupt"));
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_TRUE(notifications(*dumps[0], "pending").empty());
  EXPECT_EQ(notifications(*dumps[1], "pending"), std::vector<std::string>{"every-minute"});
}

TEST_F(ServicesEndToEnd, TheGivenPermissionIsNotAskedForAgain) {
  // The denial is stored in the shared data folder; the second run's tap shows no prompt and
  // reports "Denied".
  run("tap Allow\nalert \"Don't Allow\"\n");
  auto dumps = run("tap Allow\ndump --json\n").dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(cast<NSArray>(dumps[0]->objectForKey("alerts"))->count(), 0u);
  EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), "Denied");
}

TEST_F(ServicesEndToEnd, SignInSuccessAndCancelReachTheAppsBlocks) {
  // Trace: the tap shows one sheet while the label still reads "Signed out"; "signin OK" closes it
  // and gives "Local"; a second tap answered with "signin cancel" gives "Cancelled".
  auto dumps = run("tap \"Sign in\"\ndump --json\nsignin OK\ndump --json\ntap \"Sign in\"\nsignin cancel\n"
                   "dump --json\n")
                   .dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(signInSheets(*dumps[0]), 1u);
  EXPECT_EQ(Dump::textOf(*dumps[0], "Account"), "Signed out");
  EXPECT_EQ(signInSheets(*dumps[1]), 0u);
  EXPECT_EQ(Dump::textOf(*dumps[1], "Account"), "Local");
  EXPECT_EQ(Dump::textOf(*dumps[2], "Account"), "Cancelled");

  // Called directly rather than through run, which would expect status 0; answering a sheet before
  // any is shown ends the run with status 1.
  AppRun unanswered =
      AppRun::run(folder, AppRun::fixture("services"), "signin OK\n", {.dataDirectory = data, .arguments = {}});
  EXPECT_EQ(unanswered.status, 1);
  EXPECT_NE(unanswered.err.find("no sign-in sheet is shown"), std::string::npos) << unanswered.err;
}

TEST_F(ServicesEndToEnd, TheChosenLanguageSurvivesARestart) {
  auto first = run("tap French\ndump --json\n").dumps();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Dump::textOf(*first[0], "Greeting"), "Bonjour");
  EXPECT_EQ(Dump::textOf(*first[0], "Icon"), "\uF00D");  // condition 800: the sunny day's glyph
  // The chosen French carries over from the first run, and switching back takes effect in the same
  // run.
  auto second = run("dump --json\ntap English\ndump --json\n").dumps();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(Dump::textOf(*second[0], "Greeting"), "Bonjour");
  EXPECT_EQ(Dump::textOf(*second[1], "Greeting"), "Hello");
}

TEST_F(ServicesEndToEnd, AnalyticsEventsLandInTheDataFolderInOrder) {
  run("tap Track\n");
  std::ifstream file(data / "Analytics" / "events.jsonl");
  std::vector<std::string> records;
  // Each line of the file is one JSON object; a line that does not parse fails the test at once.
  for (std::string line; std::getline(file, line);) {
    auto record = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(line));
    ASSERT_TRUE(record) << line;
    auto event = cast<NSString>(record->objectForKey("event"));
    auto properties = record->objectForKey("properties");
    // Builds "type", then " event" if the record names one, then the properties as compact JSON;
    // for example type "event", event "Exported" and properties {"count":"3"} give event Exported
    // {"count":"3"}, while an identify record gives just "identify".
    records.push_back(cast<NSString>(record->objectForKey("type"))->UTF8String() +
                      (event ? " " + event->UTF8String() : "") +
                      (properties ? " " + NSJSONSerialization::dataWithJSONObject(properties).value_or("") : ""));
  }
  // "Before the key" is not there: nothing is recorded before the key.
  EXPECT_EQ(records, (std::vector<std::string>{"identify", "event Opened {}", R"(event Exported {"count":"3"})",
                                               R"(event Shared {"to":"files","size":"small"})"}));
}

}  // namespace

}  // namespace ServicesEndToEndTests
