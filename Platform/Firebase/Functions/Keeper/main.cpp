// function-keeper: the keeper of a call's processes (FunctionKeeper.h),
// started by the app, which serves one call at a time.
//
// Descriptor 3 is its line to the app; its standard streams are
// /dev/null. For each call the line brings a plan (the folder, the
// program and its environment, with the function's standard input, output
// and error). The keeper starts the program in the folder, in a process
// group of its own, and is the reaper of whatever the function leaves
// (PR_SET_CHILD_SUBREAPER). When the function exits, it kills the rest of
// its group, reaps it, kills and reaps each of its own children until it
// has none, and reports the function's exit status on its line; then it
// waits for the next plan. A message on the line, or the line's end (the
// app is gone), has it kill the function's group; so does TERM, INT or
// HUP, after which it ends as that signal's default action does,
// unreported. At the line's end it exits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <iterator>
#include <utility>

#include "Platform/Firebase/Functions/FunctionKeeper.h"
#include "Platform/Firebase/Functions/ProcessChildren.h"

namespace {

constexpr int Line = FunctionKeeper::LineDescriptor;
constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t endingSignal = 0;

void noteEndingSignal(int signal) { endingSignal = signal; }

// Ends the keeper by the ending signal that came, at its default action.
[[noreturn]] void endBySignal() {
  const int signal = endingSignal;
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

void keeperSend(const FunctionKeeper::Report& report) {
  while (::send(Line, &report, sizeof report, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
}

void keeperReap(pid_t pid, int* status) {
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {}
}

// Closes every descriptor past the line: the app's own are not the calls'.
void closeOthers() {
  if (::close_range(Line + 1, ~0U, 0) == 0) return;
  const long most = ::sysconf(_SC_OPEN_MAX);
  for (int fd = Line + 1; fd < (most > 0 ? most : 65536); ++fd) ::close(fd);
}

// One call, as its plan came.
struct Call {
  char* folder = nullptr;
  char* program = nullptr;
  char* environment[4096] = {};
  int streams[3] = {-1, -1, -1};  // the function's standard input, output and error
  int error = 0;                  // why the plan cannot be followed
};

char planText[FunctionKeeper::PlanBytes];

// Waits for the next plan on the line: "FOLDER\0PROGRAM\0NAME=VALUE\0...",
// with the three streams. Anything else (an ending asked after its call
// was over) is dropped. Answers false at the line's end; an ending signal
// ends the keeper.
bool receivePlan(Call& call) {
  sigset_t none;
  sigemptyset(&none);
  for (;;) {
    pollfd line{Line, POLLIN, 0};
    if (::ppoll(&line, 1, nullptr, &none) < 0) {
      if (endingSignal != 0) endBySignal();
      continue;
    }
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof call.streams)];
    iovec text{planText, sizeof planText};
    msghdr message{};
    message.msg_iov = &text;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t length = ::recvmsg(Line, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    if (length < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (length <= 0) return false;
    int received = 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
      const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(header));
      for (size_t i = 0; i < count; ++i) {
        if (received < 3) call.streams[received] = fds[i];
        else ::close(fds[i]);
        ++received;
      }
    }
    if (received != 3) {
      for (int i = 0; i < received && i < 3; ++i) ::close(call.streams[i]);
      continue;
    }
    call.error = 0;
    if ((message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || planText[length - 1] != '\0') {
      call.error = E2BIG;
      return true;
    }
    // The folder, the program, then the environment.
    char* parts[2] = {};
    size_t variables = 0;
    for (char *at = planText, *end = planText + length; at < end; at += std::strlen(at) + 1) {
      if (!parts[0]) parts[0] = at;
      else if (!parts[1]) parts[1] = at;
      else if (variables + 1 < std::size(call.environment)) call.environment[variables++] = at;
      else call.error = E2BIG;
    }
    call.environment[variables] = nullptr;
    call.folder = parts[0];
    call.program = parts[1];
    if (!call.folder || !call.program) call.error = EINVAL;
    return true;
  }
}

// Sets every signal's action to its default, the C library's own two
// (32 and 33, which it keeps ignored in a process that posix_spawn
// started, and which its sigaction refuses) included: through the system
// call. The kernel's sigaction with every field zero is SIG_DFL with no
// flags and an empty mask, whatever its layout; SIGKILL and SIGSTOP are
// refused, and always at their default.
void setEverySignalToDefault() {
  struct {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned char mask[(NSIG - 1) / 8];
  } standard{};
  for (int signal = 1; signal < NSIG; ++signal)
    ::syscall(SYS_rt_sigaction, signal, &standard, nullptr, sizeof standard.mask);
}

// The function's process, a vfork of the keeper: it runs on the keeper's
// memory, the keeper waiting, until the executable replaces it. A group
// of its own, the call's streams as its standard ones; killed when the
// keeper dies (it checks that the keeper has not already); it reports its
// pid before the executable runs, which may stop the keeper at once; every
// signal at its default, and then none blocked. A start that fails leaves
// its errno in `error`.
[[noreturn]] void execFunction(const Call& call, pid_t keeper, volatile int* error) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != keeper) ::_exit(127);
  for (int i = 0; i < 3; ++i)
    if (::dup2(call.streams[i], i) < 0) {
      *error = errno;
      ::_exit(127);
    }
  setEverySignalToDefault();
  FunctionKeeper::Report started;
  started.pid = ::getpid();
  keeperSend(started);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  char* argv[] = {call.program, nullptr};
  ::execve(call.program, argv, const_cast<char* const*>(call.environment));
  *error = errno;
  ::_exit(127);
}

bool functionExited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Waits until the function exits, killing its group when the line asks
// for it or reaches its end, or an ending signal comes; then ends
// everything else and answers the function's wait status. `appThere`
// turns false at the line's end.
int attend(pid_t pid, bool& appThere) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  sigset_t none;
  sigemptyset(&none);
  while (!functionExited(pid)) {
    // The function is not reaped: its pid still names its group.
    if (endingSignal != 0) ::kill(-pid, SIGKILL);
    pollfd fds[2];
    nfds_t count = 0;
    if (appThere) fds[count++] = {Line, POLLIN, 0};
    if (process >= 0) fds[count++] = {process, POLLIN, 0};
    // Without a pidfd the function is looked at every 50 ms. The ending
    // signals, blocked elsewhere, come only while it waits.
    const timespec often{0, 50'000'000};
    if (::ppoll(fds, count, process >= 0 ? nullptr : &often, &none) <= 0 || !appThere || fds[0].revents == 0) continue;
    char message = 0;
    const ssize_t n = ::recv(Line, &message, sizeof message, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // A message asks for the end; the line's end says the app is gone.
    if (n <= 0) appThere = false;
    ::kill(-pid, SIGKILL);
  }
  // What is left of its group; its leader, not yet reaped, still holds the id.
  ::kill(-pid, SIGKILL);
  int status = 0;
  keeperReap(pid, &status);
  if (process >= 0) ::close(process);
  ProcessChildren::endAll();
  return status;
}

// Runs one call and reports it; answers whether the keeper may take another.
bool serve(Call& call) {
  FunctionKeeper::Report report;
  volatile int startError = 0;
  pid_t pid = -1;
  if (call.error != 0) {
    report.error = call.error;
  } else if (::chdir(call.folder) != 0) {
    report.error = errno;
  } else {
    const pid_t keeper = ::getpid();
    pid = ::vfork();
    if (pid == 0) execFunction(call, keeper, &startError);
    report.error = pid < 0 ? errno : startError;
  }
  for (int& fd : call.streams) ::close(std::exchange(fd, -1));
  if (pid <= 0) {
    // Nothing started: the one report says why.
    keeperSend(report);
    return true;
  }
  report.pid = pid;
  bool appThere = true;
  if (report.error != 0) keeperReap(pid, &report.status);  // the executable could not be run
  else report.status = attend(pid, appThere);
  if (endingSignal != 0) endBySignal();
  keeperSend(report);
  // A keeper left with a child it could not end takes no other call.
  siginfo_t left{};
  return appThere && ::waitid(P_ALL, 0, &left, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD && ::chdir("/") == 0;
}

}  // namespace

int main() {
  closeOthers();
  ::fcntl(Line, F_SETFD, FD_CLOEXEC);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // A keeper that its function stopped goes on when the app ends (the
  // signal comes as the app's thread that is its parent ends), and sees
  // the line's end.
  ::prctl(PR_SET_PDEATHSIG, SIGCONT);
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : EndingSignals) sigaddset(&ending, signal);
  ::sigprocmask(SIG_BLOCK, &ending, nullptr);
  struct sigaction noted {};
  noted.sa_handler = &noteEndingSignal;
  sigemptyset(&noted.sa_mask);
  for (const int signal : EndingSignals) ::sigaction(signal, &noted, nullptr);
  for (Call call; receivePlan(call);)
    if (!serve(call)) break;
  ::_exit(0);
}
