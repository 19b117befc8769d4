// The countdown and stopwatch labels: their texts in every style, their
// ticks on the main loop's manual clock, the countdown's end and what
// happens when a label or its screen goes away.
#include <limits>

#include "Platform/Foundation/NSNumber.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFPlugins/Views/VXStopwatch/VXStopwatch.h"
#include "VXFPlugins/Views/VXTimer/VXTimer.h"
#include "tests/VXFPlugins/PluginViewsSupport.h"

namespace TimerLabelsTests {

namespace {

std::string shown(const Ref<VXLabel>& label) { return label->labelView()->text().value_or("(no text)"); }

/// Lets `seconds` pass on the manual clock, running what falls due.
void pass(ManualMainLoop& loop, double seconds) {
  loop.clock->advance(seconds);
  RunLoop::main().runUntilIdle();
}

TEST(CountdownLabel, ShowsTheTimeLeftInEachStyle) {
  using Style = VXTimer::Style;
  const struct {
    Style style;
    NSInteger seconds;
    const char* text;
  } cases[] = {
      {Style::HHmmss, 3909, "01:05:09"}, {Style::HHmmss, 309, "05:09"},
      {Style::HHmmss, 9, "00:09"},       {Style::HHmmss, 360000, "100:00:00"},
      {Style::Hmmss, 3909, "1:05:09"},   {Style::Hmmss, 309, "05:09"},
      {Style::Hmmss, 0, "00:00"},        {Style::mmss, 3909, "65:09"},
      {Style::mmss, 309, "05:09"},       {Style::mmss, 9, "09"},
      {Style::mmss, 7200, "120:00"},     {Style::seconds, 3909, "3909"},
      {Style::seconds, 9, "09"},         {Style::seconds, 0, "00"},
  };
  auto timer = viewWithFrame<VXTimer>();
  for (const auto& c : cases) {
    timer->setStyle(c.style);
    timer->setArchivedTimerSeconds(c.seconds);
    EXPECT_EQ(shown(timer), c.text) << VXTimer::rawValue(c.style) << " " << c.seconds;
  }
}

TEST(CountdownLabel, DurationsAndStylesGoThroughTheDescribedMethods) {
  auto timer = viewWithFrame<VXTimer>();
  ObjCClass* cls = VXTimer::staticClass();
  invokeDescribed(timer, cls, "method_setTimerDurationHoursMinutesSeconds",
                  {NSNumber::numberWithInteger(1), NSNumber::numberWithInteger(2), NSNumber::numberWithInteger(3)});
  EXPECT_EQ(timer->archivedTimerSeconds(), 3723);
  EXPECT_EQ(shown(timer), "01:02:03");
  invokeDescribed(timer, cls, "method_setStyle", {invokeDescribed(cls->self(), cls, "method_getHmmssStyleRawValue")});
  EXPECT_EQ(shown(timer), "1:02:03");
  invokeDescribed(timer, cls, "method_setStyle", {text("HH:mm")});  // names no style
  EXPECT_EQ(timer->style(), VXTimer::Style::HHmmss);
  // Durations beyond the 64-bit range are held at its end rather than wrapping.
  constexpr NSInteger kMax = std::numeric_limits<NSInteger>::max();
  timer->setTimerDurationHoursMinutesSeconds(kMax / 1000, 0, 0);
  EXPECT_EQ(timer->archivedTimerSeconds(), kMax);
  timer->setTimerDurationMinutesSeconds(kMax / 60, 60);
  EXPECT_EQ(timer->archivedTimerSeconds(), kMax);
  // A negative duration is none: nothing to count.
  invokeDescribed(timer, cls, "method_setTimerDurationSeconds", {NSNumber::numberWithInteger(-5)});
  EXPECT_EQ(timer->archivedTimerSeconds(), 0);
  EXPECT_EQ(shown(timer), "00:00");
  timer->start();
  EXPECT_FALSE(timer->isTimerRunning());
}

class CountdownRun : public ::testing::Test {
 protected:
  void SetUp() override {
    timer->setStyle(VXTimer::Style::mmss);
    timer->setArchivedTimerSeconds(5);
    timer->addEventAction(RecordingAction::make("first", fired));
    timer->addEventAction(RecordingAction::make("second", fired));
    timer->addHandlersToFireEventActions(screen);
  }

  ManualMainLoop loop;
  Ref<VXTimer> timer = viewWithFrame<VXTimer>();
  Ref<VXModel> screen = VXModel::model();
  std::vector<std::string> fired;
};

TEST_F(CountdownRun, TicksEverySecondAndFiresTheEndedActionsOnceInOrder) {
  timer->start();
  timer->start();  // running already: no second timer
  EXPECT_EQ(shown(timer), "05");
  pass(loop, 0.999);
  EXPECT_EQ(shown(timer), "05");
  pass(loop, 0.001);
  EXPECT_EQ(shown(timer), "04");
  pass(loop, 3);
  EXPECT_EQ(shown(timer), "01");
  EXPECT_TRUE(fired.empty());
  pass(loop, 1);
  EXPECT_EQ(shown(timer), "00");
  EXPECT_FALSE(timer->isTimerRunning());
  const std::vector<std::string> once = {"first in " + screen->uniqueId(), "second in " + screen->uniqueId()};
  EXPECT_EQ(fired, once);
  pass(loop, 10);
  EXPECT_EQ(fired, once);
  // Ended: nothing to start until a reset.
  timer->start();
  EXPECT_FALSE(timer->isTimerRunning());
  timer->reset();
  EXPECT_EQ(shown(timer), "05");
  timer->start();
  EXPECT_TRUE(timer->isTimerRunning());
}

TEST_F(CountdownRun, StopPausesAndStartResumes) {
  timer->start();
  pass(loop, 2);
  timer->stop();
  pass(loop, 5);
  EXPECT_EQ(timer->secondsOfTimer(), 3);
  timer->start();
  pass(loop, 3);
  EXPECT_EQ(shown(timer), "00");
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(CountdownRun, TimeLeftBelowOneEndsAtTheNextTickShowingZero) {
  timer->start();
  pass(loop, 2);
  timer->setSecondsOfTimer(0);  // exposed to the runtime, shows nothing
  pass(loop, 1);
  EXPECT_EQ(timer->secondsOfTimer(), 0);
  EXPECT_EQ(shown(timer), "00");
  EXPECT_FALSE(timer->isTimerRunning());
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(CountdownRun, AReleasedTimerStopsAndAGoneScreenFiresNothing) {
  // The screen goes: the countdown ends without firing in it.
  timer->start();
  screen = nullptr;
  pass(loop, 5);
  EXPECT_EQ(shown(timer), "00");
  EXPECT_TRUE(fired.empty());

  // The label goes while counting: nothing ticks or fires any more.
  timer->reset();
  timer->addHandlersToFireEventActions(screen = VXModel::model());
  timer->start();
  WeakRef<VXTimer> released = timer;
  timer = nullptr;
  EXPECT_TRUE(released.expired());
  pass(loop, 10);
  EXPECT_TRUE(fired.empty());
}

TEST(StopwatchLabel, CountsUpInBothStyles) {
  ManualMainLoop loop;
  auto watch = viewWithFrame<VXStopwatch>();
  watch->setStyleRawValue("seconds");
  EXPECT_EQ(shown(watch), "00");
  watch->start();
  watch->start();  // running already: not twice as fast
  pass(loop, 1);
  EXPECT_EQ(shown(watch), "01");
  pass(loop, 1);
  EXPECT_EQ(shown(watch), "02");
  EXPECT_TRUE(watch->isStopwatchRunning());
  // The style changes the text at once.
  invokeDescribed(watch, VXStopwatch::staticClass(), "method_setStyle", {text("minutesSeconds")});
  EXPECT_EQ(shown(watch), "00:02");
  watch->stop();
  pass(loop, 5);
  EXPECT_EQ(watch->currentSeconds(), 2);
  watch->start();
  pass(loop, 1);
  EXPECT_EQ(shown(watch), "00:03");
  watch->reset();
  EXPECT_EQ(shown(watch), "00:00");
  EXPECT_FALSE(watch->isStopwatchRunning());

  for (const auto& [seconds, expected] : {std::pair{59, "00:59"}, {60, "01:00"}, {3725, "62:05"}, {6000, "100:00"}}) {
    watch->setCurrentSeconds(seconds);
    EXPECT_EQ(shown(watch), expected);
  }
  watch->setCurrentSeconds(std::numeric_limits<NSInteger>::max());
  watch->updateTimer();  // held at the largest count
  EXPECT_EQ(watch->currentSeconds(), std::numeric_limits<NSInteger>::max());
  watch->setStyleRawValue("hours");  // names no style
  EXPECT_EQ(watch->style(), VXStopwatch::Style::minutesSeconds);
}

TEST(StopwatchLabel, AReleasedStopwatchStops) {
  ManualMainLoop loop;
  auto watch = viewWithFrame<VXStopwatch>();
  watch->start();
  WeakRef<VXStopwatch> released = watch;
  watch = nullptr;
  EXPECT_TRUE(released.expired());
  pass(loop, 3);  // the timer finds no label and ends
}

}  // namespace

}  // namespace TimerLabelsTests
