// Local notifications through the application's helper: one helper per
// application, the permission, scheduling on the manual clock (time
// intervals and calendar fields), removal and listing, the intervals the
// platform refuses, and the development mode's alerts.
#include "tests/VXFPlugins/ServiceTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"

namespace LocalNotificationsTests {

namespace {

using Mode = VXLocalNotificationsHelper::Mode;

/// 2026-03-10 08:30:00 UTC, a Tuesday, in seconds since 2001.
constexpr double TuesdayMorning = 794824200;

// Every test starts in the live mode with the manual clock at TuesdayMorning; the helper's
// application, the alerts and the loop come from ServiceTest, and due times are measured from that
// start.
class LocalNotifications : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    VXLocalNotificationsHelper::setSandboxMode(Mode::vexlunePlayer_live);
    loop.clock->setDate(TuesdayMorning);
  }

  // Looked up on each call, so a test always reaches the current application's helper.
  Ref<VXLocalNotificationsHelper> helper() { return VXLocalNotificationsHelper::current(); }
  Ref<UNUserNotificationCenter> center() { return UNUserNotificationCenter::currentNotificationCenter(); }

  /// The identifiers the helper lists, once the main queue ran.
  std::vector<std::string> pending() {
    std::vector<std::string> identifiers;
    // A missing list adds nothing, so a null answer and an empty one both give an empty vector.
    helper()->getPendingNotificationRequestsIdentifiers([&](std::optional<std::vector<Ref<NSString>>> list) {
      if (list)
        for (const auto& text : *list) identifiers.push_back(text->UTF8String());
    });
    // The helper answers on the main queue, so the list is filled only after the drain.
    RunLoop::main().runUntilIdle();
    return identifiers;
  }
  // Read straight from the centre with no drain, in the order the deliveries happened.
  std::vector<std::string> delivered() {
    std::vector<std::string> identifiers;
    for (const auto& notification : center()->deliveredNotifications())
      identifiers.push_back(notification->request()->identifier());
    return identifiers;
  }
  /// Seconds from now until the pending request falls due.
  std::optional<double> dueIn(const std::string& identifier) {
    for (const auto& entry : center()->pendingRequests())
      if (entry.request->identifier() == identifier && entry.nextDate) return *entry.nextDate - TuesdayMorning;
    return std::nullopt;
  }
  // Schedules with sound on; when error is given, a block run without text writes "(none)", so an
  // empty result means the block ran with empty text or did not run at all.
  void inSeconds(const std::string& identifier, NSInteger seconds, bool repeats, std::string* error = nullptr) {
    helper()->scheduleLocalPushNotificationInSeconds("Reminder", "Time is up", true, identifier, seconds, repeats,
                                                     [error](std::optional<std::string> text) {
                                                       if (error) *error = text.value_or("(none)");
                                                     });
    RunLoop::main().runUntilIdle();
  }
  /// The block the status operation ran, once the main queue ran.
  std::string status() {
    // Stays empty if no block ran.
    std::string answer;
    helper()->getAuthorizationStatus([&] { answer = "authorized"; }, [&] { answer = "denied"; },
                                     [&] { answer = "not determined"; });
    RunLoop::main().runUntilIdle();
    return answer;
  }
  void advance(double seconds) {
    // Moving the clock alone delivers nothing; the drain then runs whatever fell due.
    loop.clock->advance(seconds);
    RunLoop::main().runUntilIdle();
  }
};

TEST_F(LocalNotifications, EveryApplicationBuiltGetsAHelperOfItsOwn) {
  // One application is read from JSON and one is built directly, and each gets a helper of its
  // own.
  auto read = VXApplication::applicationWithJSONDictionary(NSDictionary::dictionaryWithObjectsForKeys(
      {NSString::stringWithUTF8String("VXApplication_READ")}, {NSString::stringWithUTF8String("uniqueId")}));
  auto made = VXApplication::application();
  Ref<VXLocalNotificationsHelper> helpers[] = {
      objc::send<Ref<VXLocalNotificationsHelper>>(read, "localNotificationsHelper"),
      objc::send<Ref<VXLocalNotificationsHelper>>(made, "localNotificationsHelper")};
  ASSERT_TRUE(helpers[0] && helpers[1]);
  EXPECT_NE(helpers[0], helpers[1]);
  // A helper keeps the application it was built for.
  EXPECT_EQ(helpers[0]->application(), read);
  EXPECT_EQ(helpers[1]->notificationCenter(), center());
  EXPECT_EQ(helper()->application(), application);  // the class methods reach the current one's
  // init is not exposed to the runtime, so a script cannot build a helper of its own.
  EXPECT_FALSE(std::make_shared<VXLocalNotificationsHelper>()->respondsToSelector("init"));
}

TEST_F(LocalNotifications, WithoutAModeEveryOperationIsABrokenInvariant) {
  // With no mode set, every operation throws; the runtime message with 0 then selects the live
  // mode.
  VXLocalNotificationsHelper::setSandboxMode(std::nullopt);
  EXPECT_THROW(helper()->removeAllPendingNotificationRequests(), BrokenInvariant);
  EXPECT_THROW(inSeconds("a", 10, false), BrokenInvariant);
  // The app shell's message sets the live mode.
  objc::send<void>(VXLocalNotificationsHelper::staticClass()->self(), "setSandboxMode:", NSInteger(0));
  EXPECT_EQ(VXLocalNotificationsHelper::sandboxMode(), Mode::vexlunePlayer_live);
}

TEST_F(LocalNotifications, ANotificationInSecondsIsPendingUntilItFallsDueThenDelivered) {
  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusAuthorized);
  // Ten seconds from the start, with permission granted.
  inSeconds("reminder", 10, false);
  EXPECT_EQ(pending(), std::vector<std::string>{"reminder"});
  // Half a second early nothing shows; the last half second makes the request due, removes it from
  // pending and delivers it once.
  advance(9.5);
  EXPECT_TRUE(delivered().empty());
  advance(0.5);
  EXPECT_TRUE(pending().empty());
  ASSERT_EQ(delivered(), std::vector<std::string>{"reminder"});
  const auto& content = center()->deliveredNotifications()[0]->request()->content();
  EXPECT_EQ(content->title(), "Reminder");
  // The true sound flag passed by inSeconds gives the default sound, and the badge is 0.
  EXPECT_EQ(content->sound(), UNNotificationSound::defaultSound());
  EXPECT_EQ(content->badge()->integerValue(), 0);
}

TEST_F(LocalNotifications, WithoutPermissionADueNotificationIsNotShown) {
  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusDenied);
  // Without permission the request still falls due and leaves the pending list, but nothing is
  // delivered.
  inSeconds("reminder", 5, false);
  advance(5);
  EXPECT_TRUE(pending().empty());
  EXPECT_TRUE(delivered().empty());
}

// Zero and negative seconds are refused whether or not the request repeats, and a repeating one
// needs at least 60; these cases run before permission is granted, so the refusal does not depend
// on it.
TEST_F(LocalNotifications, IntervalsThePlatformRefusesReachTheErrorBlockAndScheduleNothing) {
  const struct {
    NSInteger seconds;
    bool repeats;
    const char* error;
  } cases[] = {{0, false, "time interval must be greater than 0"},
               {-5, false, "time interval must be greater than 0"},
               {30, true, "time interval must be at least 60 if repeating"},
               {59, true, "time interval must be at least 60 if repeating"}};
  for (const auto& c : cases) {
    std::string error;
    inSeconds("refused", c.seconds, c.repeats, &error);
    EXPECT_EQ(error, c.error) << c.seconds;
  }
  EXPECT_TRUE(pending().empty());

  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusAuthorized);
  std::string error;
  inSeconds("every minute", 60, true, &error);
  EXPECT_EQ(error, "");
  // Repeating every 60 seconds: 120 seconds bring deliveries at 60 and 120, and the request stays
  // pending for 180.
  advance(120);
  EXPECT_EQ(delivered(), (std::vector<std::string>{"every minute", "every minute"}));
  EXPECT_EQ(pending(), std::vector<std::string>{"every minute"});  // a repeating one stays
}

TEST_F(LocalNotifications, CalendarTriggersFallDueAtTheNextMatchingLocalTime) {
  // UTC makes the calendar fields line up with TuesdayMorning's time of day: the daily request at
  // hour 9 is 30 minutes away, 1800 seconds, and the hourly one at minute 15 is 45 minutes away,
  // 2700 seconds.
  ScopedTimeZone utc("UTC");
  auto h = helper();
  const auto none = [](std::optional<std::string>) {};
  h->scheduleDailyLocalPushNotification("t", "b", false, "daily", 9, 0, 0, true, none);
  h->scheduleHourlyLocalPushNotification("t", "b", false, "hourly", 15, 0, false, none);
  // Weekday 1 is Sunday, five days and an hour and a half after Tuesday 08:30: 5 × 86400 + 5400 =
  // 437400.
  h->scheduleWeeklyLocalPushNotification("t", "b", false, "sunday", 1, 10, 0, 0, false, none);
  h->scheduleAnnuallyLocalPushNotification("t", "b", false, "new year", 1, 1, 0, 0, 0, false, none);
  h->scheduleMonthlyLocalPushNotification("t", "b", false, "first", 1, 7, 5, 9, false, none);
  h->scheduleLocalPushNotificationAtDate("t", "b", false, "at date",
                                         NSDate::dateWithTimeIntervalSinceReferenceDate(TuesdayMorning + 90.4), none);
  // Day 31 at hour 25 matches no time, so this request is pending with no next date.
  h->scheduleMonthlyLocalPushNotification("t", "b", false, "never", 31, 25, 0, 0, false, none);
  EXPECT_EQ(dueIn("daily"), 1800);          // 09:00 today
  EXPECT_EQ(dueIn("hourly"), 2700);         // 09:15
  EXPECT_EQ(dueIn("sunday"), 437400);       // Sunday 15 March, 10:00
  EXPECT_EQ(dueIn("new year"), 25630200);   // 1 January 2027, no year set
  EXPECT_EQ(dueIn("first"), 1895709);       // 1 April, 07:05:09
  EXPECT_EQ(dueIn("at date"), 90);          // its whole second
  EXPECT_EQ(dueIn("never"), std::nullopt);  // hour 25 never comes
  // All seven are listed, including the one that never falls due; scheduling needed no permission.
  EXPECT_EQ(pending().size(), 7u);
  // The first request scheduled is the daily one, whose sound flag is false.
  EXPECT_FALSE(center()->pendingRequests()[0].request->content()->sound());  // silent when asked so

  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusAuthorized);
  // Over 88200 seconds the daily request fires at 1800 and 88200, the date at 90 and the hourly
  // one at 2700; the hourly one and the date do not repeat, so 7 − 2 = 5 remain, with the Sunday
  // one still ahead.
  advance(1800 + 86400);  // the daily one fires at 09:00 on both days
  const auto shown = delivered();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "daily"), 2);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "at date"), 1);
  EXPECT_EQ(center()->pendingRequests().size(), 5u);  // the hourly one and the date are done
}

TEST_F(LocalNotifications, RemovalTakesTheNamedRequestsOrAll) {
  for (const char* identifier : {"a", "b", "c", "d"}) inSeconds(identifier, 100, false);
  // The new "a" replaces the old one and moves to the end of the order.
  inSeconds("a", 200, false);  // the same identifier replaces the first
  EXPECT_EQ(pending(), (std::vector<std::string>{"b", "c", "d", "a"}));
  helper()->removePendingNotificationRequest("c");
  // "x" names no request and is ignored.
  helper()->removePendingNotificationRequests(
      {NSString::stringWithUTF8String("a"), NSString::stringWithUTF8String("x")});
  EXPECT_EQ(pending(), (std::vector<std::string>{"b", "d"}));
  // Through the described class method, as an app's function calls it.
  objc::send<void>(VXLocalNotificationsHelper::staticClass()->self(), "removeAllPendingNotificationRequests");
  EXPECT_TRUE(pending().empty());
  // Both former due times, 100 and 200, pass, and nothing arrives after the removal.
  advance(300);
  EXPECT_TRUE(delivered().empty());
}

TEST_F(LocalNotifications, PendingRequestsOutliveTheProcessAndTheOnesMissedMeanwhileComeOnce) {
  ScopedTimeZone utc("UTC");
  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusAuthorized);
  const auto none = [](std::optional<std::string>) {};
  // Daily at 09:00 with sound off, repeating; together with the minute and the two-hour requests,
  // three requests are stored, since "gone" is removed before the restart.
  helper()->scheduleDailyLocalPushNotification("Daily", "Stretch", false, "daily", 9, 0, 0, true, none);
  inSeconds("every minute", 60, true);
  inSeconds("later", 7200, false);
  inSeconds("gone", 100, false);
  helper()->removePendingNotificationRequest("gone");

  // The process ends; forty minutes pass before the next one starts.
  center()->reset();
  loop.clock->advance(2400);
  center()->restorePendingRequests();
  EXPECT_EQ(pending(), (std::vector<std::string>{"daily", "every minute", "later"}));
  // Each one missed is delivered once, dated when it fell due; the repeating
  // ones wait for their next date after now.
  ASSERT_EQ(delivered(), (std::vector<std::string>{"daily", "every minute"}));
  // The daily request fell due at 1800 and the minute request first at 60; the minute request fell
  // due forty times by 2400 but is delivered only once, dated 60.
  EXPECT_EQ(center()->deliveredNotifications()[0]->date() - TuesdayMorning, 1800);
  EXPECT_EQ(center()->deliveredNotifications()[1]->date() - TuesdayMorning, 60);
  EXPECT_EQ(dueIn("daily"), 1800 + 86400);
  // The next multiple of 60 after 2400.
  EXPECT_EQ(dueIn("every minute"), 2460);  // on the minute's cadence
  EXPECT_EQ(dueIn("later"), 7200);
  // What they show and how they repeat came back with them.
  const auto restored = center()->pendingRequests();
  const auto& daily = *restored[0].request;
  EXPECT_EQ(daily.content()->title(), "Daily");
  EXPECT_EQ(daily.content()->body(), "Stretch");
  EXPECT_FALSE(daily.content()->sound());
  EXPECT_EQ(daily.content()->badge()->integerValue(), 0);
  // cast gives null for a trigger of another kind, hence the ASSERT before the trigger is used.
  auto calendar = cast<UNCalendarNotificationTrigger>(daily.trigger());
  ASSERT_TRUE(calendar);
  EXPECT_TRUE(calendar->repeats());
  EXPECT_EQ(calendar->dateComponents().hour, 9);
  // The daily request sets the hour but leaves the day unset, so it matches every day.
  EXPECT_EQ(calendar->dateComponents().day, std::nullopt);
  const auto& minutely = *restored[1].request;
  EXPECT_EQ(minutely.content()->sound(), UNNotificationSound::defaultSound());
  auto interval = cast<UNTimeIntervalNotificationTrigger>(minutely.trigger());
  ASSERT_TRUE(interval);
  EXPECT_EQ(interval->timeInterval(), 60);
  EXPECT_TRUE(interval->repeats());

  // The minute request fires at 2460, the third delivery, and moves on to 2520.
  advance(60);
  EXPECT_EQ(delivered().size(), 3u);
  EXPECT_EQ(dueIn("every minute"), 2520);
}

TEST_F(LocalNotifications, WhatDeliveriesChangedIsStoredWhenTheAppLeaves) {
  // Restore first, as the host does, so the store is loaded before any requests are added.
  center()->restorePendingRequests();  // as the host does at start
  inSeconds("every minute", 60, true);
  advance(3600);  // sixty deliveries in less time than a write may wait
  // The background notice makes the centre write its store now, so the file read below shows the
  // date after the last delivery.
  NSNotificationCenter::defaultCenter()->postNotificationName("UIApplicationDidEnterBackgroundNotification");
  auto store = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(
      *NSFileManager::defaultManager()->contentsAtPath(UNUserNotificationCenter::storePath())));
  ASSERT_TRUE(store);
  auto stored = cast<NSDictionary>(cast<NSArray>(store->objectForKey("pending"))->objectAtIndex(0));
  // Sixty deliveries at 60 to 3600 leave the next date at 3600 + 60 = 3660.
  EXPECT_EQ(cast<NSNumber>(stored->objectForKey("nextDate"))->doubleValue(), TuesdayMorning + 3660);
}

TEST_F(LocalNotifications, AStoreThatCannotBeReadIsSetAsideAndTheSoundRequestsKept) {
  namespace fs = std::filesystem;
  const std::string path = UNUserNotificationCenter::storePath();
  fs::create_directories(fs::path(path).parent_path());
  const auto readFile = [](const fs::path& file) {
    std::ostringstream bytes;
    bytes << std::ifstream(file).rdbuf();
    return bytes.str();
  };
  // A valid request: ninety seconds, not repeating, with its next date at TuesdayMorning + 90,
  // which dueIn later reports as 90.
  const std::string sound = R"({"identifier": "ok", "title": "t", "body": "b", "trigger": {"type": "timeInterval", )"
                            R"("timeInterval": 90, "repeats": false}, "nextDate": 794824290})";
  // The last case holds eight entries: only the first is valid, and each of the other seven is
  // named in the message in list order.
  const struct {
    std::string stored;
    std::vector<std::string> kept;
    const char* problem;
  } cases[] = {
      {"{\"pending\": [", {}, "it is not valid JSON"},
      {R"({"pending": {"identifier": "ok"}})", {}, "it holds no list of pending requests"},
      {R"({"pending": [)" + sound + R"(, {"title": "no name"}, 7,
          {"identifier": "too often", "trigger": {"type": "timeInterval", "timeInterval": 10, "repeats": true}},
          {"identifier": "sundial", "trigger": {"type": "sundial"}},
          {"identifier": "half hour", "trigger": {"type": "calendar", "dateComponents": {"hour": 9.5}}},
          {"identifier": "when", "nextDate": "soon"}, {"identifier": "never", "nextDate": -1e300}]})",
       {"ok"},
       "7 requests skipped (an entry has no identifier; an entry is not an object; the request \"too often\": time "
       "interval must be at least 60 if repeating; the request \"sundial\": its trigger is of no known type; the "
       "request \"half hour\": its calendar field \"hour\" is not a whole number; the request \"when\": its next "
       "date is not a date; the request \"never\": its next date is not a date)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Removes the copy left by the earlier case, so the check below reads only this round's copy.
    fs::remove(path + ".corrupt");
    std::ofstream(path) << c.stored;
    ::testing::internal::CaptureStderr();
    // Restore reports problems on standard error, which is captured around the call.
    center()->restorePendingRequests();
    const std::string told = ::testing::internal::GetCapturedStderr();
    // The message names the store path and the problem, and then the path of the kept copy.
    EXPECT_NE(told.find("UNUserNotificationCenter: the pending notifications in " + path + ": " + c.problem),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("kept as " + path + ".corrupt"), std::string::npos) << told;
    // The copy holds exactly the bytes that were read.
    EXPECT_EQ(readFile(path + ".corrupt"), c.stored);  // nothing lost
    // Only valid requests come back, and the first two cases restore none.
    EXPECT_EQ(pending(), c.kept);
  }
  // The store now holds what was kept, and a later start finds just that.
  center()->reset();
  // After the last case the store was rewritten with "ok" alone, so a restart loads it with no new
  // problem and no second copy.
  center()->restorePendingRequests();
  EXPECT_EQ(pending(), std::vector<std::string>{"ok"});
  EXPECT_EQ(dueIn("ok"), 90);
  EXPECT_FALSE(fs::exists(path + ".corrupt-2"));
}

TEST_F(LocalNotifications, ThePermissionIsAskedOnceAndItsAnswerKept) {
  std::vector<std::string> answers;
  const auto ask = [&] {
    helper()->requestAuthorization([&] { answers.push_back("granted"); }, [&] { answers.push_back("denied"); });
    RunLoop::main().runUntilIdle();
  };
  EXPECT_EQ(status(), "not determined");
  ask();
  // The first ask shows a prompt with two actions and gives no answer until an action is pressed
  // and the loop drains.
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->actions().size(), 2u);
  EXPECT_TRUE(answers.empty());
  press("Allow");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(answers, std::vector<std::string>{"granted"});
  EXPECT_EQ(status(), "authorized");
  ask();  // answered from the kept answer
  EXPECT_FALSE(shownAlert());
  EXPECT_EQ(answers, (std::vector<std::string>{"granted", "granted"}));

  // Setting the status directly changes what both the status check and the next ask report.
  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusDenied);
  EXPECT_EQ(status(), "denied");
  ask();
  EXPECT_EQ(answers.back(), "denied");
}

class DevelopmentNotifications : public LocalNotifications {
 protected:
  void SetUp() override {
    // Runs the live setup, then switches to the development mode.
    LocalNotifications::SetUp();
    VXLocalNotificationsHelper::setSandboxMode(Mode::vexluneStudio_dev);
  }
  /// The title of the alert shown, which is then dismissed.
  std::string alertTitle() {
    auto alert = shownAlert();
    // Returns "(no alert)" instead of failing, so a call that shows nothing is caught by the title
    // comparison.
    if (!alert) return "(no alert)";
    EXPECT_EQ(alert->message(),
              "This alert is presented only during development. You can run your application on iPhone to test "
              "Local Notifications.");
    // Dismissed, so the next call's alert is the one shownAlert returns.
    alert->dismissViewControllerAnimated(false, nullptr);
    return alert->title();
  }
};

TEST_F(DevelopmentNotifications, EveryCallShowsItsAlertAndSchedulesNothing) {
  ScopedTimeZone utc("UTC");
  auto h = helper();
  // Fails the test if any error block runs, because the development mode reports no errors.
  const auto none = [](std::optional<std::string>) { ADD_FAILURE() << "no error in the development mode"; };
  const auto s = [](const char* text) { return NSString::stringWithUTF8String(text); };
  const std::pair<std::function<void()>, std::string> calls[] = {
      {[&] { h->scheduleAnnuallyLocalPushNotification("t", "b", true, "i", 1, 2, 3, 4, 5, true, none); },
       "DEV MODE - Notification Scheduled - Annually"},
      {[&] { h->scheduleMonthlyLocalPushNotification("t", "b", true, "i", 2, 3, 4, 5, true, none); },
       "DEV MODE - Notification Scheduled - Monthly"},
      {[&] { h->scheduleWeeklyLocalPushNotification("t", "b", true, "i", 2, 3, 4, 5, true, none); },
       "DEV MODE - Notification Scheduled - Weekly"},
      {[&] { h->scheduleDailyLocalPushNotification("t", "b", true, "i", 3, 4, 5, true, none); },
       "DEV MODE - Notification Scheduled - Daily"},
      {[&] { h->scheduleHourlyLocalPushNotification("t", "b", true, "i", 4, 5, true, none); },
       "DEV MODE - Notification Scheduled - Hourly"},
      {[&] {
         // With the zone set to UTC, the title shows TuesdayMorning's hour and minute.
         h->scheduleLocalPushNotificationAtDate("t", "b", true, "i",
                                                NSDate::dateWithTimeIntervalSinceReferenceDate(TuesdayMorning), none);
       },
       "DEV MODE - Notification Scheduled for 2026-03-10 08:30"},
      {[&] { h->scheduleLocalPushNotificationInSeconds("t", "b", true, "i", 30, false, none); },
       "DEV MODE - Notification Scheduled in 30 seconds"},
      {[&] { h->removePendingNotificationRequest("x"); },
       "DEV MODE - Removed Scheduled Notification with identifier x"},
      {[&] {
         // Identifiers are joined with commas and no spaces, and an empty list leaves the title
         // ending in a space.
         h->removePendingNotificationRequests({s("a"), s("b")});
       },
       "DEV MODE - Removed Scheduled Notifications with identifiers a,b"},
      {[&] { h->removePendingNotificationRequests({}); },
       "DEV MODE - Removed Scheduled Notifications with identifiers "},
      {[&] { h->removeAllPendingNotificationRequests(); }, "DEV MODE - Removed All Scheduled Notifications"},
  };
  for (const auto& [call, title] : calls) {
    call();
    // Each alert is checked right after its call, before any drain, so it must show at once.
    EXPECT_EQ(alertTitle(), title);
  }
  // Even after the drain, nothing was scheduled.
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(center()->pendingRequests().empty());

  std::optional<std::vector<Ref<NSString>>> listed;
  // The block runs inside the call, with a single fixed string in place of identifiers.
  h->getPendingNotificationRequestsIdentifiers([&](auto list) { listed = std::move(list); });
  ASSERT_TRUE(listed && listed->size() == 1);  // at once
  EXPECT_EQ(listed->front()->UTF8String(), "DEV MODE - Run on iPhone to test Local Notifications");
}

TEST_F(DevelopmentNotifications, ThePromptIsSimulatedAndItsAnswerKeptWithoutCallingBack) {
  int calls = 0;
  const auto ask = [&] {
    // Both blocks bump calls, so zero at the end proves neither of them ran.
    helper()->requestAuthorization([&] { ++calls; }, [&] { ++calls; });
    RunLoop::main().runUntilIdle();
  };
  EXPECT_EQ(status(), "not determined");
  ask();
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->title(), "DEV MODE - Local Notifications permissions");
  // Pressing Deny replaces the prompt with a tip alert, which the test dismisses.
  press("Deny");
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->title(), "Tip");
  shownAlert()->dismissViewControllerAnimated(false, nullptr);
  // The simulated answer is stored, so the status reads denied and the second ask shows nothing.
  EXPECT_EQ(status(), "denied");
  ask();  // answered already: nothing shows
  EXPECT_FALSE(shownAlert());
  EXPECT_EQ(calls, 0);
  // In this mode the status is read from the stored flag, so setting the flag to true makes it
  // authorized.
  VXUserDefaults::setBool(true, VXLocalNotificationsHelper::PermissionGrantedKey);
  EXPECT_EQ(status(), "authorized");
}

}  // namespace

}  // namespace LocalNotificationsTests
