/*
 * Tests the main run loop on a ManualClock, and the notification center. Tasks posted to
 * DispatchQueue::main(), NSTimer timers and Worker completions all run on the loop. runUntilIdle
 * steps the manual clock through each due time up to where it was advanced, runTurn and
 * RunLoop::Turn run one bounded turn, and run drives the live loop until stop is called. Log
 * entries pair what ran with clock->now(), so one comparison checks order and time together.
 * Notifications are delivered inside postNotificationName, without the loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "tests/TestScopes.h"

namespace RunLoopTests {

namespace {

// The main loop on a manual clock, emptied before and after each test.
class MainLoopTest : public ::testing::Test {
 protected:
  // Turns off the inline mode that one test sets on Worker, since that setting is static and
  // outlives the fixture.
  void TearDown() override { Worker::setRunsInline(false); }
  // Records what ran and the clock's time when it did.
  std::function<void()> note(std::string what) {
    // The entry is built when the task runs, so it records the clock's time at running, not at
    // posting.
    return [this, what] { log.push_back(what + "@" + std::to_string(clock->now())); };
  }
  NSTimer::Block noteTimer(std::string what) {
    return [this, what](const Ref<NSTimer>&) { log.push_back(what + "@" + std::to_string(clock->now())); };
  }
  static std::string at(const std::string& what, double time) { return what + "@" + std::to_string(time); }

  // Declared before mainLoop, which is built from it, because members are initialised in
  // declaration order.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  ManualMainLoop mainLoop{clock};
  std::vector<std::string> log;
};

TEST_F(MainLoopTest, MainQueueRunsTasksInPostingOrderWithTasksPostedMeanwhile) {
  auto& queue = DispatchQueue::main();
  queue.async([&] {
    log.push_back("a");
    queue.async([&] { log.push_back("c"); });
  });
  queue.async([&] { log.push_back("b"); });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MainLoopTest, TimersFireByDueTimeThenCreationEachAtItsDueTime) {
  NSTimer::scheduledTimerWithTimeInterval(2, false, noteTimer("t2a"));
  // This timer is made between two timers due at 2 but is itself due at 1, so it fires first; t2a
  // and t2b then fire in creation order.
  NSTimer::scheduledTimerWithTimeInterval(1, false, [&](const Ref<NSTimer>&) {
    log.push_back(at("t1", clock->now()));
    // Work posted by a timer runs before later timers, at the time it was posted.
    DispatchQueue::main().async(note("task"));
    // Due 0.5 after the timer's time of 1, so at 1.5, before the timers due at 2.
    DispatchQueue::main().asyncAfter(0.5, note("after"));
  });
  NSTimer::scheduledTimerWithTimeInterval(2, false, noteTimer("t2b"));

  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(log.empty());

  clock->advance(3);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{at("t1", 1), at("task", 1), at("after", 1.5), at("t2a", 2), at("t2b", 2)}));
  EXPECT_EQ(clock->now(), 3);
}

TEST_F(MainLoopTest, RepeatingTimerKeepsItsCadence) {
  auto timer = NSTimer::scheduledTimerWithTimeInterval(0.25, true, noteTimer("tick"));
  // Starting from 0 at 0.25 apart, fires at 0.25, 0.5, 0.75 and 1 fall within 1.1; the next one,
  // at 1.25, does not.
  clock->advance(1.1);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{at("tick", 0.25), at("tick", 0.5), at("tick", 0.75), at("tick", 1)}));
  EXPECT_EQ(timer->fireDate(), 1.25);

  log.clear();
  // 1.1 plus 0.15 reaches the fire date of 1.25, so the repeat fires there.
  clock->advance(0.15);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{at("tick", 1.25)}));
  EXPECT_TRUE(timer->isValid());
}

TEST_F(MainLoopTest, AOneShotTimerOfNoTimeFiresOnTheNextTurnWithoutTheClockMoving) {
  DispatchQueue::main().async([&] {
    // Zero, negative, NaN and negative infinite intervals all fire as no time, at 0.
    for (double interval : {0.0, -3.0, std::nan(""), -HUGE_VAL})
      NSTimer::scheduledTimerWithTimeInterval(interval, false, noteTimer("now " + std::to_string(interval)));
    DispatchQueue::main().async(note("posted"));
    // A time, however short, waits for the clock (raised to the shortest interval).
    NSTimer::scheduledTimerWithTimeInterval(0.00005, false, noteTimer("tiny"));
    log.push_back("end of task");
  });
  RunLoop::main().runUntilIdle();
  // Nothing fires inside the task. Afterwards the posted task runs before the zero-time timers
  // that were made before it, and tiny is absent because the clock never moved.
  EXPECT_EQ(log, (std::vector<std::string>{"end of task", at("posted", 0), at("now 0.000000", 0),
                                           at("now -3.000000", 0), at("now nan", 0), at("now -inf", 0)}));

  // A repeating timer of no time waits the shortest interval between fires.
  log.clear();
  auto repeating = NSTimer::scheduledTimerWithTimeInterval(0, true, noteTimer("rep"));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, std::vector<std::string>{});
  // Advancing 2.5 shortest intervals fires tiny once and rep at one and two intervals; rep's third
  // fire, at three intervals, is not reached.
  clock->advance(NSTimer::kMinimumInterval * 2.5);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{at("tiny", NSTimer::kMinimumInterval), at("rep", NSTimer::kMinimumInterval),
                                           at("rep", NSTimer::kMinimumInterval * 2)}));
  repeating->invalidate();
}

// A clock that moves by itself, as the real one does: the loop cannot step it.
class JumpingClock : public Clock {
 public:
  // The test sets this directly and the loop cannot step it, so due times can be jumped past.
  double time = 0;
  double now() const override { return time; }
  double dateNow() const override { return time; }
};

TEST_F(MainLoopTest, LateRepeatingTimerOnRealClockSkipsMissedFiresAndKeepsCadence) {
  auto jumping = std::make_shared<JumpingClock>();
  RunLoop::main().setClock(jumping);
  int fires = 0;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](const Ref<NSTimer>&) { ++fires; });
  // Jumping past fire dates 1, 2 and 3 fires the timer once, and its next date is 4, on the
  // whole-second cadence, not 4.5.
  jumping->time = 3.5;
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(fires, 1);
  EXPECT_EQ(timer->fireDate(), 4);
  timer->invalidate();
}

TEST_F(MainLoopTest, InvalidationInsideCallbacks) {
  int selfStopping = 0;
  NSTimer::scheduledTimerWithTimeInterval(1, true, [&](const Ref<NSTimer>& timer) {
    // The timer stops itself on its second fire, at 2, so the advance to 10 brings no more fires.
    if (++selfStopping == 2) timer->invalidate();
  });
  // A timer due at the same time, cancelled by one made before it.
  Ref<NSTimer> victim;
  // This timer is made before victim, so at their shared due time of 3 it fires first and victim
  // never logs.
  NSTimer::scheduledTimerWithTimeInterval(3, false, [&](const Ref<NSTimer>&) { victim->invalidate(); });
  victim = NSTimer::scheduledTimerWithTimeInterval(3, false, noteTimer("victim"));

  clock->advance(10);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(selfStopping, 2);
  EXPECT_FALSE(victim->isValid());
  EXPECT_TRUE(log.empty());
}

TEST_F(MainLoopTest, FireByHand) {
  auto once = NSTimer::scheduledTimerWithTimeInterval(5, false, noteTimer("once"));
  auto repeating = NSTimer::scheduledTimerWithTimeInterval(2, true, noteTimer("rep"));
  // Firing by hand runs the block at once, at clock 0, and invalidates a one-shot timer.
  once->fire();
  once->fire();  // invalid now: nothing
  // A repeating timer fired by hand stays valid and keeps its schedule, still firing at 2, 4 and
  // 6.
  repeating->fire();
  EXPECT_FALSE(once->isValid());
  EXPECT_EQ(log, (std::vector<std::string>{at("once", 0), at("rep", 0)}));

  log.clear();
  clock->advance(6);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{at("rep", 2), at("rep", 4), at("rep", 6)}));
  repeating->invalidate();
}

TEST_F(MainLoopTest, ThrowingTaskLeavesLoopAndClockSound) {
  NSTimer::scheduledTimerWithTimeInterval(1, false, [](const Ref<NSTimer>&) { throw std::runtime_error("boom"); });
  NSTimer::scheduledTimerWithTimeInterval(2, false, noteTimer("later"));
  clock->advance(5);
  // The exception leaves runUntilIdle, yet the clock stands at 5, not at the failing timer's 1.
  // The later timer is kept, and the next call still fires it at its time of 2.
  EXPECT_THROW(RunLoop::main().runUntilIdle(), std::runtime_error);
  EXPECT_EQ(clock->now(), 5);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{at("later", 2)}));
}

TEST_F(MainLoopTest, DatesFollowTheManualClock) {
  // The date and the loop's clock are set separately, but advance moves both by the same amount.
  clock->setDate(1000);
  EXPECT_EQ(NSDate::date()->timeIntervalSinceReferenceDate(), 1000);
  clock->advance(2.5);
  EXPECT_EQ(NSDate::date()->timeIntervalSinceReferenceDate(), 1002.5);
}

TEST_F(MainLoopTest, PostsFromOtherThreadsReachTheRunningLoopInOrder) {
  // Only the order within each thread is checked; how the threads' posts interleave is left open.
  constexpr int kThreads = 4, kPosts = 200;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) DispatchQueue::main().async([&, t, i] { seen[t].push_back(i); });
      // Each thread posts its marker after its own posts, so the last marker to run stops the loop
      // only once all of the posts have run.
      DispatchQueue::main().async([&] {
        if (++finished == kThreads) RunLoop::main().stop();
      });
    });
  }
  RunLoop::main().run();
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(RunLoop::main().isRunning());
  for (const auto& posts : seen) {
    ASSERT_EQ(posts.size(), size_t(kPosts));
    for (int i = 0; i < kPosts; ++i) EXPECT_EQ(posts[i], i);
  }
}

TEST_F(MainLoopTest, WorkerRunsOffTheMainThreadAndCompletesOnIt) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id workThread, completionThread;
  Worker::shared().run([&] { workThread = std::this_thread::get_id(); },
                       [&](std::exception_ptr failure) {
                         EXPECT_FALSE(failure);
                         completionThread = std::this_thread::get_id();
                         RunLoop::main().stop();
                       });
  RunLoop::main().run();
  EXPECT_NE(workThread, mainThread);
  EXPECT_EQ(completionThread, mainThread);
}

TEST_F(MainLoopTest, InlineWorkerCompletesAtNextTurnAndPassesFailures) {
  // In inline mode the work runs inside run itself, but each completion still waits for the loop,
  // in order, with a thrown exception passed as its exception_ptr.
  Worker::setRunsInline(true);
  bool worked = false;
  std::vector<std::string> outcomes;
  auto record = [&](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
      outcomes.push_back("ok");
    } catch (const std::exception& error) { outcomes.push_back(error.what()); }
  };
  Worker::shared().run([&] { worked = true; }, record);
  Worker::shared().run([] { throw std::runtime_error("disk gone"); }, record);
  EXPECT_TRUE(worked);
  EXPECT_TRUE(outcomes.empty());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "disk gone"}));
}

// Turns. Each chain below stops by itself after a thousand steps, so that a
// turn without its bound fails the test instead of holding it.

TEST_F(MainLoopTest, ATurnLeavesWhatItsWorkPostsAndTimersOfNoTimeItMakesForTheNextTurn) {
  int posts = 0, postLimit = 1000;
  std::function<void()> post = [&] {
    if (++posts < postLimit) DispatchQueue::main().async(post);
  };
  DispatchQueue::main().async(post);
  // A turn runs only the tasks that are ready at its start, so post's repost waits for the next
  // turn.
  RunLoop::main().runTurn();
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(RunLoop::main().hasReadyTasks());
  // What the turn's work posted is not from outside a turn.
  EXPECT_FALSE(RunLoop::main().hasTasksFromOutsideTurns());
  RunLoop::main().runTurn();
  EXPECT_EQ(posts, 2);
  postLimit = 0;
  // With postLimit at 0, ++posts gives 3, which is not below 0, so this run posts nothing more.
  RunLoop::main().runTurn();
  EXPECT_FALSE(RunLoop::main().hasReadyTasks());

  int ticks = 0;
  NSTimer::Block tick = [&](const Ref<NSTimer>&) {
    // A zero-time timer made by a timer also waits for the next turn.
    if (++ticks < 1000) NSTimer::scheduledTimerWithTimeInterval(0, false, tick);
  };
  NSTimer::scheduledTimerWithTimeInterval(0, false, tick);
  RunLoop::main().runTurn();
  EXPECT_EQ(ticks, 1);
  RunLoop::main().runTurn();
  EXPECT_EQ(ticks, 2);

  // A post from a thread outside any turn is reported, unlike the posts made by a turn's work.
  std::thread([] { DispatchQueue::main().async([] {}); }).join();
  EXPECT_TRUE(RunLoop::main().hasTasksFromOutsideTurns());
}

TEST_F(MainLoopTest, ATurnRunsEveryTimerDueInItsSpanWithTheWorkEachPostsBeforeTheNext) {
  // Traced through the advance to 3.2: ticks at 1, 2 and 3 each run their posted task right after.
  // A task posted by that task runs only after the next timed item in the span, so the one from 1
  // runs at 1.5 and the one from 2 at 2.5. The one from 3 has no later item and waits for the next
  // turn.
  auto repeating = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](const Ref<NSTimer>&) {
    log.push_back(at("tick", clock->now()));
    DispatchQueue::main().async([this] {
      log.push_back(at("posted", clock->now()));
      // Posted by posted work: the next turn's.
      DispatchQueue::main().async(note("posted by posted"));
    });
  });
  // Due at 1.5; the task it posts for one unit later is due at 2.5, inside the span up to 3.2, so
  // this turn runs it.
  NSTimer::scheduledTimerWithTimeInterval(1.5, false, [&](const Ref<NSTimer>&) {
    log.push_back(at("once", clock->now()));
    // Made in the turn for a later time within its span.
    DispatchQueue::main().asyncAfter(1, note("after"));
  });
  clock->advance(3.2);
  RunLoop::main().runTurn();
  EXPECT_EQ(log, (std::vector<std::string>{at("tick", 1), at("posted", 1), at("once", 1.5), at("posted by posted", 1.5),
                                           at("tick", 2), at("posted", 2), at("after", 2.5),
                                           at("posted by posted", 2.5), at("tick", 3), at("posted", 3)}));
  EXPECT_EQ(clock->now(), 3.2);
  log.clear();
  RunLoop::main().runTurn();
  EXPECT_EQ(log, std::vector<std::string>{at("posted by posted", 3.2)});
  repeating->invalidate();
}

// What another thread posts while a turn runs waits for the next turn, even
// once a timer of the turn ran: which turn runs it never depends on how fast
// that thread was.
TEST_F(MainLoopTest, WhatAnotherThreadPostsDuringATurnWaitsForTheNextTurn) {
  DispatchQueue::main().async([this] {
    log.push_back("first");
    // Joining inside the task makes sure the post happens during the turn; it still waits, as the
    // post from the timer's thread does.
    std::thread([this] { DispatchQueue::main().async(note("from a thread")); }).join();
  });
  NSTimer::scheduledTimerWithTimeInterval(0.5, false, [this](const Ref<NSTimer>&) {
    log.push_back(at("timer", clock->now()));
    DispatchQueue::main().async(note("posted by the timer"));
    std::thread([this] { DispatchQueue::main().async(note("from a thread during the timer")); }).join();
  });
  clock->advance(1);
  RunLoop::main().runTurn();
  EXPECT_EQ(log, (std::vector<std::string>{"first", at("timer", 0.5), at("posted by the timer", 0.5)}));
  EXPECT_TRUE(RunLoop::main().hasTasksFromOutsideTurns());
  log.clear();
  RunLoop::main().runTurn();
  EXPECT_EQ(log, (std::vector<std::string>{at("from a thread", 1), at("from a thread during the timer", 1)}));
}

TEST_F(MainLoopTest, ATurnGoesOnAfterAFailingTaskWithWhatItTookAtItsStart) {
  auto& queue = DispatchQueue::main();
  queue.async([&] {
    log.push_back("a");
    queue.async(note("posted"));
    throw std::runtime_error("a failed");
  });
  queue.async([&] { log.push_back("b"); });
  NSTimer::scheduledTimerWithTimeInterval(1, false, noteTimer("timer"));
  clock->advance(1);
  // A Turn keeps what it took at its start, so it can be run again after one of its tasks throws.
  RunLoop::Turn turn(RunLoop::main());
  EXPECT_THROW(turn.run(), std::runtime_error);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  // A task posted meanwhile, not by the turn's work, waits for the next
  // turn; the timer due at the start runs, and the turn's tasks it finds
  // ready then run after it.
  queue.async(note("meanwhile"));
  turn.run();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", at("timer", 1), at("posted", 1)}));
  RunLoop::main().runTurn();
  EXPECT_EQ(log.back(), at("meanwhile", 1));
}

TEST_F(MainLoopTest, TheLiveLoopStopsWhileWorkKeepsPostingWork) {
  int posts = 0;
  std::function<void()> post = [&] {
    // Calling stop at the tenth post ends run even though the chain would go on, and the tenth
    // post's repost never runs.
    if (++posts == 10) RunLoop::main().stop();
    if (posts < 1000) DispatchQueue::main().async(post);
  };
  DispatchQueue::main().async(post);
  RunLoop::main().run();
  EXPECT_EQ(posts, 10);
}

// Notifications.

class NotificationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The default center is shared across tests, so every observer a test added is removed here.
    for (const auto& token : tokens) center->removeObserver(token);
  }
  void observe(std::string_view name, const id& object, std::string tag) {
    tokens.push_back(center->addObserverForName(
        name, object, [this, tag](const Ref<NSNotification>& note) { log.push_back(tag + ":" + note->name()); }));
  }
  Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
  std::vector<id> tokens;
  std::vector<std::string> log;
};

TEST_F(NotificationTest, ObserversMatchByNameAndSenderInRegistrationOrder) {
  auto sender = NSString::stringWithUTF8String("sender");
  // This string is equal in value but not the same object; the sender filter matches by identity,
  // so x-from-sender logs only for the first post.
  auto other = NSString::stringWithUTF8String("sender");  // equal, not the same object
  // An empty name observes every name, so any logs for all three posts.
  observe("", nullptr, "any");
  observe("x", nullptr, "x");
  observe("x", sender, "x-from-sender");
  observe("y", nullptr, "y");

  center->postNotificationName("x", sender);
  center->postNotificationName("x", other);
  center->postNotificationName("y");
  EXPECT_EQ(log, (std::vector<std::string>{"any:x", "x:x", "x-from-sender:x", "any:x", "x:x", "any:y", "y:y"}));
}

TEST_F(NotificationTest, DeliversTheNotificationAndDoesNotKeepTheSenderAlive) {
  auto sender = NSString::stringWithUTF8String("s");
  Ref<NSNotification> received;
  tokens.push_back(center->addObserverForName("z", sender, [&](const Ref<NSNotification>& note) { received = note; }));
  // Registering with sender as the filter adds no owner of it.
  EXPECT_EQ(sender.use_count(), 1);
  center->postNotificationName("z", sender);
  ASSERT_TRUE(received);
  // The notification carries the very sender object and the posted name.
  EXPECT_EQ(received->object(), sender);
  EXPECT_EQ(received->name(), "z");
}

TEST_F(NotificationTest, RemovalAndAdditionDuringAPost) {
  id second;
  tokens.push_back(center->addObserverForName("n", nullptr, [&](const Ref<NSNotification>&) {
    log.push_back("first");
    // On the first post, second is removed before its turn and added is not called; the second
    // post reaches added after first.
    if (second) {
      center->removeObserver(second);
      second = nullptr;
      observe("n", nullptr, "added");
    }
  }));
  second = center->addObserverForName("n", nullptr, [&](const Ref<NSNotification>&) { log.push_back("second"); });
  tokens.push_back(second);

  center->postNotificationName("n");
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  center->postNotificationName("n");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added:n"}));
}

TEST_F(NotificationTest, RegistrationFromManyThreads) {
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        // Four threads add, post another name and remove at once; with every token removed, the
        // final post reaches no one.
        id token = center->addObserverForName("mt", nullptr, [&](const Ref<NSNotification>&) { ++calls; });
        center->postNotificationName("other");
        center->removeObserver(token);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  center->postNotificationName("mt");
  EXPECT_EQ(calls, 0);
}

}  // namespace

}  // namespace RunLoopTests
