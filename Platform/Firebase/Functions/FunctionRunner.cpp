#include "Platform/Firebase/Functions/FunctionRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"

extern char** environ;

namespace fs = std::filesystem;

struct FunctionProcess::State {
  enum class Ending { none, timedOut, cancelled, overflow, stopped };

  std::mutex mutex;
  pid_t pid = 0;
  bool reaped = false;  // the leader is reaped: its group id may be taken by another
  Ending ending = Ending::none;
  std::string name;
  double timeout = 0;

  /// Kills the group unless its leader is reaped; the first ending wins.
  void end(Ending why) {
    std::lock_guard lock(mutex);
    if (ending == Ending::none) ending = why;
    if (!reaped && pid > 0) ::kill(-pid, SIGKILL);
  }
};

namespace {

using FunctionState = FunctionProcess::State;

// The executables running, for the host's settle and the app's end.
struct RunningFunctions {
  // Held while an executable starts and while what calls left behind is
  // ended (endLeftProcesses), so that neither meets the other half done.
  std::mutex children;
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

// A process's group, from /proc/PID/stat (after the command's parenthesis:
// state, parent, group); none when it is gone.
std::optional<pid_t> processGroupOf(pid_t pid, pid_t* parent = nullptr) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  char state = 0;
  long parentId = 0, group = 0;
  if (!(fields >> state >> parentId >> group)) return std::nullopt;
  if (parent) *parent = static_cast<pid_t>(parentId);
  return static_cast<pid_t>(group);
}

// This process's children: each thread's list, else every process whose
// parent this is (a system without the lists).
std::vector<pid_t> childProcesses() {
  std::vector<pid_t> children;
  std::error_code failed;
  bool listed = false;
  for (fs::directory_iterator task("/proc/self/task", failed), end; !failed && task != end; task.increment(failed)) {
    std::ifstream in(task->path() / "children");
    if (!in) continue;
    listed = true;
    for (long child = 0; in >> child;) children.push_back(static_cast<pid_t>(child));
  }
  if (listed) return children;
  const pid_t self = ::getpid();
  for (fs::directory_iterator entry("/proc", failed), end; !failed && entry != end; entry.increment(failed)) {
    const std::string name = entry->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t parent = 0;
    const auto pid = static_cast<pid_t>(std::stol(name));
    if (processGroupOf(pid, &parent) && parent == self) children.push_back(pid);
  }
  return children;
}

// Ends what calls left behind. This process is the reaper of the
// functions' orphans, so whatever a function started and left running
// outside its group (a background child that made a session or a group of
// its own) is a child of this process once its parents are gone. Every
// child that is neither a running call's first process, nor in the group
// of a running call other than `ending`, nor in this process's own group
// (children of the process that are no function's) is killed and reaped;
// again, since those it leaves come here too, until none is left.
void endLeftProcesses(const FunctionState* ending) {
  RunningFunctions& all = runningFunctions();
  std::lock_guard children(all.children);
  std::set<pid_t> spared, sparedGroups{::getpgrp()};
  {
    std::lock_guard lock(all.mutex);
    for (const auto& state : all.states) {
      spared.insert(state->pid);
      if (state.get() != ending) sparedGroups.insert(state->pid);
    }
  }
  for (bool ended = true; ended;) {
    ended = false;
    for (const pid_t child : childProcesses()) {
      if (spared.count(child)) continue;
      const std::optional<pid_t> group = processGroupOf(child);
      if (!group || sparedGroups.count(*group)) continue;
      // A child can be reaped only here (under the lock), so its pid is
      // still its own; one that cannot be signalled is left alone.
      if (::kill(child, SIGKILL) != 0) {
        spared.insert(child);
        continue;
      }
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
      ended = true;
    }
  }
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
  FunctionState::Ending ending = FunctionState::Ending::none;
};

// The thread of one executable: feeds its input, reads its outputs until
// the leader exits, ends what is left of its group and reaps all of it.
FunctionExit attendFunction(FunctionState& state, int input, int output, int errors, std::string inputText) {
  FunctionExit exit;
  std::string errorText;
  size_t written = 0;
  const pid_t pid = state.pid;
  int leader = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool leaderGone = false, leftEnded = false;
  auto leaderExited = [&] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
  };
  if (inputText.empty()) ::close(std::exchange(input, -1));
  for (;;) {
    std::vector<pollfd> fds;
    if (input >= 0) fds.push_back({input, POLLOUT, 0});
    if (output >= 0) fds.push_back({output, POLLIN, 0});
    if (errors >= 0) fds.push_back({errors, POLLIN, 0});
    if (leader >= 0 && !leaderGone) fds.push_back({leader, POLLIN, 0});
    if (fds.empty()) break;
    // Without a pidfd the leader is looked at every 50 ms; once it is gone,
    // what it left holding the pipes gets 2 s to let go.
    const int wait = leaderGone ? 2000 : (leader < 0 ? 50 : -1);
    const int ready = ::poll(fds.data(), fds.size(), wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && leaderGone) break;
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
      } else if (fd.fd == leader) {
        leaderGone = true;
      }
    }
    if (leader < 0 && !leaderGone && leaderExited()) leaderGone = true;
    if (leaderGone) {
      // Whatever the function left running, in its group or out of it,
      // ends with it.
      {
        std::lock_guard lock(state.mutex);
        if (!state.reaped) ::kill(-pid, SIGKILL);
        if (input >= 0) ::close(std::exchange(input, -1));
      }
      if (!leftEnded) endLeftProcesses(&state);
      leftEnded = true;
    }
  }
  for (int fd : {input, output, errors, leader})
    if (fd >= 0) ::close(fd);
  passFunctionErrorLines(state.name, errorText, true);
  {
    std::lock_guard lock(state.mutex);
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &exit.status, 0) < 0 && errno == EINTR) {}
    state.reaped = true;
    exit.ending = state.ending;
  }
  // The rest: orphans come to this process (the reaper).
  endLeftProcesses(&state);
  return exit;
}

FunctionRunner::Answer functionInternalError(const std::string& message) { return FunctionError{"INTERNAL", message}; }

const NSString* functionAnswerText(const NSDictionary& dictionary, std::string_view key) {
  return dynamic_cast<const NSString*>(dictionary.objectForKey(key).get());
}

// What the executable's exit and output answer.
FunctionRunner::Answer functionAnswerOf(const FunctionState& state, const FunctionExit& exit) {
  const std::string& name = state.name;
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
  for (const auto& state : all.states) state->end(FunctionState::Ending::stopped);
  all.changed.wait(lock, [&] { return all.states.empty(); });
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

// Spawns the executable and hands it to a thread of its own.
std::shared_ptr<FunctionProcess> startFunctionExecutable(const fs::path& folder, const FunctionRunner::Request& request,
                                                         const FunctionRunner::Reply& reply) {
  static const bool prepared = [] {
    // Orphans of the functions' groups come to this process, so that they
    // are reaped here (see attendFunction).
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The app ends either way (Runtime/ProcessExit.h).
    std::atexit(&FunctionRunner::stopAll);
    std::at_quick_exit(&FunctionRunner::stopAll);
    return true;
  }();
  (void)prepared;

  auto state = std::make_shared<FunctionState>();
  state->name = request.name;
  state->timeout = FunctionRunner::timeoutSeconds(folder, request.name);

  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  auto closeAll = [&] {
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      if (fd >= 0) ::close(fd);
  };
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    const int why = errno;
    closeAll();
    answerFunctionLater(
        reply, functionInternalError("The function " + request.name + " cannot be started: " + std::strerror(why)));
    return nullptr;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, in[0], 0);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  posix_spawn_file_actions_adddup2(&files, err[1], 2);
  posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
    sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);

  const std::string program = (folder / request.name).string();
  std::vector<std::string> environment = functionEnvironment();
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string argument0 = program;
  char* argv[] = {argument0.data(), nullptr};
  pid_t pid = 0;
  // Started and listed as running at once: what ends left processes never
  // sees it half done.
  std::unique_lock starting(runningFunctions().children);
  const int failed = ::posix_spawn(&pid, program.c_str(), &files, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  ::close(std::exchange(in[0], -1));
  ::close(std::exchange(out[1], -1));
  ::close(std::exchange(err[1], -1));
  if (failed != 0) {
    closeAll();
    answerFunctionLater(
        reply, functionInternalError("The function " + request.name + " cannot be started: " + std::strerror(failed)));
    return nullptr;
  }
  state->pid = pid;
  for (int fd : {in[1], out[0], err[0]}) setFunctionPipeNonBlocking(fd);
  {
    std::lock_guard lock(runningFunctions().mutex);
    runningFunctions().states.insert(state);
  }
  starting.unlock();
  std::thread([state, input = in[1], output = out[0], errors = err[0], text = functionInputOf(request),
               reply = FunctionRunner::Reply(reply)]() mutable {
    // A write to a function that closed its input must not end this process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    FunctionExit exit = attendFunction(*state, input, output, errors, std::move(text));
    timespec none{};
    while (::sigtimedwait(&pipe, nullptr, &none) > 0) {}
    if (exit.ending != FunctionState::Ending::stopped)
      DispatchQueue::main().async(
          [state, exit = std::move(exit), reply = std::move(reply)] { reply(functionAnswerOf(*state, exit)); });
    RunningFunctions& all = runningFunctions();
    std::lock_guard lock(all.mutex);
    all.states.erase(state);
    ++all.finished;
    all.changed.notify_all();
  }).detach();
  std::weak_ptr<FunctionState> weak = state;
  DispatchQueue::main().asyncAfter(state->timeout, [weak] {
    if (auto timedOut = weak.lock()) timedOut->end(FunctionState::Ending::timedOut);
  });
  return std::make_shared<FunctionProcess>(state, pid);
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
