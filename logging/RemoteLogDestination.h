#pragma once
// Ships entries to the log server as JSON lines. Entries are queued and sent
// by one background thread, so writing never waits for the network. The
// queue is bounded: when it is full the oldest line is dropped and counted.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "logging/LogDestination.h"
#include "logging/LogTransport.h"

namespace VXFLog {

class RemoteLogDestination final : public LogDestination {
 public:
  static constexpr size_t DefaultCapacity = 1024;

  explicit RemoteLogDestination(std::unique_ptr<LogTransport> transport, size_t capacity = DefaultCapacity);
  /// Sends what is still queued, then stops; once a send fails while
  /// stopping, the rest is discarded.
  ~RemoteLogDestination() override;

  void write(const LogEntry& entry) override;

  /// Who uses the app; sent with every entry while not empty.
  std::string userIdentification() const;
  void setUserIdentification(std::string user);

  /// Waits until every line queued so far has been handed to the transport.
  void flush();

  /// Lines dropped because the queue was full.
  uint64_t droppedCount() const;
  /// Lines the transport could not deliver.
  uint64_t failedCount() const;

  /// The entry as one line of JSON.
  static std::string jsonLine(const LogEntry& entry, const std::string& user);

 private:
  void run();

  const std::unique_ptr<LogTransport> transport_;
  const size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  std::string user_;
  bool sending_ = false;
  bool stopping_ = false;
  uint64_t dropped_ = 0;
  uint64_t failed_ = 0;
  std::thread worker_;
};

}  // namespace VXFLog
