#pragma once
// Server-sent events (text/event-stream): a parser, and a client that keeps
// one stream open and delivers its events on the main queue.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Network/HTTPStream.h"

/// One event: its name ("message" when the stream gives none) and its data
/// lines joined by "\n".
struct EventStreamEvent {
  std::string name;
  std::string data;
  bool operator==(const EventStreamEvent&) const = default;
};

/// Splits a text/event-stream into events, whatever the pieces it comes in.
/// Lines end in CRLF, LF or CR; "event:" names the next event, "data:"
/// lines add to its data, a line starting with ":" is a comment, other
/// fields ("id", "retry", unknown) are ignored; a blank line ends an event,
/// which is dispatched when it has data. One space after the colon is
/// dropped; a leading byte-order mark is skipped.
class EventStreamParser {
 public:
  explicit EventStreamParser(size_t maxEventBytes = size_t{16} << 20) : maxEventBytes_(maxEventBytes) {}

  /// Reads `bytes`, adding each event it completes to `events`. False when
  /// one event (its pending line and data together) grows past
  /// maxEventBytes: the stream cannot be read further.
  bool feed(std::string_view bytes, std::vector<EventStreamEvent>& events);

 private:
  void takeLine(std::vector<EventStreamEvent>& events);

  size_t maxEventBytes_;
  std::string line_;
  std::string name_;
  std::string data_;
  bool hasData_ = false;
  bool afterCR_ = false;
  bool started_ = false;
  bool failed_ = false;
};

/// Keeps an event stream open: connects, delivers each event on the main
/// queue, and after a drop connects again with exponential backoff (1 s
/// doubling up to 30 s by default, back to the start once a stream has
/// delivered an event), timed on the main run loop's clock. Made, used and
/// stopped on the main thread.
class EventStreamClient : public std::enable_shared_from_this<EventStreamClient> {
 public:
  struct Options {
    size_t maxEventBytes = size_t{16} << 20;
    /// Bytes of events received and not yet delivered on the main queue;
    /// more fails the stream as tooLarge.
    size_t maxBufferedBytes = size_t{64} << 20;
    double initialBackoffSeconds = 1;
    double maxBackoffSeconds = 30;
  };
  /// Answers the request for the next connection, or none to stop.
  using RequestReply = std::function<void(std::optional<HTTPStreamRequest>)>;
  struct Handlers {
    /// Before each connection, on the main thread: the request to send
    /// (the answer may come later, on the main thread, e.g. once a fresh
    /// token is in). "Accept: text/event-stream" is added when missing.
    std::function<void(RequestReply reply)> makeRequest;
    /// The stream is open (a 2xx answer).
    std::function<void()> onOpen;
    std::function<void(const EventStreamEvent& event)> onEvent;
    /// The stream ended (closed, failed or refused); the next connection
    /// follows after `retryInSeconds` unless stop() is called.
    std::function<void(const HTTPFetchResult& result, double retryInSeconds)> onDrop;
  };

  static std::shared_ptr<EventStreamClient> make(Handlers handlers, Options options);
  static std::shared_ptr<EventStreamClient> make(Handlers handlers) { return make(std::move(handlers), Options()); }

  /// Connects (asks for the first request).
  void start();
  /// Ends the stream and any pending reconnection; no handler is called
  /// once it returns. Repeatable.
  void stop();

  bool isOpen() const { return open_; }
  bool isStopped() const { return stopped_; }
  /// The wait before the next reconnection.
  double currentBackoffSeconds() const { return backoff_; }

  EventStreamClient(Handlers handlers, Options options);
  ~EventStreamClient();
  EventStreamClient(const EventStreamClient&) = delete;
  EventStreamClient& operator=(const EventStreamClient&) = delete;

 private:
  struct Connection;
  void connect();
  void begin(HTTPStreamRequest request);
  void ended(const std::shared_ptr<Connection>& connection, const HTTPFetchResult& result);
  /// Whether `connection` is still the one to deliver from.
  bool delivers(const std::shared_ptr<Connection>& connection) const { return !stopped_ && connection_ == connection; }

  Handlers handlers_;
  Options options_;
  double backoff_;
  bool started_ = false;
  bool stopped_ = false;
  bool open_ = false;
  std::shared_ptr<Connection> connection_;
  std::optional<RunLoop::Key> reconnect_;
  std::uint64_t attempt_ = 0;  // tells a late request answer from the current one
};
