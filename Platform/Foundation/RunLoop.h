#pragma once
// The main thread's loop: a FIFO of ready tasks and a schedule of work due
// at a time of the loop's clock (timers and delayed tasks).
//
// runUntilIdle() is the deterministic driver: it runs every ready task,
// including tasks posted meanwhile, and every scheduled entry due by the
// clock's time at the call, in order of due time then of order number.
// With a ManualClock the loop steps the clock to each due time in turn, so
// work posted by a timer runs before a later timer, as it would have live.
// run() does the same on the real clock, sleeping until the next due time or
// a post, until stop(). A ManualClock is advanced between calls of
// runUntilIdle, not by the work it runs.
//
// Posting and scheduling are safe from any thread; running is for the one
// thread that owns the loop.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class Clock;

class RunLoop {
 public:
  using Task = std::function<void()>;
  /// Where an entry sits in the schedule: due time, then order number.
  struct Key {
    double due;
    std::uint64_t order;
    auto operator<=>(const Key&) const = default;
  };

  /// The main loop. It starts on a SystemClock.
  static RunLoop& main();

  std::shared_ptr<Clock> clock() const;
  /// Changes the clock (a ManualClock under test); from then on NSDate reads
  /// its dates from this loop's clock. Pending entries keep their due times,
  /// read on the new clock.
  void setClock(std::shared_ptr<Clock> clock);
  double now() const;

  /// Queues a task to run as soon as the loop turns.
  void post(Task task);
  /// A fresh order number; later numbers run later among equal due times.
  std::uint64_t nextOrder();
  /// Schedules a task at `key`, which must not be taken.
  void schedule(Key key, Task task);
  /// Removes a scheduled task; an unknown key is ignored.
  void unschedule(Key key);

  void runUntilIdle();
  /// Whether a posted task waits to run (another thread may have posted it
  /// since the last turn).
  bool hasReadyTasks() const;
  /// Turns the loop until stop() is called (from a task or another thread).
  void run();
  void stop();
  bool isRunning() const;

  /// Drops every pending task and scheduled entry (between tests).
  void reset();

 private:
  RunLoop();
  struct Work {
    Task task;                  // empty: nothing to do
    std::optional<double> due;  // for a scheduled entry
  };
  /// What to run next: a ready task, else an entry due by `limit`.
  Work takeNext(double limit);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<Clock> clock_;
  std::deque<Task> ready_;
  std::map<Key, Task> scheduled_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t changes_ = 0;  // bumped by every post, schedule and stop
  bool running_ = false;
  bool stopRequested_ = false;
};
