#pragma once
// A timer on the main run loop. A repeating timer keeps its cadence: each
// due time is the previous one plus the interval, however late the loop ran
// it (on the real clock, fires missed entirely are skipped, not bunched).
// Timers due at the same time fire in the order they were made.
//
// A one-shot timer asked for 0 seconds or less (or for no number) is due at
// once: it fires on the loop's next turn, after the work queued before it,
// on every clock (a manual clock need not move). A repeating timer keeps at
// least the shortest interval, so it cannot hold the loop.
#include <functional>
#include <memory>
#include <mutex>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ObjCClass.h"

class NSTimer : public NSObject {
  VX_OBJECT(NSTimer, NSObject)
 public:
  using Block = std::function<void(const Ref<NSTimer>&)>;
  /// The shortest interval; shorter ones (and non-numbers) are raised to it.
  /// A one-shot timer asked for no time at all is due at once instead.
  static constexpr double kMinimumInterval = 0.0001;

  /// A timer not yet on the loop; scheduledTimerWithTimeInterval makes one
  /// that is.
  NSTimer(double interval, bool repeats, Block block);

  /// Fires `interval` seconds from now on the main loop's clock.
  static Ref<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);

  /// Calls the block now. A repeating timer keeps its schedule; a one-shot
  /// timer is invalidated. An invalid timer does nothing.
  void fire();
  /// Takes the timer off the loop for good and releases its block. Safe from
  /// inside the block.
  void invalidate();
  bool isValid() const;
  double timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }
  /// The next due time on the loop's clock (meaningful while scheduled).
  double fireDate() const;

 private:
  void schedule();
  void fireScheduled();
  void invalidateLocked();

  const double interval_;
  const bool repeats_;
  const bool dueAtOnce_;  // a one-shot timer asked for 0 seconds or less
  mutable std::mutex mutex_;
  // Shared so the block stays alive while it runs, even if it invalidates.
  std::shared_ptr<const Block> block_;
  bool valid_ = true;
  bool scheduled_ = false;
  RunLoop::Key key_{};
};
