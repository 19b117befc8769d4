#pragma once
// How deeply the app description's calls nest on the current thread: user
// functions, blocks, the event actions of a screen's life cycle and
// segues. An app description can call without end (a function that calls
// itself, a screen whose load shows that screen again) and each level
// costs native stack, so a call that would go past a fixed depth is
// refused with a platform exception instead of overflowing the stack. So
// is one made when the thread's stack is nearly used up, whatever the
// depth (a thread with a small stack, statements nested deeply between
// two calls).
//
// The exception is not a failure of one function: like every platform
// exception it unwinds every level of the runaway call to where its run
// began (VXEventRun), which reports it once, and the app keeps running.
// Stopping only the innermost call would let a function that calls itself
// twice run for an exponential time.
#include <string>

#include "Platform/Runtime/Errors.h"

class VXCallDepth {
 public:
  /// Levels allowed at once. Measured stack per level, optimised build /
  /// with the address and undefined-behaviour sanitizers: a user function
  /// calling itself through an argument (sumTo(n) = n + sumTo(n - 1))
  /// 2.4 / 8.4 KB, a bare self call 0.6 / 2.0 KB, a screen shown again
  /// from its own load two levels of 1.4 / 6.2 KB. 512 levels take at most
  /// 1.3 MB, sanitized 4.3 MB, of the main thread's 8 MB.
  static constexpr int kMaximumDepth = 512;
  /// Stack kept free below the deepest call: a quarter of the thread's
  /// stack, at most this.
  static constexpr size_t kStackReserve = 1 << 20;
  /// The name of the exception raised.
  static constexpr const char* kExceptionName = "VXCallDepthExceeded";

  /// Enters one level; past the maximum depth or the stack reserve, raises
  /// the exception for the callee that `describe()` names ("the user
  /// function VXFunction_LOOP").
  template <class Describe> explicit VXCallDepth(const Describe& describe) {
    if (depth_ >= kMaximumDepth || stackIsShort()) raise(describe());
    ++depth_;
  }
  ~VXCallDepth() { --depth_; }
  VXCallDepth(const VXCallDepth&) = delete;
  VXCallDepth& operator=(const VXCallDepth&) = delete;

  /// The levels entered on this thread.
  static int depth() { return depth_; }
  /// Whether the exception is the one this class raises.
  static bool isExceeded(const NSException& exception);

 private:
  static bool stackIsShort();
  [[noreturn]] static void raise(const std::string& callee);

  static thread_local int depth_;
};
