#pragma once
// A retry action carried inside a value. It never makes two values unequal:
// any two wrappers are equal, whatever actions they hold.
#include <functional>

class RetryableErrorBlock {
 public:
  explicit RetryableErrorBlock(std::function<void()> block) : block(std::move(block)) {}

  const std::function<void()> block;

  friend bool operator==(const RetryableErrorBlock&, const RetryableErrorBlock&) { return true; }
};
