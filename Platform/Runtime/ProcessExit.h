#pragma once
// Ending the process once the app is done, without tearing it down.
//
// At exit the process would otherwise destroy every object still held by a
// static (the application, its screens, the parts of the app description
// they keep, the class registry) one by one, only for the system to take
// the memory back a moment later. What must reach the outside world before
// the end is written out first: the standard streams and every open C
// stream are flushed, and each service that saves at exit (settings, the
// remote log) registers with std::at_quick_exit as well as std::atexit.
// Work still queued on the run loop, the workers or a database's writer is
// the caller's to finish first (the host's termination waits for it).
//
// Builds with a sanitizer keep the full teardown, so that their leak
// checks still see what the process frees.

/// Flushes, runs the at_quick_exit handlers and ends the process with
/// `status`.
[[noreturn]] void exitWithoutTeardown(int status);
