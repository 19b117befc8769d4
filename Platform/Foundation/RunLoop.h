#pragma once
// The main thread's loop: a FIFO of ready tasks and a schedule of work due
// at a time of the loop's clock (timers and delayed tasks).
//
// The loop turns (Turn): a turn runs the tasks ready when it began and the
// scheduled entries due by the clock's time then, in order of due time then
// of order number. With a ManualClock the turn steps the clock to each due
// time in turn, and after each entry runs the tasks ready by then, so work
// posted by a timer runs before a later timer, as it would have live; what
// another thread posts while the turn runs (a worker's outcome) waits for
// the next turn, so that what a turn runs never depends on how fast the
// other threads were. What the turn's work posts, and what it schedules for
// no later than the time it was scheduled at (a timer of no time), waits
// for the next turn: work
// that keeps posting work goes on turn after turn, and each turn ends. An
// entry it schedules for a later time within the turn's span runs in it (a
// repeating timer fires at each of its times). run() turns the loop on the
// real clock, sleeping until the next due time or a post, until stop().
//
// runUntilIdle() runs until nothing is ready or due, the tasks posted
// meanwhile included: a driver for tests and tools that need the loop empty;
// it does not end while work keeps posting work. A ManualClock is advanced
// between turns, not by the work they run.
//
// Posting and scheduling are safe from any thread; running is for the one
// thread that owns the loop.
#include <condition_variable>
#include <cstddef>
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

  /// One turn of the loop (see above). Made when the turn begins: what it
  /// runs is fixed then.
  class Turn {
   public:
    explicit Turn(RunLoop& loop);
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    /// Runs what is left of the turn. A task's exception passes through;
    /// run() again goes on with the rest of the same turn.
    void run();

   private:
    friend class RunLoop;
    RunLoop& loop_;
    double end_;                   // the clock's time when the turn began
    std::uint64_t firstSchedule_;  // entries scheduled from here on are the turn's own
    std::uint64_t firstPost_;      // other threads' tasks posted from here on wait for the next turn
    std::size_t readyLeft_;        // tasks still to run before the next entry
    bool entryRan_ = false;        // since the count of readyLeft_
  };
  /// Runs one turn.
  void runTurn();
  /// Runs until no task is ready and no entry due, tasks posted meanwhile
  /// included (for tests and tools).
  void runUntilIdle();
  /// Whether a posted task waits to run (another thread may have posted it
  /// since the last turn).
  bool hasReadyTasks() const;
  /// Whether a task is ready or an entry due by the clock's time.
  bool hasWorkDue() const;
  /// The due time of the first entry due after `time`, if any.
  std::optional<double> nextDueAfter(double time) const;
  /// Whether a task waits that no turn's work posted: another thread's (a
  /// worker's outcome), or one posted on the loop's thread outside a turn.
  bool hasTasksFromOutsideTurns() const;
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
  struct Posted {
    Task task;
    bool byTurn;          // posted by a turn's work, on the loop's thread
    std::uint64_t order;  // its number among the loop's posts
  };
  struct Entry {
    Task task;
    double madeAt;           // the clock's time when it was scheduled
    std::uint64_t schedule;  // its number among the loop's schedules
  };
  /// What to run next: a ready task, else an entry due by `limit`.
  Work takeNext(double limit);
  /// A turn's next task, while it has some left, else its next entry due by
  /// its end, made before it or for a later time than it was made at.
  Work takeForTurn(Turn& turn);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<Clock> clock_;
  std::deque<Posted> ready_;
  std::map<Key, Entry> scheduled_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t schedules_ = 0;
  std::uint64_t posts_ = 0;
  std::uint64_t changes_ = 0;  // bumped by every post, schedule and stop
  bool running_ = false;
  bool stopRequested_ = false;
};
