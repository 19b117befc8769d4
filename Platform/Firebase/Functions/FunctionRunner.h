#pragma once
// Runs a project's callable functions on the embedded backend.
//
// A call of NAME runs <backend-dir>/<project id>/functions/NAME when it is
// an executable regular file, else the built-in of that name
// (FunctionBuiltins.h), else answers NOT_FOUND. The name must match
// [A-Za-z0-9_-]{1,63}; any other is NOT_FOUND before a path is made.
//
// The executable is started by a keeper process of its own (FunctionKeeper.h),
// with no shell, in a process group of its own, in the functions folder,
// with an environment reduced to PATH, LANG and ZENDRY_* variables. It reads one JSON text on standard input,
// {"data": ..., "context": {"auth": {"uid": ...} | null, "projectId": ...}},
// and writes one on standard output: {"result": ...} or {"error":
// {"status": "NOT_FOUND", "message": "..."}}; anything else fails the call
// with INTERNAL. Output past 10 MB fails the call (INTERNAL) and kills the
// process group. Its standard error goes to the host's, each line headed by
// the function's name.
//
// The time-out, 60 s or "timeoutSeconds" of NAME.json beside the
// executable, runs on the main run loop's clock (a manual clock under test
// and with the host's --virtual-clock): when it passes, the process group
// is killed and the call fails with DEADLINE_EXCEEDED. When the process
// exits, whatever it started is killed and reaped, in its group or out of
// it (a child in a session of its own), before the call answers: the
// keeper is the reaper of the call's orphans. A keeper that does not end
// its call when asked (a function stopped it) is killed once its
// FunctionKeeper::AnswerWait is over, and what it left is ended here.
// The app's end (exit or quick_exit) ends every call so, and so does
// SIGTERM, SIGINT or SIGHUP where the host handles them (EndingSignals.h),
// which then takes its default action; when the app is killed outright,
// the keepers end the calls.
//
// Each running executable has a thread of its own that feeds its input,
// reads its output and, once the keeper reported, leaves the keeper idle
// for the next call (or reaps one that did not report); the answer is
// posted to the main queue. Calls start on the main thread.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Runtime/Ref.h"

class FunctionProcess;

class FunctionRunner {
 public:
  static constexpr size_t MaxOutputBytes = 10 * 1024 * 1024;
  static constexpr double DefaultTimeoutSeconds = 60;

  struct Request {
    std::string backendDir;
    std::string projectId;
    std::string name;
    /// The call's data as JSON text ("null" for none).
    std::string dataJSON;
    std::optional<std::string> uid;
    /// The project's embedded store, for built-ins; none when it cannot be
    /// opened.
    std::shared_ptr<EmbeddedDatabase> database;
  };
  /// The result as objects (none for a null result), or an error.
  using Answer = std::variant<id, FunctionError>;
  using Reply = std::function<void(Answer)>;

  /// Whether a name can name a function: [A-Za-z0-9_-]{1,63}.
  static bool isValidName(std::string_view name);
  /// <backend-dir>/<project id>/functions, made absolute (a relative
  /// backend folder is taken from this process's current folder).
  static std::filesystem::path functionsFolder(const std::string& backendDir, const std::string& projectId);

  /// Runs the call; `reply` comes later on the main queue, exactly once.
  /// Answers the running process of an executable (none for a built-in or
  /// a call answered at once), through which the call can be cancelled.
  static std::shared_ptr<FunctionProcess> call(const Request& request, Reply reply);

  /// The time-out of the function NAME in `folder`: NAME.json's positive
  /// "timeoutSeconds", else DefaultTimeoutSeconds.
  static double timeoutSeconds(const std::filesystem::path& folder, const std::string& name);

  /// How many executables are running (their threads not done).
  static size_t runningCount();
  /// Waits, at most `limitSeconds` of real time, until no executable runs;
  /// answers whether any finished meanwhile (its answer is on the main
  /// queue then). The host's settle.
  static bool waitForRunning(double limitSeconds);
  /// Ends every running call, and any that starts meanwhile, and waits for
  /// their threads (a keeper that does not end its call is killed once
  /// its FunctionKeeper::AnswerWait is over), then ends the idle
  /// keepers and those a starting call waits for: the app's end. Their
  /// answers are dropped.
  static void stopAll();
};

/// One running executable of a call.
class FunctionProcess {
 public:
  struct State;
  FunctionProcess(std::shared_ptr<State> state, pid_t pid) : state_(std::move(state)), pid_(pid) {}
  /// Kills the process group; the call fails with CANCELLED.
  void cancel();
  /// The process group (the leader's pid); 0 before it started.
  pid_t processGroup() const { return pid_; }

 private:
  std::shared_ptr<State> state_;
  pid_t pid_ = 0;
};
