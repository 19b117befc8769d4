/*
 * Queues JSON lines from any thread and sends them in order on one worker thread. One mutex guards
 * the queue, the counters, the user and both flags; wake_ rouses the worker and idle_ releases
 * flush(). The destructor sets stopping_ and joins, so the worker drains the queue before the
 * transport is destroyed.
 */
#include "logging/RemoteLogDestination.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace VXFLog {
namespace {

// Formats the time in UTC with millisecond precision: 1500 ms after the epoch gives 1 whole second
// for strftime and the suffix .500Z.
std::string isoTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto millis = duration_cast<milliseconds>(time.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis % 1000));
  return text;
}

}  // namespace

// A capacity of zero is raised to one, so a write always keeps its own line; the worker thread
// starts in the body, after every field is set.
RemoteLogDestination::RemoteLogDestination(std::unique_ptr<LogTransport> transport, size_t capacity)
    : transport_(std::move(transport)), capacity_(capacity > 0 ? capacity : 1) {
  worker_ = std::thread([this] { run(); });
}

RemoteLogDestination::~RemoteLogDestination() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

// The JSON is built before the lock is taken. With capacity 2 and queue [a, b], writing c drops a,
// leaving [b, c] and dropped_ at 1.
void RemoteLogDestination::write(const LogEntry& entry) {
  std::string line = jsonLine(entry, userIdentification());
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() == capacity_) {
      queue_.pop_front();
      ++dropped_;
    }
    queue_.push_back(std::move(line));
  }
  wake_.notify_one();
}

std::string RemoteLogDestination::userIdentification() const {
  std::lock_guard lock(mutex_);
  return user_;
}

void RemoteLogDestination::setUserIdentification(std::string user) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
}

void RemoteLogDestination::flush() {
  std::unique_lock lock(mutex_);
  // Returns at once when nothing is queued or being sent; otherwise it wakes when the worker finds
  // the queue empty after a send.
  idle_.wait(lock, [this] { return queue_.empty() && !sending_; });
}

uint64_t RemoteLogDestination::droppedCount() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

uint64_t RemoteLogDestination::failedCount() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void RemoteLogDestination::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Wakes for a queued line or for stopping; stopping with an empty queue ends the thread, so
    // lines queued before the destructor are still sent.
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::string line = std::move(queue_.front());
    queue_.pop_front();
    sending_ = true;
    // The send runs unlocked so writers can keep queueing; sending_ keeps flush() waiting until
    // the send returns.
    lock.unlock();
    const bool sent = transport_->send(line);
    lock.lock();
    sending_ = false;
    if (!sent) {
      ++failed_;
      // After a failed send during shutdown, the remaining lines are counted as failed and cleared
      // instead of being tried.
      if (stopping_) {
        failed_ += queue_.size();
        queue_.clear();
      }
    }
    if (queue_.empty()) idle_.notify_all();
  }
}

std::string RemoteLogDestination::jsonLine(const LogEntry& entry, const std::string& user) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
  std::string level = LogWriter::levelName(entry.level);
  for (char& c : level) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  json.StartObject();
  json.Key("timestamp");
  json.String(isoTime(entry.time));
  json.Key("level");
  json.String(level);
  json.Key("message");
  json.String(entry.message);
  json.Key("file");
  json.String(entry.file);
  json.Key("function");
  json.String(entry.function);
  json.Key("line");
  json.Uint(entry.line);
  if (entry.error) {
    json.Key("error");
    json.String(*entry.error);
  }
  if (!user.empty()) {
    json.Key("user");
    json.String(user);
  }
  json.Key("userInfo");
  json.StartObject();
  for (const auto& [key, value] : entry.userInfo) {
    json.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    json.String(value);
  }
  json.EndObject();
  json.EndObject();
  return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace VXFLog
