#pragma once
// A serial queue of work on a run loop. The main queue runs on
// RunLoop::main(); tasks run in the order they were posted.
#include <functional>

class RunLoop;

class DispatchQueue {
 public:
  using Task = std::function<void()>;
  explicit DispatchQueue(RunLoop& loop) : loop_(loop) {}

  static DispatchQueue& main();

  /// Runs `task` at the loop's next turn. Safe from any thread.
  void async(Task task);
  /// Runs `task` once `seconds` of the loop's clock have passed (at once
  /// for a delay of 0 or less, after the tasks already posted).
  void asyncAfter(double seconds, Task task);

 private:
  RunLoop& loop_;
};
