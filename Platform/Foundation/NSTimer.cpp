#include "Platform/Foundation/NSTimer.h"

#include <cmath>

#include "Platform/Runtime/FailureInjection.h"

NSTimer::NSTimer(double interval, bool repeats, Block block)
    : interval_(interval >= kMinimumInterval ? interval : kMinimumInterval),
      repeats_(repeats),
      dueAtOnce_(!repeats && !(interval > 0)),
      // Each fire runs within the place that made the timer.
      block_(block ? std::make_shared<const Block>(FailureInjection::carried(std::move(block))) : nullptr),
      valid_(block_ != nullptr) {}

Ref<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block) {
  auto timer = std::make_shared<NSTimer>(interval, repeats, std::move(block));
  timer->schedule();
  return timer;
}

void NSTimer::schedule() {
  RunLoop& loop = RunLoop::main();
  std::lock_guard lock(mutex_);
  if (!valid_ || scheduled_) return;
  key_ = {loop.now() + (dueAtOnce_ ? 0 : interval_), loop.nextOrder()};
  scheduled_ = true;
  loop.schedule(key_, [self = selfRef()] { self->fireScheduled(); });
}

void NSTimer::fireScheduled() {
  RunLoop& loop = RunLoop::main();
  std::shared_ptr<const Block> block;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    block = block_;
    if (repeats_) {
      // The loop took this entry off its schedule; put the next one on
      // before the block runs, so the block may invalidate it.
      const double now = loop.now();
      double next = key_.due + interval_;
      if (next <= now) next += (std::floor((now - next) / interval_) + 1) * interval_;
      key_.due = next;
      loop.schedule(key_, [self = selfRef()] { self->fireScheduled(); });
    } else {
      scheduled_ = false;
      invalidateLocked();
    }
  }
  (*block)(selfRef());
}

void NSTimer::fire() {
  std::shared_ptr<const Block> block;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    block = block_;
    if (!repeats_) invalidateLocked();
  }
  (*block)(selfRef());
}

void NSTimer::invalidate() {
  // The loop's entry may hold the last other reference; it goes under the lock.
  const auto keepAlive = selfRef();
  std::lock_guard lock(mutex_);
  invalidateLocked();
}

void NSTimer::invalidateLocked() {
  if (scheduled_) RunLoop::main().unschedule(key_);
  scheduled_ = false;
  valid_ = false;
  block_.reset();
}

bool NSTimer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

double NSTimer::fireDate() const {
  std::lock_guard lock(mutex_);
  return key_.due;
}
