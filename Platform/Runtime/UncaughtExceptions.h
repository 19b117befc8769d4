#pragma once
// Platform exceptions that stopped a run of the app where that run began
// (an event's actions, a screen's life-cycle event), handed on by the code
// that caught them so that a failure never passes for a success. The host
// names them on its error stream, as it names those that reach it; without
// a reporter they go to the process's standard error as "uncaught exception
// NAME: REASON".
#include <functional>

class NSException;

namespace UncaughtExceptions {

/// Called on the thread whose run failed.
using Reporter = std::function<void(const NSException& exception)>;

/// An empty function puts the standard error stream back.
void setReporter(Reporter reporter);
void report(const NSException& exception);

}  // namespace UncaughtExceptions
