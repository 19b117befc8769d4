#pragma once
// Runs blocking work off the main thread on a small fixed pool and hands
// each completion back to the main queue.
//
// Under test, setRunsInline(true) runs the work at once on the calling
// thread; the completion is still posted to the main queue, so it runs at
// the next RunLoop::main().runUntilIdle(), as it would live.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class Worker {
 public:
  using Work = std::function<void()>;
  /// Gets the failure of the work: none when it finished normally, else the
  /// exception it threw.
  using Completion = std::function<void(std::exception_ptr)>;

  explicit Worker(unsigned threads);
  /// Lets the jobs already running finish, drops the queued ones.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  /// The process-wide pool of four threads, started on first use.
  static Worker& shared();

  /// Runs `work` on a pool thread, then `completion` on the main queue.
  void run(Work work, Completion completion = {});

  /// Waits until no job is queued or running (their completions are on
  /// the main queue by then). Answers whether there was any.
  bool waitUntilIdle();
  /// How a wait with a limit ended.
  enum class IdleWait { wasIdle, becameIdle, stillBusy };
  /// The same, for at most `limitSeconds` of real time.
  IdleWait waitUntilIdle(double limitSeconds);

  static void setRunsInline(bool runsInline) { runsInline_.store(runsInline); }
  static bool runsInline() { return runsInline_.load(); }

 private:
  struct Job {
    Work work;
    Completion completion;
  };
  static void perform(Job& job);
  void loop();

  const unsigned threadLimit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<std::thread> threads_;
  std::condition_variable done_;
  size_t idle_ = 0;  // threads waiting for a job
  size_t busy_ = 0;  // jobs queued or running
  bool stopping_ = false;
  static inline std::atomic<bool> runsInline_{false};
};
