#pragma once
// This process's children, and their end: a function keeper ends all of
// its own so once its function exits (FunctionKeeper.h), and the app what
// a keeper killed from outside left to it.
//
// The children are read from the kernel's list of each thread's children
// (/proc/self/task/TID/children), else from the parent of every process in
// /proc. Nothing here allocates: the keeper program, which runs it, stays
// small.
#include <sys/types.h>

#include <cstddef>

class ProcessChildren {
 public:
  /// Up to `capacity` of this process's children into `children`; answers
  /// how many (none when no list can be read).
  static size_t list(pid_t* children, size_t capacity);

  /// When the process `pid` started, in clock ticks since the system's
  /// start (its /proc stat's); false when it cannot be read.
  static bool startTicks(pid_t pid, unsigned long long& ticks);

  /// Up to `capacity` of the children of the process `parent` into
  /// `children`, as `list` reads them; answers how many.
  static size_t listOf(pid_t parent, pid_t* children, size_t capacity);

  /// The state of the process `pid` (its /proc stat's third field: R
  /// running or ready to run, S sleeping, D in an uninterruptible wait, T
  /// stopped, Z ended, ...); false when it cannot be read.
  static bool state(pid_t pid, char& letter);

  /// The time a process spent on a processor and waiting for one since it
  /// started, in nanoseconds (its /proc schedstat's first two fields). The
  /// wait of a process that is ready to run but not running is added once
  /// it gets a processor: until then its current wait is not in `waiting`.
  struct Scheduled {
    unsigned long long running = 0;
    unsigned long long waiting = 0;
  };
  /// The process's times; false when they cannot be read.
  static bool scheduled(pid_t pid, Scheduled& times);

  /// Whether a child is spared by `endAll`.
  using Spared = bool (*)(pid_t child, void* context);
  /// Kills (SIGKILL) and reaps each child that `spared` does not spare,
  /// again while the ones it killed leave children of theirs to this
  /// process (the reaper of its descendants' orphans), until none is left.
  /// A child is signalled only before this process reaps it, so its pid is
  /// still its own; one that cannot be signalled is left. Without `spared`
  /// every child is the caller's: those no list shows are reaped too.
  static void endAll(Spared spared = nullptr, void* context = nullptr);
};
