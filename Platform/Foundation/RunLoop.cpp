#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/SystemClock.h"

namespace {

/// The loop whose turn runs on this thread, if any: what it posts is the
/// turn's own.
thread_local const RunLoop* turning = nullptr;

}  // namespace

RunLoop::RunLoop() : clock_(std::make_shared<SystemClock>()) {}

RunLoop& RunLoop::main() {
  // Never destroyed: pending tasks may hold objects that outlive statics.
  static RunLoop& loop = *new RunLoop();
  return loop;
}

std::shared_ptr<Clock> RunLoop::clock() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
  {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
    ++changes_;
  }
  wake_.notify_all();
  NSDate::setNowProvider([this] { return this->clock()->dateNow(); });
}

double RunLoop::now() const { return clock()->now(); }

void RunLoop::post(Task task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    ready_.push_back({std::move(task), turning == this, posts_++});
    ++changes_;
  }
  wake_.notify_all();
}

std::uint64_t RunLoop::nextOrder() {
  std::lock_guard lock(mutex_);
  return nextOrder_++;
}

void RunLoop::schedule(Key key, Task task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    scheduled_.insert_or_assign(key, Entry{std::move(task), clock_->now(), schedules_++});
    ++changes_;
  }
  wake_.notify_all();
}

void RunLoop::unschedule(Key key) {
  decltype(scheduled_)::node_type dropped;
  std::lock_guard lock(mutex_);
  dropped = scheduled_.extract(key);
  // The lock is released before `dropped` is: the task's captures may post.
}

RunLoop::Work RunLoop::takeNext(double limit) {
  std::lock_guard lock(mutex_);
  if (!ready_.empty()) {
    Work work{std::move(ready_.front().task), std::nullopt};
    ready_.pop_front();
    return work;
  }
  if (!scheduled_.empty() && scheduled_.begin()->first.due <= limit) {
    auto node = scheduled_.extract(scheduled_.begin());
    return {std::move(node.mapped().task), node.key().due};
  }
  return {};
}

RunLoop::Work RunLoop::takeForTurn(Turn& turn) {
  std::lock_guard lock(mutex_);
  // The tasks ready once an entry ran (those it posted among them) run
  // before the next entry; another thread's posted since the turn began
  // wait for the next turn, wherever they stand in the queue.
  const auto isTurns = [&turn](const Posted& posted) { return posted.byTurn || posted.order < turn.firstPost_; };
  if (std::exchange(turn.entryRan_, false))
    turn.readyLeft_ = static_cast<std::size_t>(std::ranges::count_if(ready_, isTurns));
  if (turn.readyLeft_ > 0) {
    if (const auto next = std::ranges::find_if(ready_, isTurns); next != ready_.end()) {
      --turn.readyLeft_;
      Work work{std::move(next->task), std::nullopt};
      ready_.erase(next);
      return work;
    }
  }
  for (auto entry = scheduled_.begin(); entry != scheduled_.end() && entry->first.due <= turn.end_; ++entry) {
    if (entry->second.schedule >= turn.firstSchedule_ && !(entry->first.due > entry->second.madeAt)) continue;
    auto node = scheduled_.extract(entry);
    turn.entryRan_ = true;
    return {std::move(node.mapped().task), node.key().due};
  }
  return {};
}

RunLoop::Turn::Turn(RunLoop& loop) : loop_(loop), end_(loop.now()) {
  std::lock_guard lock(loop.mutex_);
  firstSchedule_ = loop.schedules_;
  firstPost_ = loop.posts_;
  readyLeft_ = loop.ready_.size();
}

void RunLoop::Turn::run() {
  const auto clock = loop_.clock();
  // A manual clock shows each due time in turn and ends where it was, even
  // if a task throws.
  struct Catchup {
    Clock& clock;
    const double end;
    bool stepped = false;
    const RunLoop* outer;
    ~Catchup() {
      if (stepped) clock.stepTo(end);
      turning = outer;
    }
  } catchup{*clock, end_, false, turning};
  turning = &loop_;
  for (Work work = loop_.takeForTurn(*this); work.task; work = loop_.takeForTurn(*this)) {
    if (work.due) {
      clock->stepTo(*work.due);
      catchup.stepped = true;
    }
    work.task();
  }
}

void RunLoop::runTurn() { Turn(*this).run(); }

void RunLoop::runUntilIdle() {
  const auto clock = this->clock();
  // Every entry due by the time at the call runs; a manual clock shows each
  // due time in turn and ends where it was, even if a task throws.
  struct Catchup {
    Clock& clock;
    const double end;
    bool stepped = false;
    ~Catchup() {
      if (stepped) clock.stepTo(end);
    }
  } catchup{*clock, clock->now()};
  for (Work work = takeNext(catchup.end); work.task; work = takeNext(catchup.end)) {
    if (work.due) {
      clock->stepTo(*work.due);
      catchup.stepped = true;
    }
    work.task();
  }
}

bool RunLoop::hasReadyTasks() const {
  std::lock_guard lock(mutex_);
  return !ready_.empty();
}

bool RunLoop::hasWorkDue() const {
  std::lock_guard lock(mutex_);
  return !ready_.empty() || (!scheduled_.empty() && scheduled_.begin()->first.due <= clock_->now());
}

std::optional<double> RunLoop::nextDueAfter(double time) const {
  std::lock_guard lock(mutex_);
  const auto next = scheduled_.upper_bound({time, UINT64_MAX});
  if (next == scheduled_.end()) return std::nullopt;
  return next->first.due;
}

bool RunLoop::hasTasksFromOutsideTurns() const {
  std::lock_guard lock(mutex_);
  return std::ranges::any_of(ready_, [](const Posted& posted) { return !posted.byTurn; });
}

void RunLoop::run() {
  {
    std::lock_guard lock(mutex_);
    running_ = true;
    stopRequested_ = false;
  }
  struct Finish {
    RunLoop& loop;
    ~Finish() {
      std::lock_guard lock(loop.mutex_);
      loop.running_ = false;
    }
  } finish{*this};
  for (;;) {
    // A turn at a time, so that a stop is seen while work keeps posting work.
    runTurn();
    std::unique_lock lock(mutex_);
    if (stopRequested_) return;
    if (!ready_.empty()) continue;
    const auto seen = changes_;
    const auto woken = [&] { return changes_ != seen; };
    if (scheduled_.empty()) {
      wake_.wait(lock, woken);
    } else {
      // Bounded so the wait converts to the steady clock without overflow.
      const double wait = std::min(scheduled_.begin()->first.due - clock_->now(), 3600.0);
      if (wait > 0) wake_.wait_for(lock, std::chrono::duration<double>(wait), woken);
    }
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    ++changes_;
  }
  wake_.notify_all();
}

bool RunLoop::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void RunLoop::reset() {
  std::deque<Posted> ready;
  std::map<Key, Entry> scheduled;
  {
    std::lock_guard lock(mutex_);
    ready.swap(ready_);
    scheduled.swap(scheduled_);
  }
  // The dropped tasks are destroyed outside the lock: their captures may
  // post or unschedule.
}
