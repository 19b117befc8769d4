#pragma once
// Where the run loop reads the time. Two readings: a monotonic one that
// orders timers, and the calendar date behind NSDate.
class Clock {
 public:
  virtual ~Clock();
  /// Seconds on a monotonic scale; only differences matter.
  virtual double now() const = 0;
  /// The date at now(): seconds since 2001-01-01 00:00:00 UTC.
  virtual double dateNow() const = 0;
  /// The run loop moves a clock that only moves when told to each due time
  /// in turn while it catches up, so every timer sees now() equal to its due
  /// time. A clock that moves by itself ignores it.
  virtual void stepTo(double) {}
};
