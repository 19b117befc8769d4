#include "Platform/Firebase/Functions/FunctionKeeper.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "Platform/Firebase/Functions/ProcessChildren.h"

namespace {

// The keepers started and not yet reaped: the children of this process
// that are no call's leftovers. A pid is in as many times as it was
// started and not reaped (a reaped keeper's pid may be a new keeper's
// before the first is taken out).
struct StartedKeepers {
  std::mutex mutex;  // held while a keeper starts and while leftovers end
  std::multiset<pid_t> pids;
};

StartedKeepers& startedKeepers() {
  static auto* shared = new StartedKeepers();  // outlives the threads at exit
  return *shared;
}

// A descriptor of the keeper's is moved past the numbers the keeper gets
// (0 to 3), so that placing one does not overwrite another; -1 when none
// was needed.
int keeperPlaced(int& fd) {
  if (fd > FunctionKeeper::LineDescriptor) return -1;
  fd = ::fcntl(fd, F_DUPFD_CLOEXEC, FunctionKeeper::LineDescriptor + 1);
  return fd;
}

}  // namespace

const std::string& FunctionKeeper::programPath() {
  static const std::string path = [] {
    std::error_code failed;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failed);
    return (failed ? std::filesystem::path(ProgramName) : executable.parent_path() / ProgramName).string();
  }();
  return path;
}

pid_t FunctionKeeper::start(const Plan& plan) {
  int fds[] = {plan.input, plan.output, plan.errors, plan.line};
  int moved[4];
  for (int i = 0; i < 4; ++i) moved[i] = keeperPlaced(fds[i]);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int i = 0; i < 4; ++i) posix_spawn_file_actions_adddup2(&files, fds[i], i);
  // Every signal at its default and none blocked, in a group of its own.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  const std::string& keeper = programPath();
  char* argv[] = {const_cast<char*>(keeper.c_str()), const_cast<char*>(plan.folder), const_cast<char*>(plan.program),
                  nullptr};
  pid_t pid = -1;
  int error = 0;
  {
    StartedKeepers& started = startedKeepers();
    std::lock_guard lock(started.mutex);
    error = ::posix_spawn(&pid, keeper.c_str(), &files, &attributes, argv, plan.envp);
    if (error == 0) started.pids.insert(pid);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  for (const int fd : moved)
    if (fd >= 0) ::close(fd);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

void FunctionKeeper::askToEnd(int line) {
  const char message = 'e';
  while (::send(line, &message, sizeof message, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {}
}

bool FunctionKeeper::receive(int line, Report& report) {
  for (;;) {
    const ssize_t n = ::recv(line, &report, sizeof report, 0);
    if (n == static_cast<ssize_t>(sizeof report)) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

void FunctionKeeper::reap(pid_t keeper, int* status) {
  while (::waitpid(keeper, status, 0) < 0 && errno == EINTR) {}
  StartedKeepers& started = startedKeepers();
  std::lock_guard lock(started.mutex);
  if (const auto at = started.pids.find(keeper); at != started.pids.end()) started.pids.erase(at);
}

void FunctionKeeper::endLeftovers() {
  int reaper = 0;
  if (::prctl(PR_GET_CHILD_SUBREAPER, &reaper) != 0 || reaper == 0) return;
  StartedKeepers& started = startedKeepers();
  std::lock_guard lock(started.mutex);
  ProcessChildren::endAll(
      [](pid_t child, void* keepers) { return static_cast<std::multiset<pid_t>*>(keepers)->contains(child); },
      &started.pids);
}
