#pragma once
// The keepers of the calls' processes: a small program of their own
// (function-keeper, Keeper/main.cpp, beside this process's executable),
// each serving one call at a time: it starts the call's executable and ends
// whatever the call started, even when this process is gone. A keeper is
// started with posix_spawn, which copies nothing of this process's memory
// or page tables, and once its call is over it waits for another: a call
// takes an idle keeper, and starts one only when none is idle.
//
// A keeper is the reaper of its descendants' orphans
// (PR_SET_CHILD_SUBREAPER), so everything the function starts, in its
// process group or in a session of its own, is the keeper's once its
// parents are gone, and nothing else is. When the function exits, the
// keeper kills the rest of its group, then kills and reaps each of its own
// children until it has none and reports the function's exit status. Its
// line to this process (a socket pair, the other end held here only)
// brings it each call's plan, asks it to kill the function's group, by a
// message, and tells it this process is gone, by reaching its end: a
// process killed outright (SIGKILL) has its calls ended so too. TERM, INT
// or HUP sent to a keeper ends its call the same way before the keeper
// ends by the signal. A keeper that is stopped (SIGSTOP) goes on when this
// process ends.
//
// The function is killed when its keeper dies. What a keeper killed from
// outside leaves comes back to this process when it is the reaper of its
// descendants' orphans (the host is), and `reap` ends it: only what can be
// that call's. A process in this process's session (a wrapper script's
// background job) or older than the keeper (one this process had at its
// start) cannot be, and is left alone.
//
// A keeper is in a session of its own, so that the signals a terminal
// sends to this process's group (Ctrl-C) reach it through this process
// only, which ends its calls itself, and so that no process of a call is
// ever in this process's session.
//
// A keeper's line carries reports of a fixed size with fields in range: a
// message that is not one (a keeper program that is not ours) is refused,
// and that keeper ended. At most `MostIdle` keepers wait idle; a keeper
// released past them is ended, and `endIdle` ends them all at this
// process's end, with those that a call waits for meanwhile.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "Platform/Firebase/Functions/ProcessChildren.h"

class FunctionKeeper {
 public:
  /// The keeper program's file name.
  static constexpr const char* ProgramName = "function-keeper";
  /// The keeper's descriptor of its line; its standard streams are
  /// /dev/null.
  static constexpr int LineDescriptor = 3;
  /// The most a call's plan (its folder, program and environment) may hold.
  static constexpr size_t PlanBytes = 128 * 1024;
  /// How long an idle keeper may take to start a call, and a keeper to
  /// end it when asked, before it is killed (it spins, sleeps or is
  /// stopped instead, or is no keeper): the time it runs, sleeps or is
  /// stopped counts, the time it, or the function's process it waits for,
  /// waits for a processor does not (AnswerWait).
  static constexpr double AnswerSeconds = 2;
  /// The same for a keeper started for the call. Before its first report
  /// it loads (a few milliseconds of its own, and the disk's for what of
  /// it is not in memory), then sleeps while its function's process starts
  /// and sends that report; neither's wait for a processor counts. 5 s
  /// leave room for a slow disk, and are the most that a keeper that never
  /// answers holds the call, and the host's script, back (on a loaded
  /// machine, 5 s of the time it runs, sleeps or is stopped).
  static constexpr double StartSeconds = 5;
  /// The most keepers kept idle for later calls.
  static constexpr size_t MostIdle = 4;

  /// A call.
  struct Plan {
    const char* program;
    char* const* envp;
    /// The folder the function runs in.
    const char* folder;
    /// The function's standard input, output and error.
    int input;
    int output;
    int errors;
  };
  /// What a keeper reports on its line for a call: once the function is
  /// about to run (its pid) or could not be started (the errno), then once
  /// it and everything it started are reaped (its wait status, and the
  /// errno of an executable that could not be run).
  struct Report {
    pid_t pid = 0;   // the function's, its process group's too
    int error = 0;   // the errno of a start that failed
    int status = 0;  // the function's wait status, in the second report
  };
  /// A call handed to a keeper, or why it could not be.
  struct Started {
    pid_t keeper = 0;
    int line = -1;
    /// The function's pid.
    pid_t pid = 0;
    /// Empty once the function runs.
    std::string failure;
  };

  /// The wait for a keeper's answer, from when it was asked: the real time
  /// since then less the time a loaded machine held the answer back. That
  /// is the time the keeper waited for a processor (ready to run, it did
  /// not), and, while the keeper was off a processor, the time its child
  /// started meanwhile waited for one, when it has that one child: the
  /// function's process, which the keeper waits for as the call starts
  /// (its vfork) and which sends the first report before it runs the
  /// executable. What counts is the time they ran, slept or were stopped:
  /// a keeper that spins, sleeps or is stopped instead of answering is
  /// late after `seconds`. The system tells a process's wait for a
  /// processor once it gets one; once the time is up, one of them that
  /// is ready to run (the keeper, else that child while the keeper is not)
  /// and has not run since it was looked at `LookMilliseconds` before is
  /// held back still, and is looked at again. Where the system does not
  /// tell a process's times, real time counts.
  class AnswerWait {
   public:
    AnswerWait(pid_t keeper, double seconds);
    /// What is left of the wait, in milliseconds: 0 once it is late.
    int millisecondsLeft();

    /// How long a process ready to run once the time is up is looked at
    /// before it counts as held back.
    static constexpr int LookMilliseconds = 50;

   private:
    // The child started since the wait began, when it is the keeper's one
    // child; 0 else.
    pid_t startedChild() const;

    pid_t keeper_;
    double seconds_;
    std::chrono::steady_clock::time_point since_;
    unsigned long long sinceTicks_ = 0;  // since_, as a process's start is told (ProcessChildren::startTicks)
    ProcessChildren::Scheduled keeperSince_;
    bool measured_ = false;
    // The last look at a process ready to run once the time was up: its
    // time on a processor then.
    pid_t lookedAt_ = 0;
    unsigned long long lookedRunning_ = 0;
    std::chrono::steady_clock::time_point lookedWhen_;
  };

  /// The keeper program: beside this process's executable.
  static const std::string& programPath();
  /// Hands the call to a keeper, an idle one else one started now, and
  /// waits for its first report (AnswerSeconds for an idle keeper, which
  /// is then killed and another one taken, StartSeconds for one started
  /// now, which then is killed and reaped, and fails the call). The keeper
  /// then serves this call only, until it is released or reaped. A keeper
  /// that `endIdle` kills meanwhile is reaped here, and fails the call.
  static Started start(const Plan& plan);
  /// Asks the keeper at `line` to kill the function's process group (it
  /// does so while the function is not reaped). Never raises SIGPIPE.
  static void askToEnd(int line);
  /// What a keeper's line brought.
  enum class Heard {
    report,
    /// The line's end (the keeper is gone), or an error reading it.
    end,
    /// A message that is not a report of the call: of another size, or
    /// with a field out of its range.
    notReport,
  };
  /// Reads the keeper's next report of the call whose function is `pid`:
  /// its first report when `pid` is 0 (a pid and no errno, or no pid and
  /// an errno), else its end (that pid, an errno or none, a wait status).
  static Heard receive(int line, pid_t pid, Report& report);
  /// The failure of a call whose keeper sent what is not a report.
  static std::string notReportFailure();
  /// A keeper whose call reported its end is idle again; past `MostIdle`
  /// idle keepers it is ended instead.
  static void release(pid_t keeper, int line);
  /// Reaps a keeper that ended without reporting its call's end (killed
  /// from outside, or here), closes its line, and ends and reaps what it
  /// left to this process when this process is the reaper of its
  /// descendants' orphans (else nothing comes back to it): every child but
  /// the keepers it started and has not reaped, those in this process's
  /// session (a keeper's processes never are) and those that started
  /// before that keeper did. `status`: the keeper's wait status.
  static void reap(pid_t keeper, int line, int* status = nullptr);
  /// Ends and reaps the idle keepers, and those waited for their first
  /// report (the `start` that waits for one reaps it, on its own thread,
  /// and this waits until it has): this process's end.
  static void endIdle();
};
