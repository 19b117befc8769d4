#pragma once
// A transport that keeps the lines it is given, for tests of what reaches
// the log server.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/LogTransport.h"

class FakeLogTransport : public VXFLog::LogTransport {
 public:
  /// What every transport made for one test received, in order.
  struct Received {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> snapshot() {
      std::lock_guard lock(mutex);
      return lines;
    }
  };

  explicit FakeLogTransport(std::shared_ptr<Received> received, bool delivers = true)
      : received_(std::move(received)), delivers_(delivers) {}

  bool send(const std::string& line) override {
    std::lock_guard lock(received_->mutex);
    received_->lines.push_back(line);
    return delivers_;
  }

 private:
  std::shared_ptr<Received> received_;
  bool delivers_;
};
