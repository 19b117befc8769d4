#include "Platform/Firebase/Functions/FunctionKeeper.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <iterator>

// From the fork on, the keeper runs only async-signal-safe calls: the
// process it was forked from has threads, whose locks (the allocator's
// among them) may be held by threads the fork does not have.

namespace {

void keeperSend(int line, const FunctionKeeper::Report& report) {
  while (::send(line, &report, sizeof report, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
}

void keeperReap(pid_t pid, int* status = nullptr) {
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {}
}

// Closes every descriptor but the standard three and the plan's: the
// process's others include the pipes of its other calls, which a keeper
// holding them would keep open.
void keeperCloseOthers(const FunctionKeeper::Plan& plan) {
  int kept[] = {plan.input, plan.output, plan.errors, plan.line};
  std::sort(std::begin(kept), std::end(kept));
  unsigned next = 3;
  bool closed = true;
  for (const int fd : kept) {
    if (fd < static_cast<int>(next)) continue;
    if (fd > static_cast<int>(next)) closed = ::close_range(next, static_cast<unsigned>(fd) - 1, 0) == 0 && closed;
    next = static_cast<unsigned>(fd) + 1;
  }
  if (::close_range(next, ~0U, 0) == 0 && closed) return;
  // A kernel without close_range: one by one, up to the most a process may
  // open.
  const long most = ::sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < (most > 0 ? most : 65536); ++fd)
    if (!std::binary_search(std::begin(kept), std::end(kept), fd)) ::close(fd);
}

// The function's process, a vfork of the keeper: it runs on the keeper's
// memory, the keeper waiting, until the executable replaces it, so nothing
// of that memory is copied. A group of its own, the plan's pipes as its
// standard streams, its folder, then the executable; a start that fails
// leaves its errno in `error`.
[[noreturn]] void keeperExecFunction(const FunctionKeeper::Plan& plan, volatile int* error) {
  ::setpgid(0, 0);
  if (::dup2(plan.input, 0) >= 0 && ::dup2(plan.output, 1) >= 0 && ::dup2(plan.errors, 2) >= 0 &&
      ::chdir(plan.folder) == 0)
    ::execve(plan.program, plan.argv, plan.envp);
  *error = errno;
  ::_exit(127);
}

// Reads a decimal number from `text` up to `end`; answers where it stopped.
const char* keeperNumber(const char* text, const char* end, long& number) {
  number = 0;
  for (; text < end && *text >= '0' && *text <= '9'; ++text) number = number * 10 + (*text - '0');
  return text;
}

// This process's children, up to `capacity`, from the list the kernel keeps
// of them; else from the parent of every process in /proc; none when
// neither can be read.
void keeperChildren(pid_t* children, size_t capacity, size_t& count) {
  count = 0;
  char text[16384];
  if (const int list = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC); list >= 0) {
    size_t length = 0;
    for (ssize_t n; length < sizeof text && ((n = ::read(list, text + length, sizeof text - length)) != 0);) {
      if (n > 0) length += static_cast<size_t>(n);
      else if (errno != EINTR) break;
    }
    ::close(list);
    // "PID PID ... ": a number not followed by its blank was cut off; the
    // next look finds it.
    for (const char *at = text, *end = text + length; at < end && count < capacity;) {
      long pid = 0;
      const char* stop = keeperNumber(at, end, pid);
      if (stop == at || stop == end || *stop != ' ') break;
      children[count++] = static_cast<pid_t>(pid);
      at = stop + 1;
    }
    return;
  }
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return;
  const pid_t self = ::getpid();
  for (ssize_t n; count < capacity && (n = ::getdents64(proc, text, sizeof text)) > 0;) {
    for (ssize_t offset = 0; offset < n && count < capacity;) {
      const auto* entry = reinterpret_cast<const dirent64*>(text + offset);
      offset += entry->d_reclen;
      long pid = 0;
      const char* name = entry->d_name;
      const char* nameEnd = name;
      while (*nameEnd) ++nameEnd;
      if (nameEnd == name || keeperNumber(name, nameEnd, pid) != nameEnd) continue;
      // /proc/PID/stat: "PID (COMMAND) STATE PARENT ...", the command
      // possibly holding blanks and parentheses.
      char path[32] = "/proc/";
      size_t at = 6;
      for (const char* c = name; c < nameEnd && at < sizeof path - 6; ++c) path[at++] = *c;
      for (const char* c = "/stat"; *c; ++c) path[at++] = *c;
      path[at] = '\0';
      const int file = ::open(path, O_RDONLY | O_CLOEXEC);
      if (file < 0) continue;
      char stat[512];
      const ssize_t length = ::read(file, stat, sizeof stat);
      ::close(file);
      const char* command = nullptr;  // its closing parenthesis
      for (ssize_t i = 0; i < length; ++i)
        if (stat[i] == ')') command = stat + i;
      const char* parentAt = command ? command + 4 : nullptr;  // past ") S "
      long parent = 0;
      if (parentAt && parentAt < stat + length && keeperNumber(parentAt, stat + length, parent) != parentAt &&
          parent == self)
        children[count++] = static_cast<pid_t>(pid);
    }
  }
  ::close(proc);
}

// Kills and reaps every child of the keeper, again while the ones it
// killed leave children of theirs to it, until it has none. A child is
// signalled only before the keeper reaps it, so its pid is still its own.
// One that cannot be signalled, or a list that cannot be read, is left.
void keeperEndChildren() {
  for (;;) {
    pid_t children[1024];
    size_t count = 0;
    keeperChildren(children, std::size(children), count);
    bool ended = false;
    for (size_t i = 0; i < count; ++i) {
      if (::kill(children[i], SIGKILL) != 0) continue;
      keeperReap(children[i]);
      ended = true;
    }
    const pid_t reaped = ::waitpid(-1, nullptr, WNOHANG);
    if (reaped < 0 && errno == ECHILD) return;  // none left
    if (!ended && reaped == 0) return;          // left: they cannot be found or signalled
  }
}

bool keeperFunctionExited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Waits until the function exits, killing its group when the line asks for
// it or reaches its end; then ends everything else and answers the
// function's wait status.
int keeperAttend(int line, pid_t pid) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool hostThere = true;
  while (!keeperFunctionExited(pid)) {
    pollfd fds[2];
    nfds_t count = 0;
    if (hostThere) fds[count++] = {line, POLLIN, 0};
    if (process >= 0) fds[count++] = {process, POLLIN, 0};
    // Without a pidfd the function is looked at every 50 ms.
    if (::poll(fds, count, process >= 0 ? -1 : 50) <= 0 || !hostThere || fds[0].revents == 0) continue;
    char message = 0;
    const ssize_t n = ::recv(line, &message, sizeof message, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // A message asks for the end; the line's end says the host is gone.
    if (n <= 0) hostThere = false;
    // The function is not reaped: its pid still names its group.
    ::kill(-pid, SIGKILL);
  }
  // What is left of its group; its leader, not yet reaped, still holds the id.
  ::kill(-pid, SIGKILL);
  int status = 0;
  keeperReap(pid, &status);
  if (process >= 0) ::close(process);
  keeperEndChildren();
  return status;
}

}  // namespace

pid_t FunctionKeeper::start(const Plan& plan) {
  // No handler of this process runs in the keeper: it sets every signal to
  // its default before it takes any.
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::fork();
  if (pid == 0) run(plan);
  const int error = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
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

void FunctionKeeper::run(const Plan& plan) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  // Those that cannot be changed refuse; the rest are at their default,
  // and the function inherits them so.
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
  keeperCloseOthers(plan);
  ::setpgid(0, 0);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  // Back from vfork, the executable runs (and its group is made), or its
  // start failed.
  volatile int startError = 0;
  const pid_t pid = ::vfork();
  if (pid == 0) keeperExecFunction(plan, &startError);
  Report report;
  report.error = pid < 0 ? errno : startError;
  for (const int fd : {plan.input, plan.output, plan.errors}) ::close(fd);
  report.pid = pid > 0 ? pid : 0;
  keeperSend(plan.line, report);
  if (report.error != 0) {
    if (pid > 0) keeperReap(pid);
    ::_exit(0);
  }
  report.status = keeperAttend(plan.line, pid);
  keeperSend(plan.line, report);
  ::_exit(0);
}
