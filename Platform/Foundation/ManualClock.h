#pragma once
// A clock that stands still until advanced, for deterministic runs.
// now() starts at 0; the date is a settable start date plus now().
#include <atomic>

#include "Platform/Foundation/Clock.h"

class ManualClock : public Clock {
 public:
  /// `startDate`: the date at now() == 0, in seconds since 2001-01-01.
  explicit ManualClock(double startDate = 0) : startDate_(startDate) {}

  double now() const override { return now_.load(); }
  double dateNow() const override { return startDate_.load() + now(); }
  void stepTo(double time) override { now_.store(time); }

  /// Moves the time forward; a negative step is ignored. Timers that fall
  /// due fire at the loop's next turn, each at its own due time.
  void advance(double seconds);
  /// Sets the date shown at the current now().
  void setDate(double secondsSinceReferenceDate) { startDate_.store(secondsSinceReferenceDate - now()); }

 private:
  std::atomic<double> now_{0};
  std::atomic<double> startDate_;
};
