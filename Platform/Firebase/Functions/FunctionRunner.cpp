#include "Platform/Firebase/Functions/FunctionRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FunctionKeeper.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/EndingSignals.h"
#include "Platform/Runtime/FailureInjection.h"

extern char** environ;

namespace fs = std::filesystem;

struct FunctionProcess::State {
  enum class Ending { none, timedOut, cancelled, overflow, stopped };

  std::mutex mutex;
  pid_t pid = 0;     // the function's, and its group's
  pid_t keeper = 0;  // the process that started it and reaps it (FunctionKeeper)
  int wake = -1;     // tells the call's thread of an ending; closed by it at its end
  bool endAsked = false;
  Ending ending = Ending::none;
  std::string name;
  double timeout = 0;

  /// Has the call's thread ask the keeper to kill the group (it does while
  /// the function is not reaped, so a group id taken by another is never
  /// hit), and kill the keeper when it has not ended the call
  /// within its FunctionKeeper::AnswerWait; the first ending wins.
  void end(Ending why) {
    std::lock_guard lock(mutex);
    if (ending == Ending::none) ending = why;
    if (wake >= 0 && !std::exchange(endAsked, true)) ::eventfd_write(wake, 1);
  }
};

namespace {

using FunctionState = FunctionProcess::State;

// The executables running, for the host's settle and the app's end.
struct RunningFunctions {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<std::shared_ptr<FunctionState>> states;
  uint64_t finished = 0;      // executables done since start
  uint64_t finishedSeen = 0;  // as far as waitForRunning told
};

RunningFunctions& runningFunctions() {
  static auto* shared = new RunningFunctions();  // outlives the threads at exit
  return *shared;
}

bool isFunctionExecutable(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

std::vector<std::string> functionEnvironment() {
  std::vector<std::string> kept;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view variable(*entry);
    if (variable.starts_with("PATH=") || variable.starts_with("LANG=") || variable.starts_with("ZENDRY_"))
      kept.emplace_back(variable);
  }
  return kept;
}

void setFunctionPipeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is there; answers false at the end of the stream or an error.
bool readFunctionOutput(int fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      if (into.size() > FunctionRunner::MaxOutputBytes) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

// Writes whole lines of the function's standard error to ours, headed by its name.
void passFunctionErrorLines(const std::string& name, std::string& pending, bool all) {
  size_t start = 0;
  for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
    std::fprintf(stderr, "function %s: %.*s\n", name.c_str(), static_cast<int>(end - start), pending.data() + start);
  pending.erase(0, start);
  if (all && !pending.empty()) {
    std::fprintf(stderr, "function %s: %s\n", name.c_str(), pending.c_str());
    pending.clear();
  }
}

struct FunctionExit {
  std::string output;
  int status = 0;
  int startError = 0;  // the errno of an executable that could not be run
  FunctionState::Ending ending = FunctionState::Ending::none;
  bool keeperReaped = false;
  bool keeperKilled = false;
  bool notReport = false;  // the keeper sent what is not a report
};

struct FunctionStreams {
  int line;  // to the keeper
  int wake;  // FunctionState::wake
  int input;
  int output;
  int errors;
};

// The thread of one executable: feeds its input, reads its outputs until
// its keeper reports that the function and everything it started are
// reaped. An ending asked of the call is passed to the keeper; a keeper
// that has not ended the call within its FunctionKeeper::AnswerWait (a
// function stopped it) is killed. A keeper that did not report is reaped
// here: its end is then the function's, and what it left is ended
// (FunctionKeeper::reap). One that sent what is not a report is killed
// and reaped so.
FunctionExit attendFunction(FunctionState& state, FunctionStreams streams, std::string inputText) {
  FunctionExit exit;
  std::string errorText;
  size_t written = 0;
  auto [line, wake, input, output, errors] = streams;
  bool keeperDone = false;
  bool& keeperKilled = exit.keeperKilled;
  std::optional<FunctionKeeper::AnswerWait> endAsked;  // once the keeper was asked to end the call
  if (inputText.empty()) ::close(std::exchange(input, -1));
  for (;;) {
    if (!keeperDone && !keeperKilled && endAsked && endAsked->millisecondsLeft() == 0) {
      // Not reaped by this thread yet: the pid is the keeper's still.
      ::kill(state.keeper, SIGKILL);
      keeperKilled = true;
    }
    std::vector<pollfd> fds;
    if (input >= 0) fds.push_back({input, POLLOUT, 0});
    if (output >= 0) fds.push_back({output, POLLIN, 0});
    if (errors >= 0) fds.push_back({errors, POLLIN, 0});
    if (!keeperDone) fds.push_back({line, POLLIN, 0});
    if (!keeperDone && !endAsked) fds.push_back({wake, POLLIN, 0});
    if (fds.empty()) break;
    // Once the keeper is done nothing holds the pipes any more; what is in
    // them gets 2 s to be read.
    int timeout = keeperDone ? 2000 : -1;
    if (!keeperDone && endAsked && !keeperKilled) timeout = endAsked->millisecondsLeft();
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && keeperDone) break;
    for (const pollfd& fd : fds) {
      if (fd.revents == 0) continue;
      if (fd.fd == input) {
        const ssize_t n = ::write(input, inputText.data() + written, inputText.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == inputText.size() || (fd.revents & POLLERR))
          ::close(std::exchange(input, -1));
      } else if (fd.fd == output) {
        if (!readFunctionOutput(output, exit.output)) ::close(std::exchange(output, -1));
        if (exit.output.size() > FunctionRunner::MaxOutputBytes) {
          state.end(FunctionState::Ending::overflow);
          exit.output.clear();
          if (output >= 0) ::close(std::exchange(output, -1));
        }
      } else if (fd.fd == errors) {
        const bool open = readFunctionOutput(errors, errorText);
        passFunctionErrorLines(state.name, errorText, errorText.size() > 65536);
        if (!open) ::close(std::exchange(errors, -1));
      } else if (fd.fd == wake) {
        eventfd_t asked = 0;
        ::eventfd_read(wake, &asked);
        FunctionKeeper::askToEnd(line);
        endAsked.emplace(state.keeper, FunctionKeeper::AnswerSeconds);
      } else if (fd.fd == line) {
        // The end report, else the line's end: a keeper that did not report
        // was killed from outside (or here). The function was killed with
        // it; what else it left comes back to this process, when it is the
        // reaper of orphans, once the keeper is reaped.
        FunctionKeeper::Report report;
        const FunctionKeeper::Heard heard = FunctionKeeper::receive(line, state.pid, report);
        if (heard == FunctionKeeper::Heard::report) {
          exit.status = report.status;
          exit.startError = report.error;
        } else {
          exit.notReport = heard == FunctionKeeper::Heard::notReport;
          // Not reaped by this thread yet: the pid is the keeper's still.
          if (exit.notReport) ::kill(state.keeper, SIGKILL);
          FunctionKeeper::reap(state.keeper, line, &exit.status);
          exit.keeperReaped = true;
        }
        keeperDone = true;
      }
    }
    if (keeperDone && input >= 0) ::close(std::exchange(input, -1));
  }
  for (int fd : {input, output, errors})
    if (fd >= 0) ::close(fd);
  passFunctionErrorLines(state.name, errorText, true);
  std::lock_guard lock(state.mutex);
  ::close(std::exchange(state.wake, -1));
  exit.ending = state.ending;
  return exit;
}

FunctionRunner::Answer functionInternalError(const std::string& message) { return FunctionError{"INTERNAL", message}; }

const NSString* functionAnswerText(const NSDictionary& dictionary, std::string_view key) {
  return dynamic_cast<const NSString*>(dictionary.objectForKey(key).get());
}

// What the executable's exit and output answer.
FunctionRunner::Answer functionAnswerOf(const FunctionState& state, const FunctionExit& exit) {
  const std::string& name = state.name;
  if (exit.notReport)
    return functionInternalError("The function " + name + " was ended: " + FunctionKeeper::notReportFailure());
  if (exit.startError != 0)
    return functionInternalError("The function " + name + " cannot be started: " + std::strerror(exit.startError));
  switch (exit.ending) {
    case FunctionState::Ending::timedOut: {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", state.timeout);
      return FunctionError{"DEADLINE_EXCEEDED",
                           "The function " + name + " did not finish within " + seconds + " seconds"};
    }
    case FunctionState::Ending::cancelled: return FunctionError{"CANCELLED", "The call of " + name + " was cancelled"};
    case FunctionState::Ending::overflow:
      return functionInternalError("The function " + name + " wrote more than 10 MB on its standard output");
    case FunctionState::Ending::stopped:
    case FunctionState::Ending::none: break;
  }
  std::string failure;
  if (WIFSIGNALED(exit.status)) failure = "was ended by signal " + std::to_string(WTERMSIG(exit.status));
  else if (WIFEXITED(exit.status) && WEXITSTATUS(exit.status) != 0)
    failure = "exited with status " + std::to_string(WEXITSTATUS(exit.status));
  id parsed = NSJSONSerialization::JSONObjectWithData(exit.output);
  const auto* answer = dynamic_cast<const NSDictionary*>(parsed.get());
  if (answer) {
    if (id error = answer->objectForKey("error")) {
      const auto* fields = dynamic_cast<const NSDictionary*>(error.get());
      const NSString* status = fields ? functionAnswerText(*fields, "status") : nullptr;
      const NSString* message = fields ? functionAnswerText(*fields, "message") : nullptr;
      if (status && FIRFunctions::codeOfStatus(status->UTF8String()))
        return FunctionError{status->UTF8String(), message ? message->UTF8String() : status->UTF8String()};
      return functionInternalError("The function " + name + " answered an error without a known status");
    }
    if (id result = answer->objectForKey("result"); result && failure.empty()) {
      if (NSNull::isNull(result)) result = nullptr;
      return result;
    }
  }
  if (!failure.empty()) return functionInternalError("The function " + name + " " + failure);
  return functionInternalError("The function " + name +
                               " answered neither {\"result\": ...} nor {\"error\": {\"status\", \"message\"}} on its "
                               "standard output");
}

}  // namespace

void FunctionProcess::cancel() { state_->end(FunctionState::Ending::cancelled); }

bool FunctionRunner::isValidName(std::string_view name) {
  if (name.empty() || name.size() > 63) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

fs::path FunctionRunner::functionsFolder(const std::string& backendDir, const std::string& projectId) {
  // Absolute, since the executable starts in that folder: a path relative
  // to this process's folder would name nothing from there.
  const fs::path folder = fs::path(backendDir) / projectId / "functions";
  std::error_code failed;
  fs::path absolute = fs::absolute(folder, failed);
  return failed ? folder : absolute;
}

double FunctionRunner::timeoutSeconds(const fs::path& folder, const std::string& name) {
  std::ifstream in(folder / (name + ".json"), std::ios::binary);
  if (!in) return DefaultTimeoutSeconds;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  id settings = NSJSONSerialization::JSONObjectWithData(text);
  const auto* dictionary = dynamic_cast<const NSDictionary*>(settings.get());
  const auto* seconds =
      dictionary ? dynamic_cast<const NSNumber*>(dictionary->objectForKey("timeoutSeconds").get()) : nullptr;
  if (seconds && std::isfinite(seconds->doubleValue()) && seconds->doubleValue() > 0) return seconds->doubleValue();
  std::fprintf(stderr, "function %s: %s.json holds no positive \"timeoutSeconds\"; the time-out is %g s\n",
               name.c_str(), name.c_str(), DefaultTimeoutSeconds);
  return DefaultTimeoutSeconds;
}

size_t FunctionRunner::runningCount() {
  std::lock_guard lock(runningFunctions().mutex);
  return runningFunctions().states.size();
}

bool FunctionRunner::waitForRunning(double limitSeconds) {
  RunningFunctions& all = runningFunctions();
  std::unique_lock lock(all.mutex);
  all.changed.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] { return all.states.empty(); });
  const bool any = all.finished != all.finishedSeen;
  all.finishedSeen = all.finished;
  return any;
}

void FunctionRunner::stopAll() {
  RunningFunctions& all = runningFunctions();
  std::unique_lock lock(all.mutex);
  // Calls that start meanwhile (the end by a signal comes from a thread of
  // its own) are ended too.
  all.changed.wait(lock, [&] {
    for (const auto& state : all.states) state->end(FunctionState::Ending::stopped);
    return all.states.empty();
  });
  lock.unlock();
  // Every call's keeper is idle or reaped now; none outlives this process,
  // whatever program it is.
  FunctionKeeper::endIdle();
}

namespace {

void answerFunctionLater(const FunctionRunner::Reply& reply, FunctionRunner::Answer answer) {
  DispatchQueue::main().async([reply, answer = std::move(answer)]() mutable { reply(std::move(answer)); });
}

std::string functionInputOf(const FunctionRunner::Request& request) {
  std::string auth = request.uid ? "{\"uid\":" + DatabaseValue::string(*request.uid).toJSON() + "}" : "null";
  return "{\"data\":" + request.dataJSON + ",\"context\":{\"auth\":" + auth +
         ",\"projectId\":" + DatabaseValue::string(request.projectId).toJSON() + "}}";
}

void runFunctionBuiltin(const FunctionBuiltin& builtin, const FunctionRunner::Request& request,
                        const FunctionRunner::Reply& reply) {
  std::string error;
  std::optional<DatabaseValue> data = DatabaseValue::fromJSON(request.dataJSON, &error);
  if (!data) {
    answerFunctionLater(reply, FunctionError{"INVALID_ARGUMENT", "The call's data cannot be read: " + error});
    return;
  }
  FunctionCall call{request.name, std::move(*data), request.uid, request.projectId, request.database};
  auto answered = std::make_shared<bool>(false);
  builtin(call, [reply, answered](FunctionOutcome outcome) {
    if (std::exchange(*answered, true)) return;  // one answer a call
    if (auto* failure = std::get_if<FunctionError>(&outcome)) {
      answerFunctionLater(reply, std::move(*failure));
      return;
    }
    const std::string json = std::get<DatabaseValue>(outcome).toJSON();
    id result = NSJSONSerialization::JSONObjectWithData(json, NSJSONSerialization::ReadingFragmentsAllowed);
    if (NSNull::isNull(result)) result = nullptr;
    answerFunctionLater(reply, std::move(result));
  });
}

// Starts the executable through its keeper and hands it to a thread of its
// own.
std::shared_ptr<FunctionProcess> startFunctionExecutable(const fs::path& folder, const FunctionRunner::Request& request,
                                                         const FunctionRunner::Reply& reply) {
  static const bool prepared = [] {
    // The app ends either way (Runtime/ProcessExit.h), or by a signal the
    // host handles.
    std::atexit(&FunctionRunner::stopAll);
    std::at_quick_exit(&FunctionRunner::stopAll);
    EndingSignals::addEnding(&FunctionRunner::stopAll);
    return true;
  }();
  (void)prepared;

  auto state = std::make_shared<FunctionState>();
  state->name = request.name;
  state->timeout = FunctionRunner::timeoutSeconds(folder, request.name);
  const auto cannotStart = [&](const std::string& why) {
    answerFunctionLater(reply, functionInternalError("The function " + request.name + " cannot be started: " + why));
    return nullptr;
  };

  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  int wake = -1;
  auto closeAll = [&] {
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], wake})
      if (fd >= 0) ::close(fd);
  };
  const bool piped = ::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0;
  if (piped) wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    const int why = errno;
    closeAll();
    return cannotStart(std::strerror(why));
  }

  const std::string program = (folder / request.name).string();
  const std::string folderPath = folder.string();
  std::vector<std::string> environment = functionEnvironment();
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // The keeper reports the pid before the executable runs: a function
  // that stops its keeper at once cannot hold the start back.
  const FunctionKeeper::Started started =
      FunctionKeeper::start({program.c_str(), envp.data(), folderPath.c_str(), in[0], out[1], err[1]});
  for (int* fd : {&in[0], &out[1], &err[1]}) ::close(std::exchange(*fd, -1));
  if (!started.failure.empty()) {
    closeAll();
    return cannotStart(started.failure);
  }
  state->pid = started.pid;
  state->keeper = started.keeper;
  state->wake = wake;
  for (int fd : {in[1], out[0], err[0]}) setFunctionPipeNonBlocking(fd);
  {
    std::lock_guard lock(runningFunctions().mutex);
    runningFunctions().states.insert(state);
  }
  runningFunctions().changed.notify_all();
  auto attend = [state, streams = FunctionStreams{started.line, wake, in[1], out[0], err[0]},
                 text = functionInputOf(request), reply = FunctionRunner::Reply(reply)]() mutable {
    // A write to a function that closed its input must not end this process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    FunctionExit exit = attendFunction(*state, streams, std::move(text));
    timespec none{};
    while (::sigtimedwait(&pipe, nullptr, &none) > 0) {}
    const bool keeperReaped = exit.keeperReaped, keeperKilled = exit.keeperKilled;
    if (exit.ending != FunctionState::Ending::stopped)
      DispatchQueue::main().async(
          [state, exit = std::move(exit), reply = std::move(reply)] { reply(functionAnswerOf(*state, exit)); });
    // A keeper that reported has reaped all of the call and takes the next
    // (one killed meanwhile is reaped), before the call counts as done.
    if (keeperKilled && !keeperReaped) FunctionKeeper::reap(state->keeper, streams.line);
    else if (!keeperReaped) FunctionKeeper::release(state->keeper, streams.line);
    {
      RunningFunctions& all = runningFunctions();
      std::lock_guard lock(all.mutex);
      all.states.erase(state);
      ++all.finished;
      all.changed.notify_all();
    }
  };
  // The thread's work carries the place that made the call, so that the
  // answer it posts does too.
  std::thread(FailureInjection::carried(std::function<void()>(std::move(attend)))).detach();
  std::weak_ptr<FunctionState> weak = state;
  DispatchQueue::main().asyncAfter(state->timeout, [weak] {
    if (auto timedOut = weak.lock()) timedOut->end(FunctionState::Ending::timedOut);
  });
  return std::make_shared<FunctionProcess>(state, state->pid);
}

}  // namespace

std::shared_ptr<FunctionProcess> FunctionRunner::call(const Request& request, Reply reply) {
  if (!isValidName(request.name)) {
    answerFunctionLater(reply, FunctionError{"NOT_FOUND", "No function can be named \"" + request.name + "\""});
    return nullptr;
  }
  if (!Database::isValidProjectId(request.projectId)) {
    answerFunctionLater(reply,
                        FunctionError{"UNAVAILABLE", "The project id \"" + request.projectId + "\" is not valid"});
    return nullptr;
  }
  const fs::path folder = functionsFolder(request.backendDir, request.projectId);
  if (isFunctionExecutable(folder / request.name)) return startFunctionExecutable(folder, request, reply);
  if (const FunctionBuiltin* builtin = FunctionBuiltins::find(request.name)) {
    runFunctionBuiltin(*builtin, request, reply);
    return nullptr;
  }
  answerFunctionLater(reply, FunctionError{"NOT_FOUND", "The function " + request.name + " does not exist"});
  return nullptr;
}
