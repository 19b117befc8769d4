#pragma once
// A run of the app description's code: an event's actions, a screen's
// life-cycle event, and everything they call. A platform exception raised
// anywhere in a run stops the whole run: no later statement runs, in the
// function that failed or in the functions and actions that called it.
// Where the run began, the exception is caught and reported
// (UncaughtExceptions, which the host names on standard error) and the code
// that began the run goes on with its next work: the next event, the rest of
// the launch.
//
// An event whose actions fire while a run is under way on the thread (a
// screen loaded by a tap's segue, a response answered while a tap's actions
// run) is part of that run. A user function or block that native code calls
// outside any run (a list's data source, a completion) is a part of a run
// without being its boundary: its failure goes on to that native code and
// at last to the host, which names it as well.
#include <exception>

#include <string_view>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/UncaughtExceptions.h"

class VXEventRun {
 public:
  /// Runs `work` as an event's run: part of the run under way, or a run of
  /// its own, whose platform exception is reported here.
  template <class Work> static void perform(Work&& work) {
    const bool begins = !isUnderWay();
    Part part(Part::boundary);
    if (!begins) return work();
    try {
      work();
    } catch (const NSException& exception) { UncaughtExceptions::report(exception); }
  }

  /// Whether a run is under way on this thread.
  static bool isUnderWay() { return parts_ > 0; }

  /// How many failures have left a part of a run on this thread so far:
  /// native code that calls the app's code compares it before and after to
  /// tell a failure of the app's code from one of its own.
  static unsigned long failedParts() { return failedParts_; }

  /// Marks a part of a run (a user function, a block) while it lives, so
  /// that the events it causes belong to its run. It catches nothing. Under
  /// failure injection (FailureInjection.h) the part may fail as it starts,
  /// or at `finished`, which the part calls after its last statement.
  class Part {
   public:
    /// `name` says what the part runs ("the user function X", "a block").
    explicit Part(std::string_view name) : unwinding_(std::uncaught_exceptions()) {
      if (FailureInjection::isOn()) [[unlikely]] {
        try {
          injected_ = FailureInjection::partStarts(name);
        } catch (...) {
          ++failedParts_;
          throw;
        }
      }
      ++parts_;
    }
    ~Part() {
      --parts_;
      if (std::uncaught_exceptions() > unwinding_) ++failedParts_;
      if (injected_) FailureInjection::partEnds(injected_);
    }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    void finished() {
      if (injected_) [[unlikely]]
        FailureInjection::partFinished(injected_);
    }

   private:
    friend class VXEventRun;
    enum Boundary { boundary };
    /// The boundary of an event's run: not a part of the app's code itself.
    explicit Part(Boundary) : unwinding_(std::uncaught_exceptions()) { ++parts_; }

    int unwinding_;
    unsigned long injected_ = 0;
  };

 private:
  static inline thread_local int parts_ = 0;
  static inline thread_local unsigned long failedParts_ = 0;
};
