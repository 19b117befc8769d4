// The event-stream parser, and the streaming fetch and event-stream client
// against a loopback server that streams events the way the hosted
// database does, and drops, ends and redirects its streams.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/EventStream.h"
#include "Platform/Network/HTTPStream.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/TestScopes.h"

namespace EventStreamTests {
namespace {

// ---- the parser

struct ParseCase {
  // Label printed with every failure of the case.
  const char* what;
  // Fed in order to one parser, so a case can split a line, a CRLF pair or the byte-order mark
  // between feeds.
  std::vector<std::string> chunks;
  // Expected dispatches in order, as event name then data.
  std::vector<EventStreamEvent> events;
};

TEST(EventStreamParser, ReadsEventsWhateverThePiecesTheyComeIn) {
  const std::vector<ParseCase> cases = {
      {"named event", {"event: put\ndata: {\"path\":\"/\",\"data\":1}\n\n"}, {{"put", "{\"path\":\"/\",\"data\":1}"}}},
      {"no name: message", {"data: hello\n\n"}, {{"message", "hello"}}},
      {"data lines joined", {"event: patch\ndata: a\ndata:\ndata: b\n\n"}, {{"patch", "a\n\nb"}}},
      {"one space dropped, no more", {"data:x\n\ndata:  y\n\n"}, {{"message", "x"}, {"message", " y"}}},
      {"comments and unknown fields skipped",
       {": keep the line busy\nid: 7\nretry: 10\nfoo: bar\nevent: keep-alive\ndata: null\n\n"},
       {{"keep-alive", "null"}}},
      {"CRLF and CR line ends", {"event: a\r\ndata: 1\r\n\r\nevent: b\rdata: 2\r\r"}, {{"a", "1"}, {"b", "2"}}},
      {"CRLF split between pieces", {"data: 1\r", "\n\r", "\ndata: 2\r\n\r\n"}, {{"message", "1"}, {"message", "2"}}},
      {"a line split between pieces",
       {"eve", "nt: can", "cel\nda", "ta: \"Permission", " denied\"\n", "\n"},
       {{"cancel", "\"Permission denied\""}}},
      {"no data: nothing dispatched, name reset", {"event: put\n\ndata: 1\n\n"}, {{"message", "1"}}},
      {"a field without colon is empty data", {"data\n\n"}, {{"message", ""}}},
      {"byte-order mark skipped", {"\xEF\xBB\xBF", "event: put\ndata: 1\n\n"}, {{"put", "1"}}},
      {"an unfinished event waits", {"event: put\ndata: 1\n"}, {}},
  };
  // A fresh parser per case, so a half line or a pending event name from one case cannot reach the
  // next.
  for (const auto& test : cases) {
    EventStreamParser parser;
    std::vector<EventStreamEvent> events;
    // Every feed must succeed under the default bound. Events pile up across feeds in one vector,
    // so the last case expects nothing because its closing blank line never comes.
    for (const auto& chunk : test.chunks) ASSERT_TRUE(parser.feed(chunk, events)) << test.what;
    EXPECT_EQ(events, test.events) << test.what;
  }
}

TEST(EventStreamParser, FailsForGoodOnAnEventPastItsBound) {
  // The 16 bytes of "data: 0123456789" exactly fill this bound and pass; the next feed's 17-byte
  // line fails before its end arrives.
  EventStreamParser parser(16);
  std::vector<EventStreamEvent> events;
  EXPECT_TRUE(parser.feed("data: 0123456789\n\n", events));
  EXPECT_FALSE(parser.feed("data: 0123456789a", events));
  // Once failed, the parser refuses even a small, well-formed event.
  EXPECT_FALSE(parser.feed("\n\ndata: 1\n\n", events));
  // Lines under the bound that add up past it fail too.
  EventStreamParser lines(16);
  // The three lines are 11, 11 and 8 bytes, each under 16, but together they pass the bound.
  EXPECT_FALSE(lines.feed("data: 01234\ndata: 56789\ndata: ab", events));
  // The only event is the first parser's first one; neither failure added any.
  EXPECT_EQ(events.size(), 1U);
}

// ---- the loopback server

/// Streams text/event-stream under "/events": what the test pushes goes to
/// the latest stream (an earlier one is closed); drop() cuts it off
/// mid-stream, end() closes it as a finished answer. "/moved" redirects there; "/denied" refuses as the
/// hosted database does without access.
class EventServer {
 public:
  EventServer() {
    // Sends each small pushed chunk at once instead of holding it back to coalesce with later
    // writes.
    server_.set_tcp_nodelay(true);
    // One answer a connection: the server's stop never waits for an idle one.
    server_.set_keep_alive_max_count(1);
    // Records the target and Accept header of each stream request, and numbers the connection by
    // how many requests came before it.
    server_.Get("/events", [this](const httplib::Request& request, httplib::Response& response) {
      size_t connection = 0;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request.target + " Accept: " + request.get_header_value("Accept"));
        connection = requests_.size();
      }
      // Wakes the provider of any earlier stream, so it sees it is no longer the latest and
      // closes.
      changed_.notify_all();
      response.set_header("Cache-Control", "no-cache");
      // The provider is called again after each write, and each call blocks for one pushed chunk.
      // All streams share one queue, so a chunk goes to the latest stream only.
      response.set_chunked_content_provider("text/event-stream", [this, connection](size_t, httplib::DataSink& sink) {
        std::unique_lock lock(mutex_);
        const auto latest = [&] { return connection == requests_.size(); };
        changed_.wait(lock, [&] { return stopping_ || !latest() || !pending_.empty(); });
        // Returning false closes the connection without ending the chunked body, so the client
        // sees an earlier stream cut off.
        if (stopping_ || !latest()) return false;
        std::string chunk = std::move(pending_.front());
        pending_.pop_front();
        if (chunk == kDrop) return false;
        // done() ends the chunked body properly, so the client gets a complete 200 answer rather
        // than a cut.
        if (chunk == kEnd) {
          sink.done();
          return true;
        }
        // A failed write, as when the client has gone, ends the provider as well.
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Get("/moved", [this](const httplib::Request&, httplib::Response& response) {
      // A 307 points the client back to "/events" on this server.
      response.set_redirect(url("/events"), 307);
    });
    server_.Get("/denied", [](const httplib::Request&, httplib::Response& response) {
      // This handler records nothing, which is why tests against "/denied" expect requests() to
      // stay empty.
      response.status = 401;
      response.set_content("{\n  \"error\" : \"Permission denied\"\n}\n", "application/json");
    });
    // Binding before the thread starts fixes the port, so url() works as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~EventServer() {
    {
      std::lock_guard lock(mutex_);
      // Set before stop() and joined after, so providers blocked in wait return false and do not
      // keep the server's connection threads waiting.
      stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }
  EventServer(const EventServer&) = delete;
  EventServer& operator=(const EventServer&) = delete;

  // A chunk pushed before any stream is open waits in the queue for the next stream to take it.
  void push(std::string chunk) {
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(std::move(chunk));
    }
    changed_.notify_all();
  }
  void drop() { push(kDrop); }
  void end() { push(kEnd); }
  // Returned as a copy under the lock, because the server thread appends to it.
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  // Markers the provider compares against; they are never written to a stream.
  static constexpr const char* kDrop = "\x01 drop";
  static constexpr const char* kEnd = "\x01 end";
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Guards pending_, requests_ and stopping_, which the server threads and the test thread share;
  // changed_ is notified after every change.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> pending_;
  std::vector<std::string> requests_;
  bool stopping_ = false;
};

/// Turns the main loop until `done` holds: the handlers below stop the loop
/// after each call, so it is looked at after each. A watchdog ends a wait
/// that never comes true (a failure, not a time the test relies on).
bool pumpUntil(const std::function<bool()>& done) {
  RunLoop& loop = RunLoop::main();
  // Work already posted runs first, and when done already holds, no watchdog thread is started.
  loop.runUntilIdle();
  if (done()) return true;
  std::mutex mutex;
  std::condition_variable finished;
  bool over = false;
  std::atomic<bool> expired{false};
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    // After 20 seconds without `over`, the watchdog stops the loop, the while below exits, and the
    // false result fails the caller's ASSERT.
    if (!finished.wait_for(lock, std::chrono::seconds(20), [&] { return over; })) {
      expired = true;
      loop.stop();
    }
  });
  while (!done() && !expired) loop.run();
  {
    // Set under the watchdog's mutex so its wait predicate sees it. Joining comes before return
    // because the watchdog captures these locals by reference.
    std::lock_guard lock(mutex);
    over = true;
  }
  finished.notify_all();
  watchdog.join();
  return done();
}

/// Every handler call of one client, in order.
struct Recorder {
  std::string url;
  // Counts every connection attempt, refused ones included.
  int requests = 0;
  std::vector<std::string> calls;
  std::vector<EventStreamEvent> events;
  std::vector<HTTPFetchResult> drops;
  // The delay passed with each drop, in the same order as drops.
  std::vector<double> retries;
  std::function<void(const EventStreamEvent&)> onEvent;  // more to do for an event

  EventStreamClient::Handlers handlers() {
    EventStreamClient::Handlers handlers;
    // Answers at once with the URL as it is at that call, so changing url affects only later
    // attempts.
    handlers.makeRequest = [this](const EventStreamClient::RequestReply& reply) {
      ++requests;
      HTTPStreamRequest request;
      request.url = url;
      reply(request);
    };
    handlers.onOpen = [this] {
      calls.emplace_back("open");
      // Each handler stops the main loop so pumpUntil checks its condition again after every call.
      RunLoop::main().stop();
    };
    handlers.onEvent = [this](const EventStreamEvent& event) {
      calls.push_back("event " + event.name);
      events.push_back(event);
      // Runs before the loop stops, so a test can stop the client from inside its first event.
      if (onEvent) onEvent(event);
      RunLoop::main().stop();
    };
    handlers.onDrop = [this](const HTTPFetchResult& result, double retryInSeconds) {
      calls.emplace_back("drop");
      drops.push_back(result);
      retries.push_back(retryInSeconds);
      RunLoop::main().stop();
    };
    return handlers;
  }
};

class EventStreamClientTest : public ::testing::Test {
 protected:
  // Clears timers and posted work, so reconnects left by one test cannot run in the next.
  void TearDown() override { RunLoop::main().reset(); }

  // Timers on the main loop fire only when the test advances this clock.
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  ScopedSetting<std::shared_ptr<Clock>> clockScope_{
      [] { return RunLoop::main().clock(); },
      [](std::shared_ptr<Clock> clock) { RunLoop::main().setClock(std::move(clock)); }, clock_};
  // Declared after clockScope_, so the manual clock is installed before the server starts.
  EventServer server_;
  Recorder recorder_;
};

// The events the hosted database sends on a listener's stream.
constexpr const char* kHostedEvents =
    "event: put\ndata: {\"path\":\"/\",\"data\":{\"a\":1}}\n\n"
    "event: patch\ndata: {\"path\":\"/a\",\"data\":{\"b\":2}}\n\n"
    "event: keep-alive\ndata: null\n\n"
    "event: cancel\ndata: \"Permission denied\"\n\n"
    "event: auth_revoked\ndata: \"credential is no longer valid\"\n\n";

TEST_F(EventStreamClientTest, DeliversEveryEventInOrderOnTheMainQueue) {
  recorder_.url = server_.url("/events");
  auto client = EventStreamClient::make(recorder_.handlers());
  client->start();
  ASSERT_TRUE(pumpUntil([&] { return client->isOpen(); }));
  const std::string text = kHostedEvents;
  // Pieces that cut lines and events apart.
  server_.push(text.substr(0, 20));
  // Cuts at bytes 20 and 90 split lines and events across chunks.
  server_.push(text.substr(20, 70));
  server_.push(text.substr(90));
  ASSERT_TRUE(pumpUntil([&] { return recorder_.events.size() == 5; }));
  const std::vector<EventStreamEvent> expected = {
      {"put", "{\"path\":\"/\",\"data\":{\"a\":1}}"},
      {"patch", "{\"path\":\"/a\",\"data\":{\"b\":2}}"},
      {"keep-alive", "null"},
      {"cancel", "\"Permission denied\""},
      {"auth_revoked", "\"credential is no longer valid\""},
  };
  EXPECT_EQ(recorder_.events, expected);
  EXPECT_EQ(recorder_.calls.front(), "open");
  // One request, carrying the Accept header the client added.
  EXPECT_EQ(server_.requests(), std::vector<std::string>{"/events Accept: text/event-stream"});

  // The server ending the answer is a drop too.
  server_.end();
  // A finished answer is reported as a drop that is ok with status 200, not as a failure.
  ASSERT_TRUE(pumpUntil([&] { return !recorder_.drops.empty(); }));
  EXPECT_TRUE(recorder_.drops[0].ok());
  EXPECT_EQ(recorder_.drops[0].statusCode, 200);
  EXPECT_FALSE(client->isOpen());
  client->stop();
}

TEST_F(EventStreamClientTest, ReconnectsAfterTheBackoffOnTheRunLoopsClock) {
  recorder_.url = server_.url("/events");
  auto client = EventStreamClient::make(recorder_.handlers());
  client->start();
  // Pushed before the stream opens; the chunk waits in the server's queue.
  server_.push("event: put\ndata: 1\n\n");
  ASSERT_TRUE(pumpUntil([&] { return recorder_.events.size() == 1; }));
  server_.drop();
  ASSERT_TRUE(pumpUntil([&] { return !recorder_.drops.empty(); }));
  EXPECT_EQ(recorder_.drops[0].failure, HTTPFetchResult::Failure::connection);
  // A cut stream is a connection failure, and the first retry comes after 1 second.
  EXPECT_EQ(recorder_.retries, std::vector<double>{1});

  clock_->advance(0.9);
  RunLoop::main().runUntilIdle();
  // At 0.9 seconds the timer has not fired.
  EXPECT_EQ(recorder_.requests, 1);
  clock_->advance(0.1);
  RunLoop::main().runUntilIdle();
  // At 1.0 seconds exactly, the reconnect is made.
  EXPECT_EQ(recorder_.requests, 2);
  server_.push("event: put\ndata: 2\n\n");
  ASSERT_TRUE(pumpUntil([&] { return recorder_.events.size() == 2; }));
  EXPECT_EQ(recorder_.events[1].data, "2");
  EXPECT_EQ(server_.requests().size(), 2U);
  client->stop();
}

TEST_F(EventStreamClientTest, BackoffDoublesToItsCeilingAndStartsAgainAfterAHealthyStream) {
  recorder_.url = server_.url("/denied");
  auto client = EventStreamClient::make(recorder_.handlers());
  client->start();
  // Each wait doubles from 1 until 32 would pass the 30-second ceiling, and it stays at 30 after
  // that.
  const std::vector<double> waits = {1, 2, 4, 8, 16, 30, 30};
  for (size_t attempt = 0; attempt < waits.size(); ++attempt) {
    ASSERT_TRUE(pumpUntil([&] { return recorder_.drops.size() == attempt + 1; }));
    EXPECT_EQ(recorder_.retries.back(), waits[attempt]);
    // Advancing by the announced wait starts the next attempt, which the next round waits on.
    clock_->advance(waits[attempt]);
    RunLoop::main().runUntilIdle();
  }
  // A refusal is told with its status and the server's reason.
  const HTTPFetchResult& refused = recorder_.drops.front();
  // The front drop is the first refusal.
  EXPECT_EQ(refused.failure, HTTPFetchResult::Failure::httpStatus);
  EXPECT_EQ(refused.statusCode, 401);
  EXPECT_NE(refused.body.find("Permission denied"), std::string::npos);
  EXPECT_TRUE(server_.requests().empty());
  // A refused attempt never reports open.
  EXPECT_EQ(std::count(recorder_.calls.begin(), recorder_.calls.end(), "open"), 0);

  // The next attempt streams an event, then drops: back to the first wait.
  recorder_.url = server_.url("/events");
  // The eighth attempt was made with "/denied" during the last advance, so only the ninth reads
  // this URL. The event waits in the queue for that stream.
  server_.push("event: put\ndata: 1\n\n");
  ASSERT_TRUE(pumpUntil([&] { return recorder_.drops.size() == waits.size() + 1; }));
  EXPECT_EQ(recorder_.retries.back(), 30);  // the last refusal, still at the ceiling
  clock_->advance(30);
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(pumpUntil([&] { return recorder_.events.size() == 1; }));
  server_.drop();
  ASSERT_TRUE(pumpUntil([&] { return recorder_.drops.size() == waits.size() + 2; }));
  // An event on the stream resets the backoff, so this drop waits 1 second again.
  EXPECT_EQ(recorder_.retries.back(), 1);
  client->stop();
}

TEST_F(EventStreamClientTest, FollowsARedirect) {
  recorder_.url = server_.url("/moved");
  auto client = EventStreamClient::make(recorder_.handlers());
  client->start();
  server_.push("event: put\ndata: {\"path\":\"/\",\"data\":null}\n\n");
  ASSERT_TRUE(pumpUntil([&] { return recorder_.events.size() == 1; }));
  EXPECT_EQ(recorder_.events[0].name, "put");
  // The "/moved" handler records nothing, so the one entry shows the redirected request still
  // asked for an event stream.
  EXPECT_EQ(server_.requests(), std::vector<std::string>{"/events Accept: text/event-stream"});
  client->stop();
}

TEST_F(EventStreamClientTest, NothingIsDeliveredOnceStopReturns) {
  recorder_.url = server_.url("/events");
  auto client = EventStreamClient::make(recorder_.handlers());
  // Stops the client from inside its first event handler.
  recorder_.onEvent = [&](const EventStreamEvent&) { client->stop(); };
  client->start();
  // Three events in one chunk may be parsed together, yet only the first may be delivered.
  server_.push("data: 1\n\ndata: 2\n\ndata: 3\n\n");
  ASSERT_TRUE(pumpUntil([&] { return !recorder_.events.empty(); }));
  server_.push("data: 4\n\n");
  // Well past any backoff, so a reconnect would have happened by now.
  clock_->advance(60);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(recorder_.events.size(), 1U);
  EXPECT_TRUE(recorder_.drops.empty());
  EXPECT_TRUE(client->isStopped());

  // Stopped while waiting to reconnect: no further connection.
  Recorder second;
  // A second client that has been refused once is waiting its 1-second backoff when it is stopped.
  second.url = server_.url("/denied");
  auto waiting = EventStreamClient::make(second.handlers());
  waiting->start();
  ASSERT_TRUE(pumpUntil([&] { return !second.drops.empty(); }));
  waiting->stop();
  clock_->advance(60);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(second.requests, 1);
  EXPECT_EQ(second.drops.size(), 1U);
}

TEST_F(EventStreamClientTest, EventsPastTheBoundsFailTheStream) {
  struct Case {
    const char* what;
    size_t maxEventBytes;
    size_t maxBufferedBytes;
    std::string tooMuch;
  };
  // The third case's events are each far under 1024 bytes, but their two 60-byte payloads together
  // pass the 100 bytes allowed to wait for delivery.
  const std::vector<Case> cases = {
      {"one event too large", 1024, size_t{1} << 20, "data: " + std::string(4096, 'x') + "\n\n"},
      {"an event line without end", 1024, size_t{1} << 20, "data: " + std::string(4096, 'x')},
      {"more waiting for the main queue than allowed", 1024, 100,
       "data: " + std::string(60, 'a') + "\n\ndata: " + std::string(60, 'b') + "\n\n"},
  };
  for (const auto& test : cases) {
    Recorder recorder;
    recorder.url = server_.url("/events");
    EventStreamClient::Options options;
    options.maxEventBytes = test.maxEventBytes;
    options.maxBufferedBytes = test.maxBufferedBytes;
    auto client = EventStreamClient::make(recorder.handlers(), options);
    client->start();
    ASSERT_TRUE(pumpUntil([&] { return client->isOpen(); })) << test.what;  // the server's latest stream
    server_.push("event: put\ndata: small\n\n");
    ASSERT_TRUE(pumpUntil([&] { return recorder.events.size() == 1; })) << test.what;
    server_.push(test.tooMuch);
    ASSERT_TRUE(pumpUntil([&] { return !recorder.drops.empty(); })) << test.what;
    EXPECT_EQ(recorder.drops[0].failure, HTTPFetchResult::Failure::tooLarge) << test.what;
    // Only the small event is delivered; nothing from the oversize input.
    EXPECT_EQ(recorder.events.size(), 1U) << test.what;
    client->stop();
  }
}

// ---- the streaming fetch itself

TEST_F(EventStreamClientTest, AStreamCancelledFromAnotherThreadEndsOnceAsCancelled) {
  std::atomic<bool> opened{false};
  std::vector<HTTPFetchResult> ends;
  HTTPStream::Handlers handlers;
  // The flag is atomic and the stop is posted, so this works whichever thread calls onOpen.
  handlers.onOpen = [&](long, const std::vector<std::pair<std::string, std::string>>&) {
    opened = true;
    RunLoop::main().post([] { RunLoop::main().stop(); });
  };
  // Returning true keeps the stream reading.
  handlers.onBytes = [](std::string_view) { return true; };
  handlers.onEnd = [&](HTTPFetchResult result) {
    ends.push_back(std::move(result));
    RunLoop::main().stop();
  };
  auto stream = HTTPStream::start({server_.url("/events"), {{"Accept", "text/event-stream"}}}, handlers);
  ASSERT_TRUE(pumpUntil([&] { return opened.load(); }));
  // Cancelled from a separate thread that is joined before pumping.
  std::thread([&] { stream->cancel(); }).join();
  ASSERT_TRUE(pumpUntil([&] { return !ends.empty(); }));
  EXPECT_EQ(ends[0].failure, HTTPFetchResult::Failure::cancelled);
  // A second cancel after the end does not end the stream again.
  stream->cancel();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(ends.size(), 1U);
}

TEST_F(EventStreamClientTest, AStreamIsRefusedUnsentWhileOfflineOrWithAnUnsafeHeader) {
  struct Case {
    const char* what;
    bool reachable;
    std::vector<std::pair<std::string, std::string>> headers;
    HTTPFetchResult::Failure failure;
  };
  const std::vector<Case> cases = {
      {"offline", false, {}, HTTPFetchResult::Failure::offline},
      {"header with a line break",
       true,
       {{"X-Token", "a\r\nHost: elsewhere"}},
       HTTPFetchResult::Failure::invalidRequest},
  };
  for (const auto& test : cases) {
    // Sets reachability for this case only.
    ScopedSetting<bool> reachability([] { return NetworkReachability::isReachable(); },
                                     [](bool reachable) { NetworkReachability::setReachable(reachable); },
                                     test.reachable);
    std::vector<HTTPFetchResult> ends;
    HTTPStream::Handlers handlers;
    handlers.onEnd = [&](HTTPFetchResult result) {
      ends.push_back(std::move(result));
      RunLoop::main().stop();
    };
    // The handle is dropped; the result comes only through onEnd.
    HTTPStream::start({server_.url("/events"), test.headers}, handlers);
    ASSERT_TRUE(pumpUntil([&] { return !ends.empty(); })) << test.what;
    EXPECT_EQ(ends[0].failure, test.failure) << test.what;
  }
  // Neither refused stream reached the server.
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace EventStreamTests
