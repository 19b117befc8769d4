#pragma once
// What the countdown and stopwatch labels share: a repeating one-second
// timer on the main run loop that ticks a label it holds weakly, and the
// two-digit numbers of their texts.
#include <limits>
#include <string>
#include <utility>

#include "Platform/Foundation/NSTimer.h"

namespace SecondTicks {

/// A repeating 1.0 s timer on the main loop whose block sends `tick` to
/// the label while it lives. The label invalidates it when it stops or goes
/// (so a released label never ticks again).
template <class Label> Ref<NSTimer> schedule(const Ref<Label>& label, void (Label::*tick)()) {
  WeakRef<Label> weakLabel = label;
  return NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weakLabel, tick](const Ref<NSTimer>& timer) {
    if (Ref<Label> label = weakLabel.lock()) ((*label).*tick)();
    else timer->invalidate();
  });
}

/// The number with at least two digits, as a number formatter with a
/// minimum of two integer digits writes it: 7 "07", 120 "120", -5 "-05".
inline std::string twoDigits(long long value) {
  std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<unsigned long long>(value));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

/// Minutes (not capped at 59) and the seconds left over, 0...59: minutes
/// are s / 60 rounded down, seconds s - 60 × minutes.
inline std::pair<long long, long long> minutesAndSeconds(long long seconds) {
  const long long rest = seconds % 60;
  return rest < 0 ? std::pair(seconds / 60 - 1, rest + 60) : std::pair(seconds / 60, rest);
}

/// a × b + c, held at the ends of the 64-bit range instead of wrapping
/// (durations come from user functions, which may pass any integer).
inline long long saturatingMultiplyAdd(long long a, long long b, long long c) {
  constexpr long long kMax = std::numeric_limits<long long>::max(), kMin = std::numeric_limits<long long>::min();
  long long product = 0, sum = 0;
  if (__builtin_mul_overflow(a, b, &product)) return (a < 0) != (b < 0) ? kMin : kMax;
  if (__builtin_add_overflow(product, c, &sum)) return c < 0 ? kMin : kMax;
  return sum;
}

}  // namespace SecondTicks
