#pragma once
// Native work that calls the app's code and has work of its own to finish.
//
// A platform exception raised in the app's code stops the app's run, but
// not the platform's own work it passes through: a presentation still
// completes, a loop over rows still lays out every row, a handler is still
// called once. Such code runs each piece through a `FirstFailure`, which
// keeps the first platform exception and lets the work go on, and passes
// that exception on when its own work is done:
//
//   FirstFailure failure;
//   for (auto& row : rows) failure.run([&] { hostRow(row); });
//   failure.rethrow();
//
// or, for one call followed by work that must happen whatever it did:
//
//   FirstFailure::then([&] { callUserFunction(); }, [&] { dismiss(); });
//
// Only platform exceptions are kept: a broken invariant ends the launch at
// once, with nothing to finish.
#include <optional>
#include <utility>

#include "Platform/Runtime/Errors.h"

class FirstFailure {
 public:
  FirstFailure() = default;
  FirstFailure(const FirstFailure&) = delete;
  FirstFailure& operator=(const FirstFailure&) = delete;

  /// Runs `work`; a platform exception it raises is kept if it is the first.
  template <class Work> void run(Work&& work) {
    try {
      std::forward<Work>(work)();
    } catch (const NSException& exception) {
      if (!failure_) failure_ = exception;
    }
  }

  /// Whether a piece of work failed.
  bool failed() const { return failure_.has_value(); }

  /// Passes the first kept exception on, if any.
  void rethrow() {
    if (!failure_) return;
    NSException exception = std::move(*failure_);
    failure_.reset();
    throw exception;
  }

  /// Runs `work`, then `finish` whatever `work` did, then passes on the
  /// first platform exception either raised.
  template <class Work, class Finish> static void then(Work&& work, Finish&& finish) {
    FirstFailure failure;
    failure.run(std::forward<Work>(work));
    failure.run(std::forward<Finish>(finish));
    failure.rethrow();
  }

 private:
  // Kept by value (the class has no subclasses), so that what is passed on
  // has a type every caller's catch can see.
  std::optional<NSException> failure_;
};
