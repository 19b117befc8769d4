/*
 * Tests Promise on a manual main loop. make runs its body at once and hands it fulfil and reject;
 * the first of these to be called settles the promise, and later calls do nothing. Handlers added
 * with then and catchError never run inside the settling call but when the main loop is drained,
 * in the order they were added, and on the main thread even when another thread settled the
 * promise. all gathers a list into one promise of its values in list order; it is rejected by the
 * first error and fulfilled at the next turn when the list is empty.
 */
#include "Platform/Promise/Promise.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "tests/TestScopes.h"

namespace PromiseTests {

namespace {

// The tests log this reason to tell which rejection won.
struct Failure {
  std::string reason;
};
using IntPromise = Promise<int, Failure>;
using VoidPromise = Promise<void, Failure>;

// Each test gets its own ManualMainLoop, drained through RunLoop::main().runUntilIdle(), and a log
// of what ran.
class PromiseTest : public ::testing::Test {
 protected:
  ManualMainLoop mainLoop;
  std::vector<std::string> log;
};

TEST_F(PromiseTest, BodyRunsAtOnceAndHandlersRunOnTheMainQueueLaterInOrder) {
  // The body's fulfil is kept so the test can settle the promise after the handlers are attached.
  IntPromise::Fulfil fulfil;
  auto promise = IntPromise::make([&](IntPromise::Fulfil f, IntPromise::Reject) {
    log.push_back("body");
    fulfil = std::move(f);
  });
  EXPECT_EQ(log, (std::vector<std::string>{"body"}));
  // The catchError branch stays silent because the promise is fulfilled, so the log never gets
  // "error".
  promise.then([&](const int& v) { log.push_back("first " + std::to_string(v)); }).catchError([&](const Failure&) {
    log.push_back("error");
  });
  promise.then([&](const int& v) { log.push_back("second " + std::to_string(v)); });
  fulfil(4);
  // Settling runs no handler inside the call.
  EXPECT_EQ(log.size(), 1U);
  EXPECT_FALSE(promise.isPending());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"body", "first 4", "second 4"}));

  // A handler added after settling also runs later, with the same value.
  promise.then([&](const int& v) { log.push_back("late " + std::to_string(v)); });
  EXPECT_EQ(log.size(), 3U);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log.back(), "late 4");
}

TEST_F(PromiseTest, SettlesOnceWhicheverComesFirst) {
  // Only the first call counts: the log ends with "first", not with the value or "second".
  auto promise = IntPromise::make([](IntPromise::Fulfil fulfil, IntPromise::Reject reject) {
    reject(Failure{"first"});
    fulfil(1);
    reject(Failure{"second"});
  });
  promise.then([&](const int&) { log.push_back("value"); }, [&](const Failure& e) { log.push_back(e.reason); });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));

  VoidPromise::Fulfil fulfil;
  VoidPromise::Reject reject;
  auto done = VoidPromise::make([&](VoidPromise::Fulfil f, VoidPromise::Reject r) {
    fulfil = std::move(f);
    reject = std::move(r);
  });
  done.then([&] { log.push_back("done"); }).catchError([&](const Failure& e) { log.push_back(e.reason); });
  EXPECT_TRUE(done.isPending());
  fulfil();
  // The promise is already fulfilled, so this rejection is dropped and catchError never logs "too
  // late".
  reject(Failure{"too late"});
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "done"}));
}

TEST_F(PromiseTest, SettlingFromAnotherThreadRunsHandlersOnTheMainLoop) {
  IntPromise::Fulfil fulfil;
  auto promise = IntPromise::make([&](IntPromise::Fulfil f, IntPromise::Reject) { fulfil = std::move(f); });
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  promise.then([&](const int&) { ranOn = std::this_thread::get_id(); });
  // Joining before draining makes sure the settling call, and whatever it posts to the main loop,
  // has happened first.
  std::thread([&] { fulfil(1); }).join();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(PromiseTest, AllKeepsTheListsOrderWhateverOrderTheyFulfilIn) {
  std::vector<IntPromise::Fulfil> fulfils(3);
  std::vector<IntPromise> list;
  for (auto& f : fulfils) {
    list.push_back(IntPromise::make([&f](IntPromise::Fulfil given, IntPromise::Reject) { f = std::move(given); }));
  }
  std::vector<int> got;
  IntPromise::all(list).then([&](const std::vector<int>& values) { got = values; });
  // These out-of-order fulfils leave the middle promise pending, so all stays pending after
  // draining.
  fulfils[2](30);
  fulfils[0](10);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(got.empty());
  fulfils[1](20);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(got, (std::vector<int>{10, 20, 30}));
}

TEST_F(PromiseTest, AllIsRejectedByTheFirstErrorOnce) {
  std::vector<VoidPromise::Reject> rejects(3);
  std::vector<VoidPromise::Fulfil> fulfils(3);
  std::vector<VoidPromise> list;
  for (std::size_t i = 0; i < 3; ++i) {
    list.push_back(VoidPromise::make([&, i](VoidPromise::Fulfil f, VoidPromise::Reject r) {
      fulfils[i] = std::move(f);
      rejects[i] = std::move(r);
    }));
  }
  int fulfilledCount = 0;
  std::vector<std::string> errors;
  VoidPromise::all(list).then([&] { ++fulfilledCount; }).catchError([&](const Failure& e) {
    errors.push_back(e.reason);
  });
  fulfils[0]();
  rejects[1](Failure{"offline"});
  // all was already rejected by "offline", so this second error reaches no handler.
  rejects[2](Failure{"general"});
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(fulfilledCount, 0);
  EXPECT_EQ(errors, (std::vector<std::string>{"offline"}));
}

TEST_F(PromiseTest, AllOfNothingIsFulfilledAtTheNextTurn) {
  bool voidDone = false;
  // Starting at {1} shows that the handler ran and replaced it with an empty vector.
  std::vector<int> values{1};
  VoidPromise::all({}).then([&] { voidDone = true; });
  IntPromise::all({}).then([&](const std::vector<int>& v) { values = v; });
  EXPECT_FALSE(voidDone);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(voidDone);
  EXPECT_TRUE(values.empty());
}

TEST_F(PromiseTest, AllOfPromisesSettledAlready) {
  std::vector<int> got;
  // Inputs settled before all is called still combine in list order, and one rejected input
  // rejects the whole.
  IntPromise::all({IntPromise::fulfilled(1), IntPromise::fulfilled(2)}).then([&](const std::vector<int>& v) {
    got = v;
  });
  std::string error;
  IntPromise::all({IntPromise::fulfilled(1), IntPromise::rejected(Failure{"no"})}).catchError([&](const Failure& e) {
    error = e.reason;
  });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  EXPECT_EQ(error, "no");
}

}  // namespace

}  // namespace PromiseTests
