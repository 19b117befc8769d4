/*
 * Runs work off the caller's thread on a pool of at most threadLimit_ threads, started only while
 * jobs outnumber idle threads. Each completion is posted to the main run loop with the exception
 * the work threw, if any. When runsInline() holds, the job is performed at once on the caller's
 * thread instead. run() counts each queued job busy until a thread has performed it, which is what
 * waitUntilIdle waits for.
 */
#include "Platform/Foundation/Worker.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/FailureInjection.h"

Worker::Worker(unsigned threads) : threadLimit_(std::max(threads, 1u)) {}

Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    // Threads return once they see this after their current job; queued jobs are dropped without
    // running or posting a completion.
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

Worker& Worker::shared() {
  static Worker worker(4);
  return worker;
}

void Worker::run(Work work, Completion completion) {
  // The work, and the completion after it, run within the place that handed
  // the work out.
  Job job{FailureInjection::carried(std::move(work)), FailureInjection::carried(std::move(completion))};
  if (runsInline()) return perform(job);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ++busy_;
    // A thread more while jobs wait and the pool is not full.
    if (threads_.size() < threadLimit_ && jobs_.size() > idle_) threads_.emplace_back([this] { loop(); });
  }
  wake_.notify_one();
}

bool Worker::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  // False means nothing was busy and no wait happened.
  if (busy_ == 0) return false;
  done_.wait(lock, [this] { return busy_ == 0 || stopping_; });
  return true;
}

Worker::IdleWait Worker::waitUntilIdle(double limitSeconds) {
  std::unique_lock lock(mutex_);
  if (busy_ == 0) return IdleWait::wasIdle;
  const bool idle =
      done_.wait_for(lock, std::chrono::duration<double>(limitSeconds), [this] { return busy_ == 0 || stopping_; });
  return idle ? IdleWait::becameIdle : IdleWait::stillBusy;
}

void Worker::perform(Job& job) {
  std::exception_ptr failure;
  try {
    if (job.work) job.work();
  } catch (...) { failure = std::current_exception(); }
  if (job.completion) {
    // The failure is null when the work returned normally.
    RunLoop::main().post([completion = std::move(job.completion), failure] { completion(failure); });
  } else if (failure) {
    // Nobody takes the failure: say so rather than lose it.
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "Worker: work failed: %s\n", error.what());
    } catch (...) { std::fprintf(stderr, "Worker: work failed\n"); }
  }
}

void Worker::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // idle_ counts threads waiting here; run() starts a thread only while waiting jobs outnumber
    // them.
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    perform(job);
    lock.lock();
    // busy_ drops only after the work has run and its completion is posted, so waitUntilIdle does
    // not return while work is still running.
    if (--busy_ == 0) done_.notify_all();
  }
}
