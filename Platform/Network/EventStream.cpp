/*
 * Turns text/event-stream bytes into events and keeps one such stream connected. The parser
 * buffers the current line, the pending name and the data across `feed` calls, so events split
 * over chunks come out whole. The client's `connect` asks `makeRequest` for a request, and `begin`
 * starts an HTTPStream. On the transfer thread, the stream's byte callback parses the bytes and
 * posts completed events to the main queue. `ended` then schedules the next `connect` after a
 * doubling backoff. Main-thread work for a connection runs only while `delivers` confirms it is
 * still current and the client is not stopped.
 */
#include "Platform/Network/EventStream.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <utility>

// ---- EventStreamParser

bool EventStreamParser::feed(std::string_view bytes, std::vector<EventStreamEvent>& events) {
  // A failure is permanent: every later call returns false without reading.
  if (failed_) return false;
  size_t position = 0;
  while (position < bytes.size()) {
    // A CR ended the previous chunk, so an LF here completes a split CRLF. Without this skip, the
    // LF would read as a blank line and dispatch the event early.
    if (afterCR_) {
      afterCR_ = false;
      if (bytes[position] == '\n') {  // the second half of a CRLF
        ++position;
        continue;
      }
    }
    const size_t end = bytes.find_first_of("\r\n", position);
    const size_t stop = end == std::string_view::npos ? bytes.size() : end;
    line_.append(bytes.substr(position, stop - position));
    // The check runs before a line end is found, so an unterminated line also fails. For example,
    // with a limit of 10, data_ holding 6 bytes and 5 line bytes, the total of 11 fails.
    if (line_.size() + data_.size() > maxEventBytes_) {
      failed_ = true;
      return false;
    }
    if (end == std::string_view::npos) break;
    afterCR_ = bytes[end] == '\r';
    takeLine(events);
    position = end + 1;
  }
  return true;
}

void EventStreamParser::takeLine(std::vector<EventStreamEvent>& events) {
  if (!started_) {
    started_ = true;
    // The byte-order mark is stripped only from the stream's first line.
    if (line_.rfind("\xEF\xBB\xBF", 0) == 0) line_.erase(0, 3);
  }
  if (line_.empty()) {
    // The pending name and data are reset even when there is no data, so a bare "event:" does not
    // carry over to the next event.
    if (hasData_) events.push_back({name_.empty() ? "message" : std::move(name_), std::move(data_)});
    name_.clear();
    data_.clear();
    hasData_ = false;
    return;
  }
  if (line_.front() != ':') {  // else a comment
    const size_t colon = line_.find(':');
    std::string_view field(line_);
    std::string_view value;
    // A line without a colon is all field name with an empty value, so "data" alone adds an empty
    // data line.
    if (colon != std::string::npos) {
      field = field.substr(0, colon);
      value = std::string_view(line_).substr(colon + 1);
      if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    if (field == "event") {
      name_ = value;
    } else if (field == "data") {
      // For example, "data: a" then "data: b" gives "a\nb".
      if (hasData_) data_ += '\n';
      data_ += value;
      hasData_ = true;
    }
  }
  line_.clear();
}

// ---- EventStreamClient

/// One stream and what reads it: the parser and the count of buffered
/// bytes belong to the transfer thread's calls, the rest to the main thread.
struct EventStreamClient::Connection {
  explicit Connection(size_t maxEventBytes) : parser(maxEventBytes) {}
  EventStreamParser parser;
  // This is atomic because the transfer thread adds to it and posted main-thread tasks subtract
  // from it.
  std::atomic<size_t> buffered{0};
  std::shared_ptr<HTTPStream> stream;
  bool delivered = false;
};

std::shared_ptr<EventStreamClient> EventStreamClient::make(Handlers handlers, Options options) {
  return std::make_shared<EventStreamClient>(std::move(handlers), options);
}

EventStreamClient::EventStreamClient(Handlers handlers, Options options)
    : handlers_(std::move(handlers)), options_(options), backoff_(options.initialBackoffSeconds) {}

EventStreamClient::~EventStreamClient() {
  if (connection_ && connection_->stream) connection_->stream->cancel();
  if (reconnect_) RunLoop::main().unschedule(*reconnect_);
}

void EventStreamClient::start() {
  // The client starts only once, and never after stop().
  if (started_ || stopped_) return;
  started_ = true;
  connect();
}

void EventStreamClient::stop() {
  stopped_ = true;
  open_ = false;
  if (connection_ && connection_->stream) connection_->stream->cancel();
  connection_.reset();
  if (reconnect_) RunLoop::main().unschedule(*reconnect_);
  reconnect_.reset();
}

void EventStreamClient::connect() {
  // The counter rises before the request is asked for, so an answer to an earlier attempt fails
  // the check below.
  const std::uint64_t attempt = ++attempt_;
  if (!handlers_.makeRequest) return stop();
  handlers_.makeRequest([weak = weak_from_this(), attempt](std::optional<HTTPStreamRequest> request) {
    auto self = weak.lock();
    if (!self || self->stopped_ || attempt != self->attempt_ || self->connection_) return;
    if (!request) return self->stop();
    self->begin(std::move(*request));
  });
}

void EventStreamClient::begin(HTTPStreamRequest request) {
  // Header names are compared case-insensitively.
  const bool hasAccept = std::any_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
    std::string name = header.first;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "accept";
  });
  if (!hasAccept) request.headers.emplace_back("Accept", "text/event-stream");
  auto connection = std::make_shared<Connection>(options_.maxEventBytes);
  connection_ = connection;
  std::weak_ptr<EventStreamClient> weak = weak_from_this();
  HTTPStream::Handlers stream;
  stream.onOpen = [weak, connection](long, const std::vector<std::pair<std::string, std::string>>&) {
    RunLoop::main().post([weak, connection] {
      auto self = weak.lock();
      if (!self || !self->delivers(connection)) return;
      self->open_ = true;
      if (self->handlers_.onOpen) self->handlers_.onOpen();
    });
  };
  // This runs on the transfer thread. Returning false refuses the bytes, which ends the stream.
  stream.onBytes = [weak, connection, limit = options_.maxBufferedBytes](std::string_view bytes) {
    std::vector<EventStreamEvent> events;
    if (!connection->parser.feed(bytes, events)) return false;
    if (events.empty()) return true;
    size_t size = 0;
    for (const auto& event : events) size += event.name.size() + event.data.size();
    // The check counts events parsed but not yet delivered. Past the limit, the stream fails
    // rather than queueing more.
    if (connection->buffered.load() + size > limit) return false;
    connection->buffered += size;
    RunLoop::main().post([weak, connection, events = std::move(events), size] {
      // The count drops even if the client is gone, so the bound stays accurate.
      connection->buffered -= size;
      auto self = weak.lock();
      if (!self) return;
      for (const auto& event : events) {
        // The check repeats before each event, because an onEvent handler may call stop().
        if (!self->delivers(connection)) return;  // stopped by a handler meanwhile
        connection->delivered = true;
        if (self->handlers_.onEvent) self->handlers_.onEvent(event);
      }
    });
    return true;
  };
  stream.onEnd = [weak, connection](const HTTPFetchResult& result) {
    if (auto self = weak.lock()) self->ended(connection, result);
  };
  connection->stream = HTTPStream::start(std::move(request), std::move(stream));
}

void EventStreamClient::ended(const std::shared_ptr<Connection>& connection, const HTTPFetchResult& result) {
  // The end of a stale or stopped connection is ignored.
  if (!delivers(connection)) return;
  connection_.reset();
  open_ = false;
  // The reset comes before `delay` is taken, so a stream that delivered reconnects after the
  // initial wait.
  if (connection->delivered) backoff_ = options_.initialBackoffSeconds;
  const double delay = backoff_;
  // With 1 and 30, the delays run 1, 2, 4, 8, 16, 30, 30. The max() keeps the cap from falling
  // below the initial wait.
  backoff_ = std::min(backoff_ * 2, std::max(options_.maxBackoffSeconds, options_.initialBackoffSeconds));
  if (handlers_.onDrop) handlers_.onDrop(result, delay);
  // onDrop may have called stop().
  if (stopped_ || connection_) return;
  RunLoop& loop = RunLoop::main();
  // The key is kept so stop() and the destructor can unschedule this reconnection.
  const RunLoop::Key key{loop.now() + delay, loop.nextOrder()};
  reconnect_ = key;
  loop.schedule(key, [weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self || self->stopped_) return;
    self->reconnect_.reset();
    self->connect();
  });
}
