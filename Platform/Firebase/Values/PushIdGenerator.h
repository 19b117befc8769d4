#pragma once
// Keys for new children that sort in the order they were made: 8 characters
// of the time in milliseconds, then 12 random ones, from a 64-character
// alphabet in ASCII order. Within one millisecond the random part counts up
// by one, so keys made by one generator always increase.
#include <array>
#include <cstdint>
#include <random>
#include <string>

class PushIdGenerator {
 public:
  static constexpr size_t Length = 20;
  static constexpr const char* Alphabet = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

  PushIdGenerator();
  /// A key for the time `milliseconds` since 1970.
  std::string next(int64_t milliseconds);
  /// The process's generator, on the main loop's clock.
  static std::string nextOnMainClock();

 private:
  std::mt19937_64 random_;
  int64_t lastTime_ = INT64_MIN;
  std::array<int, 12> lastRandom_{};
};
