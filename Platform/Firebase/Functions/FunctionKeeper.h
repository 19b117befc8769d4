#pragma once
// The keeper of one call's processes: a small program of its own
// (function-keeper, Keeper/main.cpp, beside this process's executable),
// which this process starts for each executable it runs, which starts the
// executable and ends whatever the call started, even when this process is
// gone. It is started with posix_spawn, which copies nothing of this
// process's memory or page tables.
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
// (SIGKILL) has its calls ended so too. TERM, INT or HUP sent to the keeper
// ends its call the same way before the keeper ends by the signal. A keeper
// that is stopped (SIGSTOP) goes on when this process ends.
//
// The function is killed when its keeper dies. What a keeper killed from
// outside leaves comes back to this process when it is the reaper of its
// descendants' orphans (the host is), and `endLeftovers` ends it.
//
// The keeper is in a process group of its own, so that the signals a
// terminal sends to this process's group (Ctrl-C) reach it through this
// process only, which ends its calls itself.
#include <sys/types.h>

#include <string>

class FunctionKeeper {
 public:
  /// The keeper program's file name.
  static constexpr const char* ProgramName = "function-keeper";
  /// The keeper's descriptor of its line; its standard streams are the
  /// function's.
  static constexpr int LineDescriptor = 3;

  /// What the keeper is given.
  struct Plan {
    const char* program;
    char* const* envp;
    /// The folder the function runs in.
    const char* folder;
    /// The function's standard input, output and error.
    int input;
    int output;
    int errors;
    /// The keeper's end of its line.
    int line;
  };
  /// What the keeper reports on its line: once the function is about to
  /// run (its pid) or could not be started (the errno), then once it and
  /// everything it started are reaped (its wait status, and the errno of
  /// an executable that could not be run).
  struct Report {
    pid_t pid = 0;   // the function's, its process group's too
    int error = 0;   // the errno of a start that failed
    int status = 0;  // the function's wait status, in the second report
  };

  /// The keeper program: beside this process's executable.
  static const std::string& programPath();
  /// Starts the keeper, which starts the function at once; answers its pid,
  /// or -1 with errno set. Its first report says how the start went.
  static pid_t start(const Plan& plan);
  /// Asks the keeper at `line` to kill the function's process group (it
  /// does so while the function is not reaped). Never raises SIGPIPE.
  static void askToEnd(int line);
  /// Reads the keeper's next report; answers false at the line's end (the
  /// keeper is gone) or on an error.
  static bool receive(int line, Report& report);
  /// Waits for a keeper this process started to end and reaps it.
  static void reap(pid_t keeper, int* status = nullptr);
  /// Ends and reaps what keepers killed from outside left to this process:
  /// every child of it but the keepers it started and has not reaped, when
  /// it is the reaper of its descendants' orphans (else nothing comes back
  /// to it, and nothing is done).
  static void endLeftovers();
};
