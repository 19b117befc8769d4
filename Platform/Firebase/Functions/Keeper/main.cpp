// function-keeper FOLDER PROGRAM: the keeper of one call's processes
// (FunctionKeeper.h), started by the app for each executable it runs.
//
// Its standard input, output and error are the function's; descriptor 3
// is its line to the app. It starts PROGRAM in FOLDER, in a process group
// of its own, with the keeper's environment, and is the reaper of
// whatever the function leaves (PR_SET_CHILD_SUBREAPER). When the function
// exits, it kills the rest of its group, reaps it, kills and reaps each of
// its own children until it has none, reports the function's exit status
// on its line and exits. A message on the line, or the line's end (the app
// is gone), has it kill the function's group; so does TERM, INT or HUP,
// after which it ends as that signal's default action does, unreported.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <initializer_list>

#include "Platform/Firebase/Functions/FunctionKeeper.h"
#include "Platform/Firebase/Functions/ProcessChildren.h"

extern char** environ;

namespace {

constexpr int Line = FunctionKeeper::LineDescriptor;
constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t endingSignal = 0;

void noteEndingSignal(int signal) { endingSignal = signal; }

void keeperSend(const FunctionKeeper::Report& report) {
  while (::send(Line, &report, sizeof report, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
}

void keeperReap(pid_t pid, int* status) {
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {}
}

// Closes every descriptor past the line: the app's own are not the call's.
void closeOthers() {
  if (::close_range(Line + 1, ~0U, 0) == 0) return;
  const long most = ::sysconf(_SC_OPEN_MAX);
  for (int fd = Line + 1; fd < (most > 0 ? most : 65536); ++fd) ::close(fd);
}

// The function's process, a vfork of the keeper: it runs on the keeper's
// memory, the keeper waiting, until the executable replaces it. A group
// of its own; killed when the keeper dies (it checks that the keeper has
// not already); it reports its pid before the executable runs, which may
// stop the keeper at once; then every signal at its default and none
// blocked. A start that fails leaves its errno in `error`.
[[noreturn]] void execFunction(char* program, pid_t keeper, volatile int* error) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != keeper) ::_exit(127);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (const int signal : EndingSignals) ::sigaction(signal, &standard, nullptr);
  FunctionKeeper::Report started;
  started.pid = ::getpid();
  keeperSend(started);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  char* argv[] = {program, nullptr};
  ::execve(program, argv, environ);
  *error = errno;
  ::_exit(127);
}

bool functionExited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Waits until the function exits, killing its group when the line asks
// for it or reaches its end, or an ending signal comes; then ends
// everything else and answers the function's wait status.
int attend(pid_t pid) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  sigset_t none;
  sigemptyset(&none);
  bool hostThere = true;
  while (!functionExited(pid)) {
    // The function is not reaped: its pid still names its group.
    if (endingSignal != 0) ::kill(-pid, SIGKILL);
    pollfd fds[2];
    nfds_t count = 0;
    if (hostThere) fds[count++] = {Line, POLLIN, 0};
    if (process >= 0) fds[count++] = {process, POLLIN, 0};
    // Without a pidfd the function is looked at every 50 ms. The ending
    // signals, blocked elsewhere, come only while it waits.
    const timespec often{0, 50'000'000};
    if (::ppoll(fds, count, process >= 0 ? nullptr : &often, &none) <= 0 || !hostThere || fds[0].revents == 0) continue;
    char message = 0;
    const ssize_t n = ::recv(Line, &message, sizeof message, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // A message asks for the end; the line's end says the app is gone.
    if (n <= 0) hostThere = false;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  closeOthers();
  ::fcntl(Line, F_SETFD, FD_CLOEXEC);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // A keeper that its function stopped goes on when the app ends (it was
  // started by the app's thread that lives as long as the app), and sees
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

  FunctionKeeper::Report report;
  volatile int startError = 0;
  pid_t pid = -1;
  if (::chdir(argv[1]) != 0) {
    report.error = errno;
  } else {
    const pid_t keeper = ::getpid();
    pid = ::vfork();
    if (pid == 0) execFunction(argv[2], keeper, &startError);
    report.error = pid < 0 ? errno : startError;
  }
  if (pid <= 0) {
    // Nothing started: the one report says why.
    keeperSend(report);
    ::_exit(0);
  }
  report.pid = pid;
  for (const int fd : {0, 1, 2}) ::close(fd);
  if (report.error != 0) keeperReap(pid, &report.status);  // its start failed
  else report.status = attend(pid);
  if (const int signal = endingSignal; signal != 0) {
    ::signal(signal, SIG_DFL);
    ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    ::raise(signal);
  }
  keeperSend(report);
  ::_exit(0);
}
