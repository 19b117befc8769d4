#pragma once
// TERM, INT and HUP end the process as its own end does: what must not
// outlive it is ended first, then the signal takes its default action, so
// that whoever waits for the process sees it ended by that signal (a
// shell: status 143, 130 or 129).
//
// The host handles them from its start (`handle`); a part of the process
// that must end something first registers it (`addEnding`: the functions
// runner ends the running calls' processes). The handler only writes the
// signal's number to a pipe (SA_RESTART: a read it interrupts, the host's
// of its script, goes on); a thread of its own runs the endings, in the
// order they were registered, then raises the signal again at its default.
// A signal ignored when `handle` runs (nohup, a background job of a shell)
// stays ignored, and one another part of the process already handles stays
// that part's. A process that does not call `handle` (a test, a tool)
// keeps the signals' default actions, and no ending runs.
#include <functional>

class EndingSignals {
 public:
  /// Handles TERM, INT and HUP from now on; once a process.
  static void handle();
  /// Registers what a handled signal ends before the process ends.
  static void addEnding(std::function<void()> ending);
};
