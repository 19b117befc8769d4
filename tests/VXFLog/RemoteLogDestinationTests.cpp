/*
 * Tests RemoteLogDestination on its own, with transports that record the lines they receive.
 * `jsonLine` must write each field of an entry as one JSON line, and leave out the error and user
 * keys when they are empty. GatedTransport holds the first send in progress so that the queue's
 * contents can be fixed: a bounded queue drops its oldest lines and counts them. Lines the
 * transport fails to deliver are counted apart from dropped ones. Destroying a destination still
 * delivers what it had queued.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <condition_variable>

#include "logging/RemoteLogDestination.h"
#include "tests/VXFLog/FakeLogTransport.h"

namespace RemoteLogDestinationTests {

using namespace VXFLog;

namespace {

// Sets every field except the error to a fixed value, so that each key of the JSON line can be
// checked.
LogEntry entryWithMessage(std::string message) {
  LogEntry entry;
  entry.level = LogLevel::Warning;
  entry.message = std::move(message);
  entry.file = "Screen.cpp";
  entry.function = "void Screen::load()";
  entry.line = 42;
  entry.userInfo = {{"environment", "dev"}};
  // A time with a millisecond part, which the JSON test expects written as an ISO 8601 time with
  // three fraction digits and a Z.
  entry.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123));
  return entry;
}

/// Holds every send until the test opens it, and tells when a send began.
class GatedTransport : public LogTransport {
 public:
  explicit GatedTransport(std::shared_ptr<FakeLogTransport::Received> received) : inner_(std::move(received)) {}

  // Counts the send and wakes `waitForSends` before blocking. The wait releases the mutex, so
  // `open()` can get in; only after `open()` is the line handed to the recording transport.
  bool send(const std::string& line) override {
    std::unique_lock lock(mutex_);
    ++started_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    return inner_.send(line);
  }
  void waitForSends(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_ >= count; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  FakeLogTransport inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  bool open_ = false;
};

TEST(RemoteLogDestinationTest, JsonLineCarriesEveryField) {
  // The message holds a quote and a newline, so the output must escape both: the line must contain
  // no raw newline, and the parsed message must come back unchanged.
  LogEntry entry = entryWithMessage("quote \" and\nbreak");
  entry.error = "Domain=net Code=-1";
  rapidjson::Document json;
  const std::string line = RemoteLogDestination::jsonLine(entry, "user-9");
  EXPECT_EQ(line.find('\n'), std::string::npos);
  json.Parse(line.c_str());
  ASSERT_TRUE(json.IsObject()) << line;
  EXPECT_STREQ(json["timestamp"].GetString(), "2023-11-14T22:13:20.123Z");
  EXPECT_STREQ(json["level"].GetString(), "warning");
  EXPECT_STREQ(json["message"].GetString(), "quote \" and\nbreak");
  EXPECT_STREQ(json["file"].GetString(), "Screen.cpp");
  EXPECT_STREQ(json["function"].GetString(), "void Screen::load()");
  EXPECT_EQ(json["line"].GetUint(), 42u);
  EXPECT_STREQ(json["error"].GetString(), "Domain=net Code=-1");
  EXPECT_STREQ(json["user"].GetString(), "user-9");
  EXPECT_STREQ(json["userInfo"]["environment"].GetString(), "dev");

  // With no error and an empty user, the "error" and "user" keys are left out entirely.
  json.Parse(RemoteLogDestination::jsonLine(entryWithMessage("plain"), "").c_str());
  EXPECT_FALSE(json.HasMember("error"));
  EXPECT_FALSE(json.HasMember("user"));
}

TEST(RemoteLogDestinationTest, FullQueueDropsTheOldestLines) {
  auto received = std::make_shared<FakeLogTransport::Received>();
  auto transport = std::make_unique<GatedTransport>(received);
  GatedTransport& gate = *transport;
  // The second argument bounds the queue, at two lines here.
  RemoteLogDestination destination(std::move(transport), 2);

  destination.write(entryWithMessage("first"));
  gate.waitForSends(1);  // "first" is with the transport, the queue is empty
  // With "first" blocked in send, "second" and "third" fill the queue. "fourth" then arrives at a
  // full queue, so "second", the oldest, is dropped.
  for (const char* message : {"second", "third", "fourth"}) destination.write(entryWithMessage(message));
  EXPECT_EQ(destination.droppedCount(), 1u);

  gate.open();
  // The flush waits until the queued lines are sent, so the snapshot below is complete.
  destination.flush();
  std::vector<std::string> messages;
  for (const std::string& line : received->snapshot()) {
    rapidjson::Document json;
    json.Parse(line.c_str());
    messages.emplace_back(json["message"].GetString());
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"first", "third", "fourth"}));
}

TEST(RemoteLogDestinationTest, UndeliveredLinesAreCounted) {
  auto received = std::make_shared<FakeLogTransport::Received>();
  // This transport receives each line but reports it as not delivered.
  RemoteLogDestination destination(std::make_unique<FakeLogTransport>(received, false));
  destination.write(entryWithMessage("a"));
  destination.write(entryWithMessage("b"));
  destination.flush();
  EXPECT_EQ(received->snapshot().size(), 2u);
  // Both lines reached the transport but were not delivered, so they are counted as failed, not as
  // dropped.
  EXPECT_EQ(destination.failedCount(), 2u);
  EXPECT_EQ(destination.droppedCount(), 0u);
}

TEST(RemoteLogDestinationTest, QueuedLinesAreSentBeforeItCloses) {
  auto received = std::make_shared<FakeLogTransport::Received>();
  {
    RemoteLogDestination destination(std::make_unique<FakeLogTransport>(received));
    for (int i = 0; i < 50; ++i) destination.write(entryWithMessage(std::to_string(i)));
  }
  // All 50 lines arrive once the destination is destroyed at the end of the block.
  EXPECT_EQ(received->snapshot().size(), 50u);
}

}  // namespace

}  // namespace RemoteLogDestinationTests
