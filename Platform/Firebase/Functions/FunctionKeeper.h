#pragma once
// The keeper of one call's processes: a small process that this process
// forks for each executable it runs, which starts the executable and ends
// whatever the call started, even when this process is gone.
//
// The keeper is the reaper of its descendants' orphans
// (PR_SET_CHILD_SUBREAPER), so everything the function starts, in its
// process group or in a session of its own, is the keeper's once its
// parents are gone, and nothing else is. When the function exits, the
// keeper kills the rest of its group, then kills and reaps each of its own
// children until it has none, reports the function's exit status and
// exits. Its line to this process (a socket pair, the other end held here
// only) asks it to kill the function's group, by a message, and tells it
// this process is gone, by reaching its end: a process killed outright
// (SIGKILL) has its calls ended so too.
//
// The keeper is in a process group of its own, so that the signals a
// terminal sends to this process's group (Ctrl-C) reach it through this
// process only, which ends its calls itself.
#include <sys/types.h>

class FunctionKeeper {
 public:
  /// Everything the keeper needs, made before the fork: after it the keeper
  /// allocates nothing and calls only async-signal-safe functions, as a
  /// fork of a process with threads must.
  struct Plan {
    const char* program;
    char* const* argv;
    char* const* envp;
    /// The folder the function runs in.
    const char* folder;
    /// The function's standard input, output and error.
    int input;
    int output;
    int errors;
    /// The keeper's end of its line; every other descriptor is closed in
    /// the keeper.
    int line;
  };
  /// What the keeper reports on its line: once the function runs or could
  /// not be started, then once it and everything it started are reaped.
  struct Report {
    pid_t pid = 0;   // the function's, its process group's too
    int error = 0;   // the errno of a start that failed
    int status = 0;  // the function's wait status, in the second report
  };

  /// Forks the keeper, which starts the function at once; answers its pid,
  /// or -1 with errno set. Its first report says how the start went.
  static pid_t start(const Plan& plan);
  /// Asks the keeper at `line` to kill the function's process group (it
  /// does so while the function is not reaped). Never raises SIGPIPE.
  static void askToEnd(int line);
  /// Reads the keeper's next report; answers false at the line's end (the
  /// keeper is gone) or on an error.
  static bool receive(int line, Report& report);

 private:
  [[noreturn]] static void run(const Plan& plan);
};
