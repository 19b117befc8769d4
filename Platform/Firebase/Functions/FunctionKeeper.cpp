#include "Platform/Firebase/Functions/FunctionKeeper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/Firebase/Functions/ProcessChildren.h"

namespace {

// The keepers started and not yet reaped: the children of this process
// that are no call's leftovers; those of them that are idle; and those
// waited for their first report of a call. A pid is in `pids` as many
// times as it was started and not reaped (a reaped keeper's pid may be a
// new keeper's before the first is taken out).
struct StartedKeepers {
  std::mutex mutex;  // held while a keeper starts and while leftovers end
  std::multiset<pid_t> pids;
  std::vector<std::pair<pid_t, int>> idle;  // their pids and lines
  // Their pids, each with whether the app's end killed it meanwhile: the
  // start that waits for it reaps it, then takes it out and tells
  // `reaped`.
  std::vector<std::pair<pid_t, bool>> answering;
  std::condition_variable reaped;
};

StartedKeepers& startedKeepers() {
  static auto* shared = new StartedKeepers();  // outlives the threads at exit
  return *shared;
}

// Starts a keeper, its line in `line`; answers its pid, or -1 with errno
// set.
pid_t startKeeper(int& line) {
  int ends[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  // Its end is moved past the numbers the keeper's descriptors take.
  if (ends[1] <= FunctionKeeper::LineDescriptor) {
    const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, FunctionKeeper::LineDescriptor + 1);
    ::close(std::exchange(ends[1], moved));
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&files, ends[1], FunctionKeeper::LineDescriptor);
  // Every signal at its default and none blocked, in a session of its own.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
  const std::string& keeper = FunctionKeeper::programPath();
  char* argv[] = {const_cast<char*>(keeper.c_str()), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = -1;
  int error = ends[1] < 0 ? EMFILE : 0;
  if (error == 0) {
    StartedKeepers& started = startedKeepers();
    std::lock_guard lock(started.mutex);
    error = ::posix_spawn(&pid, keeper.c_str(), &files, &attributes, argv, envp);
    if (error == 0) {
      started.pids.insert(pid);
      started.answering.emplace_back(pid, false);
    }
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (ends[1] >= 0) ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    errno = error;
    return -1;
  }
  line = ends[0];
  return pid;
}

// Sends the plan with the function's streams; answers the errno of a
// failure, 0 once sent.
int sendPlan(int line, const FunctionKeeper::Plan& plan) {
  std::string text = std::string(plan.folder) + '\0' + plan.program + '\0';
  for (char* const* variable = plan.envp; *variable; ++variable) (text += *variable) += '\0';
  if (text.size() > FunctionKeeper::PlanBytes) return E2BIG;
  const int streams[] = {plan.input, plan.output, plan.errors};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof streams)] = {};
  iovec data{text.data(), text.size()};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof streams);
  std::memcpy(CMSG_DATA(header), streams, sizeof streams);
  for (;;) {
    if (::sendmsg(line, &message, MSG_NOSIGNAL) >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// Waits for the first report at `line` of `keeper`, as long as an
// AnswerWait of `seconds` allows; `late` when none came in time. A keeper
// that ends without a report is seen at once, even when a process it
// started holds its line open.
FunctionKeeper::Heard receiveInTime(pid_t keeper, int line, double seconds, FunctionKeeper::Report& report,
                                    bool& late) {
  FunctionKeeper::AnswerWait wait(keeper, seconds);
  // Not reaped before this answers: the pid is the keeper's.
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, keeper, 0));
  pollfd ready[] = {{line, POLLIN, 0}, {process, POLLIN, 0}};
  FunctionKeeper::Heard heard = FunctionKeeper::Heard::end;
  for (;;) {
    // Once the wait is over the line is looked at once more: an answer
    // that came as it ended, before this thread ran, is taken.
    const int left = wait.millisecondsLeft();
    const int n = ::poll(ready, process >= 0 ? 2 : 1, left);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0 && ready[0].revents != 0) heard = FunctionKeeper::receive(line, 0, report);
    // An error, an answer, or the keeper's end.
    if (n != 0) break;
    if (left == 0) {
      late = true;
      break;
    }
  }
  if (process >= 0) ::close(process);
  return heard;
}

// A keeper's wait for its first report is over: answers whether the app's
// end killed it meanwhile (FunctionKeeper::endIdle), which then waits until
// `endedWithApp` tells it is reaped. Else it is no longer waited for, and,
// when `idleAgain`, it joins the idle keepers if there is room (`idled`).
bool leaveAnswering(pid_t keeper, int line, bool idleAgain, bool& idled) {
  StartedKeepers& keepers = startedKeepers();
  std::lock_guard lock(keepers.mutex);
  const auto at = std::find_if(keepers.answering.begin(), keepers.answering.end(),
                               [keeper](const auto& answering) { return answering.first == keeper; });
  if (at == keepers.answering.end() || at->second) return true;
  keepers.answering.erase(at);
  idled = idleAgain && keepers.idle.size() < FunctionKeeper::MostIdle;
  if (idled) keepers.idle.emplace_back(keeper, line);
  return false;
}

// A keeper that the app's end killed while it was waited for is reaped.
void endedWithApp(pid_t keeper) {
  StartedKeepers& keepers = startedKeepers();
  {
    std::lock_guard lock(keepers.mutex);
    const auto at = std::find(keepers.answering.begin(), keepers.answering.end(), std::pair(keeper, true));
    if (at != keepers.answering.end()) keepers.answering.erase(at);
  }
  keepers.reaped.notify_all();
}

// Kills a keeper that this process has not reaped (its pid is its own
// still) and reaps it.
void endKeeper(pid_t keeper, int line) {
  ::kill(keeper, SIGKILL);
  FunctionKeeper::reap(keeper, line);
}

// Whether a wait status is one: an exit (its code in the second byte) or
// an end by a signal (its number in the low seven bits, the core flag
// beside it).
bool isWaitStatus(int status) {
  if (status < 0 || status > 0xffff) return false;
  if ((status & 0xff) == 0) return true;
  const int signal = status & 0x7f;
  return (status >> 8) == 0 && signal >= 1 && signal < NSIG;
}

// Whether an errno is in the system's range (0: none).
bool isErrno(int error) { return error >= 0 && error < 4096; }

// What the end of a dead keeper's leftovers spares: the keepers, this
// process's session, and what started before that keeper.
struct LeftoverBounds {
  const std::multiset<pid_t>* keepers;
  pid_t session;
  unsigned long long since;
};

bool isNoLeftover(pid_t child, void* context) {
  const auto& bounds = *static_cast<const LeftoverBounds*>(context);
  if (bounds.keepers->contains(child) || ::getsid(child) == bounds.session) return true;
  unsigned long long started = 0;
  // One whose start cannot be read is not known to be the call's.
  return !ProcessChildren::startTicks(child, started) || started < bounds.since;
}

}  // namespace

FunctionKeeper::AnswerWait::AnswerWait(pid_t keeper, double seconds)
    : keeper_(keeper),
      seconds_(seconds),
      since_(std::chrono::steady_clock::now()),
      measured_(ProcessChildren::scheduled(keeper, keeperSince_)) {
  // As /proc tells a process's start: clock ticks of the time since the
  // system started, rounded down.
  timespec booted{};
  const long tick = ::sysconf(_SC_CLK_TCK);
  if (::clock_gettime(CLOCK_BOOTTIME, &booted) == 0 && tick > 0)
    sinceTicks_ =
        static_cast<unsigned long long>(booted.tv_sec) * static_cast<unsigned long long>(tick) +
        static_cast<unsigned long long>(booted.tv_nsec) / (1'000'000'000ULL / static_cast<unsigned long long>(tick));
}

pid_t FunctionKeeper::AnswerWait::startedChild() const {
  pid_t children[2];
  unsigned long long started = 0;
  const bool one = ProcessChildren::listOf(keeper_, children, std::size(children)) == 1;
  return one && ProcessChildren::startTicks(children[0], started) && started >= sinceTicks_ ? children[0] : 0;
}

int FunctionKeeper::AnswerWait::millisecondsLeft() {
  const auto now = std::chrono::steady_clock::now();
  const auto seconds = [](unsigned long long nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; };
  const double real = std::chrono::duration<double>(now - since_).count();
  double held = real;
  // The one of them that is ready to run and holds the answer up, if any.
  pid_t ready = 0;
  ProcessChildren::Scheduled readyTimes;
  ProcessChildren::Scheduled keeper;
  if (measured_ && ProcessChildren::scheduled(keeper_, keeper)) {
    const double waited = seconds(keeper.waiting - keeperSince_.waiting);
    const double off = std::max(0.0, real - waited - seconds(keeper.running - keeperSince_.running));
    held -= waited;
    char state = 0;
    if (ProcessChildren::state(keeper_, state) && state == 'R') {
      ready = keeper_;
      readyTimes = keeper;
    }
    // The child's wait, all of it since the wait began, while the keeper
    // was off a processor (sleeping, stopped, or waiting for that child).
    ProcessChildren::Scheduled childTimes;
    if (const pid_t child = startedChild(); child > 0 && ProcessChildren::scheduled(child, childTimes)) {
      held -= std::min(off, seconds(childTimes.waiting));
      if (!ready && ProcessChildren::state(child, state) && state == 'R') {
        ready = child;
        readyTimes = childTimes;
      }
    }
  }
  const double left = seconds_ - held;
  if (left > 0) {
    lookedAt_ = 0;
    return static_cast<int>(std::ceil(left * 1000));
  }
  // The time is up. One that waits for a processor still has that wait
  // not told yet: it is looked at for a while, and is late only if it ran
  // meanwhile (its wait is then told, and the time is still up).
  if (ready == 0) return 0;
  const auto looked = std::chrono::duration_cast<std::chrono::milliseconds>(now - lookedWhen_).count();
  if (ready == lookedAt_ && looked < LookMilliseconds) return static_cast<int>(LookMilliseconds - looked);
  if (ready == lookedAt_ && readyTimes.running != lookedRunning_) return 0;
  lookedAt_ = ready;
  lookedRunning_ = readyTimes.running;
  lookedWhen_ = now;
  return LookMilliseconds;
}

const std::string& FunctionKeeper::programPath() {
  static const std::string path = [] {
    std::error_code failed;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failed);
    return (failed ? std::filesystem::path(ProgramName) : executable.parent_path() / ProgramName).string();
  }();
  return path;
}

FunctionKeeper::Started FunctionKeeper::start(const Plan& plan) {
  StartedKeepers& keepers = startedKeepers();
  for (;;) {
    Started call;
    bool idle = false;
    {
      std::lock_guard lock(keepers.mutex);
      if (!keepers.idle.empty()) {
        std::tie(call.keeper, call.line) = keepers.idle.back();
        keepers.idle.pop_back();
        keepers.answering.emplace_back(call.keeper, false);
        idle = true;
      }
    }
    if (!idle) call.keeper = startKeeper(call.line);
    if (call.keeper < 0) {
      const int error = errno;
      call.failure = "its keeper " + programPath() + (error == ENOENT ? " is missing" : " cannot be run: ") +
                     (error == ENOENT ? "" : std::strerror(error));
      return call;
    }
    const int error = sendPlan(call.line, plan);
    Report report;
    bool late = false;
    const double seconds = idle ? AnswerSeconds : StartSeconds;
    const Heard heard = error == 0 ? receiveInTime(call.keeper, call.line, seconds, report, late) : Heard::end;
    // Idle again: the plan was too large to send, or it could not start
    // the function (its folder).
    const bool idleAgain = error == E2BIG || (heard == Heard::report && report.error != 0);
    bool idled = false;
    if (leaveAnswering(call.keeper, call.line, idleAgain, idled)) {
      endKeeper(call.keeper, call.line);
      endedWithApp(call.keeper);
      call.failure = "the app is ending";
      return call;
    }
    if (idleAgain) {
      if (!idled) endKeeper(call.keeper, call.line);
      call.failure = std::strerror(error == E2BIG ? error : report.error);
      return call;
    }
    if (heard == Heard::report) {
      call.pid = report.pid;
      return call;
    }
    // Gone (an idle keeper killed from outside), not answering (it spins,
    // sleeps or is stopped), or not a keeper of ours: it is ended. The
    // call goes to the next idle keeper, else to one started now, unless
    // the keeper program itself failed.
    endKeeper(call.keeper, call.line);
    if (heard == Heard::notReport) {
      call.failure = notReportFailure();
      return call;
    }
    if (!idle) {
      call.failure = late ? "its keeper did not answer" : "its keeper ended before it ran";
      return call;
    }
  }
}

void FunctionKeeper::askToEnd(int line) {
  const char message = 'e';
  while (::send(line, &message, sizeof message, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {}
}

FunctionKeeper::Heard FunctionKeeper::receive(int line, pid_t pid, Report& report) {
  for (;;) {
    // MSG_TRUNC: the length of the message, also when it is longer.
    const ssize_t n = ::recv(line, &report, sizeof report, MSG_TRUNC);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Heard::end;
    if (n != static_cast<ssize_t>(sizeof report) || !isErrno(report.error)) return Heard::notReport;
    const bool first = pid == 0;
    const bool inRange = first ? report.status == 0 && (report.pid > 0) == (report.error == 0) && report.pid >= 0
                               : report.pid == pid && isWaitStatus(report.status);
    return inRange ? Heard::report : Heard::notReport;
  }
}

std::string FunctionKeeper::notReportFailure() {
  return "its keeper " + programPath() + " sent a message that is not a report";
}

void FunctionKeeper::release(pid_t keeper, int line) {
  StartedKeepers& keepers = startedKeepers();
  {
    std::lock_guard lock(keepers.mutex);
    if (keepers.idle.size() < MostIdle) {
      keepers.idle.emplace_back(keeper, line);
      return;
    }
  }
  endKeeper(keeper, line);
}

void FunctionKeeper::reap(pid_t keeper, int line, int* status) {
  ::close(line);
  // Its start, read while it is not reaped and its pid is its own: none of
  // its call's processes started earlier. Unread, nothing is taken as
  // its call's.
  unsigned long long since = ~0ULL;
  if (!ProcessChildren::startTicks(keeper, since)) since = ~0ULL;
  while (::waitpid(keeper, status, 0) < 0 && errno == EINTR) {}
  StartedKeepers& keepers = startedKeepers();
  std::lock_guard lock(keepers.mutex);
  if (const auto at = keepers.pids.find(keeper); at != keepers.pids.end()) keepers.pids.erase(at);
  int reaper = 0;
  if (::prctl(PR_GET_CHILD_SUBREAPER, &reaper) != 0 || reaper == 0) return;
  LeftoverBounds bounds{&keepers.pids, ::getsid(0), since};
  ProcessChildren::endAll(&isNoLeftover, &bounds);
}

void FunctionKeeper::endIdle() {
  StartedKeepers& keepers = startedKeepers();
  std::vector<std::pair<pid_t, int>> idle;
  {
    std::unique_lock lock(keepers.mutex);
    // A keeper waited for is not reaped before its start takes it out:
    // its pid is its own. That start reaps it.
    for (auto& [keeper, killed] : keepers.answering)
      if (!std::exchange(killed, true)) ::kill(keeper, SIGKILL);
    keepers.reaped.wait(lock, [&keepers] {
      return std::none_of(keepers.answering.begin(), keepers.answering.end(),
                          [](const auto& answering) { return answering.second; });
    });
    idle.swap(keepers.idle);
  }
  for (const auto& [keeper, line] : idle) endKeeper(keeper, line);
}
