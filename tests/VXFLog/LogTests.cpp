/*
 * Tests the process-wide log writer that `log()` returns and `setLog` replaces. The first access
 * from many threads must create exactly one SilentLogWriter, and that writer returns each message
 * and prints nothing. Replacing the writer while other threads write must not lose the count of
 * entries that reached a writer. After `setLog(nullptr)`, `log()` again gives a writer other than
 * the one that was set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "logging/Log.h"
#include "logging/SilentLogWriter.h"

namespace LogTests {

using namespace VXFLog;

namespace {

// Counts each entry that reaches `write` and returns the message unchanged. The counter is atomic
// because several threads write at once.
class CountingWriter : public LogWriter {
 public:
  std::atomic<int> entries{0};

 protected:
  std::string write(LogLevel, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    ++entries;
    return message;
  }
};

}  // namespace

TEST(LogTest, FirstAccessFromManyThreadsMakesOneSilentWriter) {
  // Runs in a fresh process so that this really is the first access.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        constexpr int Threads = 16;
        std::vector<LogWriter*> seen(Threads);
        std::latch start(Threads);
        std::vector<std::thread> threads;
        for (int i = 0; i < Threads; ++i)
          threads.emplace_back([&, i] {
            // The latch releases all 16 threads together, so their first calls to `log()` overlap
            // as much as possible.
            start.arrive_and_wait();
            seen[i] = log().get();
          });
        for (auto& thread : threads) thread.join();
        bool one = dynamic_cast<SilentLogWriter*>(seen[0]) != nullptr && log().get() == seen[0];
        for (LogWriter* writer : seen) one = one && writer == seen[0];
        std::exit(one ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LogTest, SilentLevelsReturnTheirMessageAndShowNothing) {
  // Passing null makes `log()` return a silent writer, as the next assertion checks.
  setLog(nullptr);
  const Ref<LogWriter> writer = log();
  ASSERT_NE(dynamic_cast<SilentLogWriter*>(writer.get()), nullptr);
  auto userInfo = NSMutableDictionary::dictionary();
  userInfo->setObject(NSString::stringWithUTF8String("v"), "k");

  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(writer->verbose("one"), "one");
  EXPECT_EQ(writer->debug("two", nullptr, userInfo), "two");
  EXPECT_EQ(writer->info("three"), "three");
  EXPECT_EQ(writer->warning("four", nullptr, userInfo), "four");
  // Even an empty message is returned as given. Capturing both stdout and stderr shows that no
  // level prints anything.
  EXPECT_EQ(writer->error(""), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(LogTest, ReplacingTheWriterWhileOthersWriteIsSafe) {
  auto counting = std::make_shared<CountingWriter>();
  constexpr int Writers = 4, Entries = 2000;
  std::vector<std::thread> writers;
  for (int i = 0; i < Writers; ++i)
    writers.emplace_back([&] {
      for (int n = 0; n < Entries; ++n) log()->info("entry");
    });
  // Even values of n install null and odd values install the counting writer. An entry is counted
  // only while the counting writer is installed, so only an upper bound of 4 × 2000 can be
  // checked.
  for (int n = 0; n < 500; ++n) setLog(n % 2 ? Ref<LogWriter>(counting) : nullptr);
  for (auto& writer : writers) writer.join();
  EXPECT_LE(counting->entries.load(), Writers * Entries);

  setLog(counting);
  const int before = counting->entries.load();
  // Once the writer threads have joined, a single call must add exactly one entry.
  log()->error("last");
  EXPECT_EQ(counting->entries.load(), before + 1);
  setLog(nullptr);
  EXPECT_NE(log().get(), counting.get());
}

}  // namespace LogTests
