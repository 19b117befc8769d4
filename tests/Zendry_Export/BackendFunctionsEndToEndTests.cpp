// Callable functions as a user meets them: a screen whose button calls a
// function of the backend folder and shows its result or its refusal (an
// answer handed over even when a field of its result model fails), the
// host's `backend call`, a time-out brought by the script's clock, a
// relative backend folder, the processes a function starts, which end
// with its call or with the app, however the app ends, while the app's
// other children live on, a keeper program that is not one, and a new
// keeper that never answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendFunctionsEndToEndTests {

namespace fs = std::filesystem;

namespace {

/// The lines the app printed on standard output that are not dumps.
std::vector<std::string> printedBesideDumps(const std::string& out) {
  std::vector<std::string> printed;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("\"screens\"") == std::string::npos) printed.push_back(line);
  return printed;
}

// The file's text; none when it cannot be read: a file in /proc of a
// process that ends while it is read fails, and that process is gone.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  try {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  } catch (const std::ios_base::failure&) { return {}; }
}

/// How long a test waits in real time for what a process is to do before
/// it takes the process as hung: far beyond what a loaded machine takes (a
/// sanitizer build on two cores beside busy ones and a disk writer), so
/// that no verdict changes with the machine's speed, only a hang reaches it.
constexpr int HangSeconds = 120;

void writeFunction(const fs::path& folder, const std::string& name, const std::string& body) {
  fs::create_directories(folder);
  std::ofstream(folder / name) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(folder / name, fs::perms(0755));
}

bool isGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Whether the process has ended, polled for at most `seconds`; one that
// has not is killed, so that a failing test leaves nothing behind.
bool ends(pid_t pid, int seconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < limit) {
    if (isGone(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(pid, SIGKILL);
  return false;
}

// The pids a function wrote to NAME.pids, one a line.
std::vector<pid_t> pidsIn(const fs::path& file) {
  std::vector<pid_t> pids;
  std::ifstream in(file);
  for (long pid = 0; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
  return pids;
}

// The pids in the file once it holds `count` whole lines, polled for at
// most `seconds`; fewer when it never does.
std::vector<pid_t> pidsOnceWritten(const fs::path& file, size_t count, int seconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const std::string text = fileText(file);
    const bool whole = text.empty() || text.back() == '\n';
    if (std::vector<pid_t> pids = pidsIn(file);
        (whole && pids.size() >= count) || std::chrono::steady_clock::now() > limit)
      return pids;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

TEST(BackendFunctionsEndToEnd, ARelativeBackendFolderRunsTheFunctionsAsAnAbsoluteOneDoes) {
  const fs::path folder = testFolder("zendry-backend-functions-relative");
  const fs::path backend = testFolder("zendry-backend-functions-relative-store");
  fs::remove_all(backend);
  writeFunction(backend / "functions-demo" / "functions", "ran", "echo '{\"result\": \"ran\"}'");
  for (const fs::path& given : {backend, fs::relative(backend, fs::current_path())}) {
    AppRun run = AppRun::run(folder, AppRun::fixture("backend-functions"), "backend call ran\n",
                             {.dataDirectory = std::nullopt, .arguments = {"--backend-dir", given.string()}});
    EXPECT_EQ(run.status, 0) << given << run.err;
    EXPECT_EQ(run.out, "\"ran\"\n") << given << run.err;
  }
  fs::remove_all(folder);
  fs::remove_all(backend);
}

namespace {

// A function that starts a child in a session of its own (out of the
// function's group), waits until that child has written its pid to
// NAME.pids, writes its own there and goes on with `then`. It waits
// asleep: a function spinning on a loaded machine starves the child it
// waits for, scheduled in the function's own session.
std::string leavingAChild(const std::string& name, const std::string& then) {
  const std::string pids = name + ".pids";
  return "rm -f " + pids + "\nsetsid sh -c 'echo $$ >> " + pids +
         "; exec sleep 1000' </dev/null >/dev/null 2>&1 &\nwhile [ ! -s " + pids +
         " ]; do sleep 0.01; done\necho $$ >> " + pids + "\n" + then;
}

}  // namespace

TEST(BackendFunctionsEndToEnd, NothingAFunctionStartedOutlivesItsCallOrTheApp) {
  const fs::path folder = testFolder("zendry-backend-functions-left");
  const fs::path backend = testFolder("zendry-backend-functions-left-store");
  fs::remove_all(backend);
  const fs::path functions = backend / "functions-demo" / "functions";
  struct Case {
    const char* name;
    const char* then;    // what the function does once its child runs
    const char* script;  // once the function and its child run
    const char* printed;
  };
  const Case cases[] = {
      {"answers", "echo '{\"result\": \"done\"}'", "dump --json\n", "\"done\""},
      {"hangs", "sleep 1000", "wait 3\ndump --json\n",
       "error DEADLINE_EXCEEDED: The function hangs did not finish within 2 seconds"},
      // Never answers: the app ends while it runs.
      {"forever", "sleep 1000", "quit\n", nullptr},
  };
  // Each case in two parts: the call, then, once the function wrote both
  // pids, the rest of its script.
  AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};
  for (const Case& c : cases) {
    writeFunction(functions, c.name, leavingAChild(c.name, c.then));
    options.scriptParts.push_back(std::string("backend call ") + c.name + "\n");
    options.scriptParts.emplace_back(c.script);
  }
  std::ofstream(functions / "hangs.json") << R"({"timeoutSeconds": 2})";
  // The processes each case's function started, and whether each ended:
  // waited for once the call answered (the dump after it is out), or the
  // app ended.
  std::vector<std::vector<pid_t>> started(std::size(cases));
  std::vector<std::vector<std::pair<pid_t, bool>>> ended(std::size(cases));
  auto look = [&](size_t i) {
    for (const pid_t pid : started[i]) ended[i].emplace_back(pid, ends(pid, HangSeconds));
  };
  options.beforePart = [&](size_t part) {
    const size_t i = part / 2;
    if (part % 2 == 1) started[i] = pidsOnceWritten(functions / (std::string(cases[i].name) + ".pids"), 2, HangSeconds);
    else look(i - 1);
  };
  AppRun run = AppRun::run(folder, AppRun::fixture("backend-functions"), "", options);
  EXPECT_EQ(run.status, 0) << run.err;
  look(std::size(cases) - 1);

  const std::vector<std::string> printed = printedBesideDumps(run.out);
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.printed) expected.push_back(c.printed);
  EXPECT_EQ(printed, expected) << run.err;
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ended[i].size(), 2U) << cases[i].name << ": the function and its child; " << run.out;
    for (const auto& [pid, gone] : ended[i]) EXPECT_TRUE(gone) << cases[i].name << ": process " << pid << " is left";
  }
  fs::remove_all(folder);
  fs::remove_all(backend);
}

namespace {

// Waits, at most `seconds`, until the child has exited, leaving it to be
// reaped; one that does not exit is killed.
void awaitExit(pid_t child, int seconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < limit) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(child, SIGKILL);
}

}  // namespace

TEST(BackendFunctionsEndToEnd, AFunctionAndWhatItStartedEndWithTheAppWhicheverSignalEndsIt) {
  const fs::path folder = testFolder("zendry-backend-functions-signal");
  const fs::path backend = testFolder("zendry-backend-functions-signal-store");
  fs::remove_all(backend);
  const fs::path functions = backend / "functions-demo" / "functions";
  // The function's child leaves its group for a session of its own; the
  // function then runs on as `sleep`.
  writeFunction(functions, "f", leavingAChild("f", "exec sleep 600"));
  const struct {
    int signal;
    // The app ends the call before it ends: both processes are reaped by
    // the time it has. Under SIGKILL they end once it is gone.
    bool endedFirst;
  } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGKILL, false}};
  for (const auto [signal, endedFirst] : cases) {
    SCOPED_TRACE(::strsignal(signal));
    fs::remove(functions / "f.pids");
    pid_t app = 0;
    std::vector<pid_t> pids;
    AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};
    // The second part is never read: the app is signalled while it waits
    // for the call, and the part is held back until the app has ended.
    options.scriptParts = {"backend call f\n", "quit\n"};
    options.started = [&](pid_t pid) { app = pid; };
    options.beforePart = [&](size_t) {
      pids = pidsOnceWritten(functions / "f.pids", 2, HangSeconds);
      ::kill(app, pids.size() == 2 ? signal : SIGKILL);
      awaitExit(app, HangSeconds);
    };
    AppRun run = AppRun::run(folder, AppRun::fixture("backend-functions"), "", options);
    ASSERT_EQ(pids.size(), 2U) << "the function and its child; " << run.out << run.err;
    EXPECT_EQ(run.signal, signal) << run.err;
    EXPECT_EQ(run.status, -1);
    for (const pid_t pid : pids) {
      if (endedFirst) { EXPECT_TRUE(isGone(pid)) << "process " << pid << " outlived the app"; }
      EXPECT_TRUE(ends(pid, HangSeconds)) << "process " << pid << " is left";
    }
  }
  fs::remove_all(folder);
  fs::remove_all(backend);
}

namespace {

// The parent of a process, from /proc/PID/stat ("PID (COMMAND) STATE
// PARENT ..."); 0 when it cannot be read.
pid_t parentOf(pid_t pid) {
  const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
  const size_t command = stat.rfind(')');
  if (command == std::string::npos || command + 4 >= stat.size()) return 0;
  return static_cast<pid_t>(std::atol(stat.c_str() + command + 4));
}

// What `killall NAME` reaches of one run of the app: every process named
// as the app is (its command name) that is the app or one it started, in
// the order of their pids. Other runs of the app (tests beside this one)
// are not reached.
std::vector<pid_t> namedLikeTheApp(pid_t app) {
  const std::string name = fileText("/proc/" + std::to_string(app) + "/comm");
  std::vector<pid_t> named;
  std::error_code failed;
  for (const auto& entry : fs::directory_iterator("/proc", failed)) {
    const std::string file = entry.path().filename().string();
    if (file.find_first_not_of("0123456789") != std::string::npos || fileText(entry.path() / "comm") != name) continue;
    const auto pid = static_cast<pid_t>(std::stol(file));
    for (pid_t up = pid; up > 1; up = parentOf(up))
      if (up == app) {
        named.push_back(pid);
        break;
      }
  }
  std::sort(named.begin(), named.end());
  return named;
}

// Waits for what the run waits for at most HangSeconds of real time: an
// app that has not ended after four such waits once its script is written
// is killed.
void boundedRun(const std::function<bool()>& until) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(HangSeconds);
  while (!until() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Whether the call's answer `line` came out before the dump: the host
// waits a few seconds of real time at most for a running call, then goes
// on with its script (a loaded machine), and the answer comes out at a
// later command. Only then is what a test looks at once the dump is out
// what the call left once it answered.
bool answeredBeforeTheDump(const AppRun& run, const std::string& line) {
  const size_t answer = run.out.find(line + "\n");
  return answer != std::string::npos && answer < run.out.find("{\"screens\"");
}

}  // namespace

TEST(BackendFunctionsEndToEnd, WhicheverOfACallsProcessesASignalReachesFirstNothingOfTheCallOutlivesTheApp) {
  const fs::path folder = testFolder("zendry-backend-functions-keeper-signal");
  const fs::path backend = testFolder("zendry-backend-functions-keeper-signal-store");
  fs::remove_all(backend);
  const fs::path functions = backend / "functions-demo" / "functions";
  writeFunction(functions, "f", leavingAChild("f", "exec sleep 600"));
  const struct {
    int signal;
    // Every process named like the app (`killall -SIGNAL Zendry_Export`),
    // else the call's keeper alone (the function's parent).
    bool keeperAlone;
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGKILL, true}, {SIGTERM, true}};
  for (const auto [signal, keeperAlone] : cases) {
    SCOPED_TRACE(std::string(::strsignal(signal)) +
                 (keeperAlone ? " to the keeper alone" : " to every process named like the app"));
    fs::remove(functions / "f.pids");
    pid_t app = 0;
    std::vector<pid_t> pids;  // the function's child, then the function
    std::vector<bool> goneOnceAnswered;
    AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};
    options.started = [&](pid_t pid) { app = pid; };
    options.pump = boundedRun;
    if (keeperAlone) {
      // The app goes on: the call answers, then the dump is printed.
      options.scriptParts = {"backend call f\n", "dump --json\n", "quit\n"};
      options.beforePart = [&](size_t part) {
        if (part == 2) {
          for (const pid_t pid : pids) goneOnceAnswered.push_back(isGone(pid));
          return;
        }
        pids = pidsOnceWritten(functions / "f.pids", 2, HangSeconds);
        const pid_t keeper = pids.size() == 2 ? parentOf(pids[1]) : 0;
        EXPECT_TRUE(keeper > 1 && keeper != app) << "the function's parent: " << keeper;
        if (keeper > 1 && keeper != app) ::kill(keeper, signal);
      };
    } else {
      // The second part is never read: the app is signalled while it
      // waits for the call.
      options.scriptParts = {"backend call f\n", "quit\n"};
      options.beforePart = [&](size_t) {
        pids = pidsOnceWritten(functions / "f.pids", 2, HangSeconds);
        if (pids.size() == 2)
          for (const pid_t pid : namedLikeTheApp(app)) ::kill(pid, signal);
        else ::kill(app, SIGKILL);
        awaitExit(app, HangSeconds);
      };
    }
    AppRun run = AppRun::run(folder, AppRun::fixture("backend-functions"), "", options);
    ASSERT_EQ(pids.size(), 2U) << "the function and its child; " << run.out << run.err;
    if (keeperAlone) {
      EXPECT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> printed = printedBesideDumps(run.out);
      const std::string answer = "error INTERNAL: The function f was ended by signal " + std::to_string(signal);
      EXPECT_EQ(printed, std::vector<std::string>{answer}) << run.err;
      if (answeredBeforeTheDump(run, answer)) {
        EXPECT_EQ(goneOnceAnswered, std::vector<bool>(2, true)) << "the function's child, the function";
      }
    } else {
      EXPECT_EQ(run.signal, signal) << run.err;
      for (const pid_t pid : pids) EXPECT_TRUE(isGone(pid)) << "process " << pid << " outlived the app";
    }
    for (const pid_t pid : pids) EXPECT_TRUE(ends(pid, HangSeconds)) << "process " << pid << " is left";
  }
  fs::remove_all(folder);
  fs::remove_all(backend);
}

namespace {

// Whether the process runs: it exists and is no zombie.
bool isRunning(pid_t pid) {
  const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
  const size_t command = stat.rfind(')');
  return command != std::string::npos && command + 2 < stat.size() && stat[command + 2] != 'Z';
}

}  // namespace

TEST(BackendFunctionsEndToEnd, AKeeperKilledAloneHasWhatItsCallLeftEndedAndNothingElseOfTheApps) {
  const fs::path folder = testFolder("zendry-backend-functions-wrapped");
  const fs::path backend = testFolder("zendry-backend-functions-wrapped-store");
  const fs::path jobs = testFolder("zendry-backend-functions-wrapped-jobs");
  for (const fs::path& made : {backend, jobs}) fs::remove_all(made);
  fs::create_directories(jobs);
  const fs::path functions = backend / "functions-demo" / "functions";
  writeFunction(functions, "f", leavingAChild("f", "exec sleep 600"));
  // The app comes from a wrapper script that leaves it three background
  // jobs: one in its session, one in a session of its own, and one that
  // comes back to the app once the call runs (the shell that started it
  // ends when `go` is written), in its session but younger than the keeper.
  ASSERT_EQ(::mkfifo((jobs / "go").c_str(), 0600), 0);
  const std::string at = jobs.string() + "/";
  std::ofstream(jobs / "late.sh") << "read line < " << at << "go\nsleep 600 &\necho $! > " << at << "late\n";
  AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};
  options.wrapper = "sleep 600 & echo $! > " + at + "same-session\nsetsid sleep 600 & echo $! > " + at +
                    "own-session\nsh " + at + "late.sh &";
  const char* const jobNames[] = {"same-session", "own-session", "late"};
  pid_t app = 0;
  std::vector<pid_t> pids, jobPids;  // the function's child and the function; the wrapper's jobs
  std::vector<bool> goneOnceAnswered, jobsRunningOnceAnswered;
  options.started = [&](pid_t pid) { app = pid; };
  options.pump = boundedRun;
  options.scriptParts = {"backend call f\n", "dump --json\n", "quit\n"};
  options.beforePart = [&](size_t part) {
    if (part == 2) {
      for (const pid_t pid : pids) goneOnceAnswered.push_back(isGone(pid));
      for (const pid_t pid : jobPids) jobsRunningOnceAnswered.push_back(isRunning(pid));
      return;
    }
    pids = pidsOnceWritten(functions / "f.pids", 2, HangSeconds);
    std::ofstream(jobs / "go") << "\n";
    for (const char* name : jobNames)
      if (const std::vector<pid_t> job = pidsOnceWritten(jobs / name, 1, HangSeconds); job.size() == 1)
        jobPids.push_back(job[0]);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(HangSeconds);
    while (jobPids.size() == 3 && parentOf(jobPids[2]) != app && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(jobPids.size() == 3 ? parentOf(jobPids[2]) : 0, app) << "the late job came back to the app";
    const pid_t keeper = pids.size() == 2 ? parentOf(pids[1]) : 0;
    EXPECT_TRUE(keeper > 1 && keeper != app) << "the function's parent: " << keeper;
    if (keeper > 1 && keeper != app) ::kill(keeper, SIGKILL);
  };
  AppRun run = AppRun::run(folder, AppRun::fixture("backend-functions"), "", options);
  for (const pid_t pid : jobPids) ::kill(pid, SIGKILL);
  ASSERT_EQ(pids.size(), 2U) << "the function and its child; " << run.out << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string answer = "error INTERNAL: The function f was ended by signal 9";
  EXPECT_NE(run.out.find(answer + "\n"), std::string::npos) << run.out;
  if (answeredBeforeTheDump(run, answer)) {
    EXPECT_EQ(goneOnceAnswered, std::vector<bool>(2, true)) << "the function's child, the function";
  }
  EXPECT_EQ(jobsRunningOnceAnswered, std::vector<bool>(3, true)) << "the wrapper's jobs: same session, own, late";
  for (const pid_t pid : pids) EXPECT_TRUE(ends(pid, HangSeconds)) << "process " << pid << " is left";
  for (const fs::path& made : {folder, backend, jobs}) fs::remove_all(made);
}

namespace {

// Makes `folder` afresh with the app alone in `app/` (it finds its
// libraries where it was built) and a backend in `backend/` whose function
// "ran" leaves ran.marker; answers the functions folder.
fs::path appAloneWithAFunction(const fs::path& folder) {
  fs::remove_all(folder);
  fs::path functions = folder / "backend" / "functions-demo" / "functions";
  writeFunction(functions, "ran", "touch ran.marker\necho '{\"result\": 1}'");
  fs::create_directories(folder / "app");
  fs::copy_file(ZENDRY_EXPORT_PATH, folder / "app" / "Zendry_Export");
  return functions;
}

// A stand-in for the keeper program: a shell script that writes its pid
// to `pidFile`, then `body`. `report PID ERRNO STATUS` sends one message
// laid out as a keeper's report.
std::string fakeKeeper(const fs::path& pidFile, const std::string& body) {
  return "#!/bin/sh\necho $$ > " + pidFile.string() +
         "\nword() { n=$1; for i in 1 2 3 4; do printf '\\\\%o' $((n % 256)); n=$((n / 256)); done; }\n"
         "report() { printf \"$(word $1)$(word $2)$(word $3)\" >&3; }\n" +
         body + "\n";
}

}  // namespace

TEST(BackendFunctionsEndToEnd, AKeeperThatSendsWhatIsNotAReportIsRefusedAndNoKeeperOutlivesTheApp) {
  const fs::path folder = testFolder("zendry-backend-functions-fake-keeper");
  // The stand-in keeper goes beside the app.
  const fs::path functions = appAloneWithAFunction(folder);
  const fs::path keeperPath = folder / "app" / "function-keeper", keeperPid = folder / "keeper.pid";
  const std::string notReport = "its keeper " + keeperPath.string() + " sent a message that is not a report";
  const std::string refused = "error INTERNAL: The function ran cannot be started: " + notReport;
  const std::string ended = "error INTERNAL: The function ran was ended: " + notReport;
  const std::string answeredNothing =
      "error INTERNAL: The function ran answered neither {\"result\": ...} nor {\"error\": {\"status\", "
      "\"message\"}} on its standard output";
  const struct {
    const char* name;
    std::string body;
    std::string printed;  // none: the app is ended by SIGTERM first
    // Refused keepers are gone once the call answered; others idle on.
    bool refused;
    int signal;  // what ends the app; 0: `quit`
  } cases[] = {
      {"a text line as long as a report", "printf 'a text line\\n' >&3\nexec sleep 600", refused, true, 0},
      {"a message longer than a report", "printf '%0200d' 0 >&3\nexec sleep 600", refused, true, 0},
      {"a report with neither a pid nor an errno", "report 0 0 0\nexec sleep 600", refused, true, 0},
      {"its start, then a text line", "report $$ 0 0\nprintf 'a text line\\n' >&3\nexec sleep 600", ended, true, 0},
      {"its start, then the end of another process", "report $$ 0 0\nreport 1 0 0\nexec sleep 600", ended, true, 0},
      // Deaf once its call is over: it idles until the app ends.
      {"both reports, then deaf, the app quits", "report $$ 0 0\nreport $$ 0 0\nexec sleep 600", answeredNothing, false,
       0},
      {"both reports, then deaf, the app gets SIGTERM", "report $$ 0 0\nreport $$ 0 0\nexec sleep 600", "", false,
       SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(keeperPid);
    std::ofstream(keeperPath) << fakeKeeper(keeperPid, c.body);
    fs::permissions(keeperPath, fs::perms(0755));
    pid_t app = 0, keeper = 0;
    bool goneOnceAnswered = false;
    AppRunOptions options{.dataDirectory = std::nullopt,
                          .arguments = {"--backend-dir", (folder / "backend").string()},
                          .program = folder / "app" / "Zendry_Export"};
    options.started = [&](pid_t pid) { app = pid; };
    options.pump = boundedRun;
    options.scriptParts = {"backend call ran\ndump --json\n", "quit\n"};
    options.beforePart = [&](size_t) {
      const std::vector<pid_t> pids = pidsOnceWritten(keeperPid, 1, HangSeconds);
      keeper = pids.size() == 1 ? pids[0] : 0;
      goneOnceAnswered = keeper > 0 && isGone(keeper);
      if (c.signal == 0) return;
      ::kill(app, c.signal);
      awaitExit(app, HangSeconds);
    };
    AppRun run = AppRun::run(folder / "run", AppRun::fixture("backend-functions"), "", options);
    ASSERT_GT(keeper, 0) << run.err;
    if (c.signal == 0) {
      EXPECT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> printed = printedBesideDumps(run.out);
      EXPECT_EQ(printed, std::vector<std::string>{c.printed}) << run.err;
    } else {
      EXPECT_EQ(run.signal, c.signal) << run.err;
    }
    if (c.refused) { EXPECT_TRUE(goneOnceAnswered) << "the refused keeper " << keeper << " runs on"; }
    EXPECT_TRUE(isGone(keeper)) << "the keeper " << keeper << " outlived the app";
    ::kill(keeper, SIGKILL);
    EXPECT_FALSE(fs::exists(functions / "ran.marker")) << "the function ran";
  }
  fs::remove_all(folder);
}

TEST(BackendFunctionsEndToEnd, ANewKeeperThatNeverAnswersFailsItsCallInTimeAndNothingOfItOutlivesTheApp) {
  const fs::path folder = testFolder("zendry-backend-functions-silent-keeper");
  // The stand-in keeper goes beside the app.
  const fs::path functions = appAloneWithAFunction(folder);
  const fs::path keeperPath = folder / "app" / "function-keeper", keeperPids = folder / "keeper.pids";
  const std::string spins = "while :; do :; done";
  // Its child holds its line open: the line does not end with the keeper.
  const std::string sleeps = "sleep 600 &\necho $! >> " + keeperPids.string() + "\nwait";
  const struct {
    const char* name;
    std::string body;
    size_t pids;  // the keeper's, and its child's
    int signal;   // what ends the app while the call waits; 0: the call fails first, then `quit`
  } cases[] = {
      {"spins", spins, 1, 0},
      {"sleeps", sleeps, 2, 0},
      {"stops itself", "kill -STOP $$", 1, 0},
      {"spins, the app gets SIGTERM", spins, 1, SIGTERM},
      {"sleeps, the app gets SIGHUP", sleeps, 2, SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(keeperPids);
    std::ofstream(keeperPath) << fakeKeeper(keeperPids, c.body);
    fs::permissions(keeperPath, fs::perms(0755));
    pid_t app = 0;
    std::vector<pid_t> pids;
    std::vector<bool> goneOnceAnswered;
    AppRunOptions options{.dataDirectory = std::nullopt,
                          .arguments = {"--backend-dir", (folder / "backend").string()},
                          .program = folder / "app" / "Zendry_Export"};
    options.started = [&](pid_t pid) { app = pid; };
    // The call waits for the keeper's running and sleeping time, which a
    // busy machine gives a spinning keeper slowly, and a sleeping one at once.
    options.pump = boundedRun;
    if (c.signal == 0) {
      options.scriptParts = {"backend call ran\ndump --json\n", "quit\n"};
      options.beforePart = [&](size_t) {
        pids = pidsOnceWritten(keeperPids, c.pids, HangSeconds);
        for (const pid_t pid : pids) goneOnceAnswered.push_back(isGone(pid));
      };
    } else {
      // The second part is never read: the app is signalled while the
      // call waits for the keeper.
      options.scriptParts = {"backend call ran\n", "quit\n"};
      options.beforePart = [&](size_t) {
        pids = pidsOnceWritten(keeperPids, c.pids, HangSeconds);
        ::kill(app, pids.size() == c.pids ? c.signal : SIGKILL);
        awaitExit(app, HangSeconds);
      };
    }
    AppRun run = AppRun::run(folder / "run", AppRun::fixture("backend-functions"), "", options);
    ASSERT_EQ(pids.size(), c.pids) << run.err;
    if (c.signal == 0) {
      EXPECT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> printed = printedBesideDumps(run.out);
      EXPECT_EQ(
          printed,
          std::vector<std::string>{"error INTERNAL: The function ran cannot be started: its keeper did not answer"})
          << run.err;
      EXPECT_EQ(goneOnceAnswered, std::vector<bool>(c.pids, true)) << "the keeper, its child";
    } else {
      EXPECT_EQ(run.signal, c.signal) << run.err;
    }
    for (const pid_t pid : pids)
      if (!isGone(pid)) {
        ADD_FAILURE() << "process " << pid << " outlived the app";
        ::kill(pid, SIGKILL);
      }
    EXPECT_FALSE(fs::exists(functions / "ran.marker")) << "the function ran";
  }
  fs::remove_all(folder);
}

TEST(BackendFunctionsEndToEnd, AFunctionThatStopsItsKeeperHoldsNeitherItsCallNorTheAppsEnd) {
  const fs::path folder = testFolder("zendry-backend-functions-stopped-keeper");
  const fs::path backend = testFolder("zendry-backend-functions-stopped-keeper-store");
  fs::remove_all(backend);
  const fs::path functions = backend / "functions-demo" / "functions";
  // It stops its keeper, leaves a child, answers and runs on.
  writeFunction(functions, "stops",
                "kill -STOP $PPID\n" + leavingAChild("stops", "echo '{\"result\": 1}'\nexec sleep 600"));
  std::ofstream(functions / "stops.json") << R"({"timeoutSeconds": 2})";
  enum class End { quit, timeOut, signal };
  const struct {
    const char* name;
    End end;
    int signal;
  } cases[] = {{"quit", End::quit, 0},
               {"the time-out", End::timeOut, 0},
               {"SIGTERM", End::signal, SIGTERM},
               {"SIGKILL", End::signal, SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(functions / "stops.pids");
    pid_t app = 0;
    std::vector<pid_t> pids;
    std::vector<bool> goneOnceAnswered;
    AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};
    options.started = [&](pid_t pid) { app = pid; };
    // An app whose end waits for the keeper for ever is killed.
    options.pump = boundedRun;
    options.scriptParts = {c.end == End::timeOut ? "backend call stops\nwait 3\ndump --json\n" : "backend call stops\n",
                           "quit\n"};
    options.beforePart = [&](size_t) {
      pids = pidsOnceWritten(functions / "stops.pids", 2, HangSeconds);
      if (c.end == End::timeOut)
        for (const pid_t pid : pids) goneOnceAnswered.push_back(isGone(pid));
      if (c.end != End::signal) return;
      ::kill(app, pids.size() == 2 ? c.signal : SIGKILL);
      awaitExit(app, HangSeconds);
    };
    AppRun run = AppRun::run(folder, AppRun::fixture("backend-functions"), "", options);
    ASSERT_EQ(pids.size(), 2U) << "the function and its child; " << run.out << run.err;
    switch (c.end) {
      case End::timeOut: {
        const std::string answer = "error DEADLINE_EXCEEDED: The function stops did not finish within 2 seconds";
        if (answeredBeforeTheDump(run, answer)) {
          EXPECT_EQ(goneOnceAnswered, std::vector<bool>(2, true)) << "the function's child, the function";
        }
        const std::vector<std::string> printed = printedBesideDumps(run.out);
        EXPECT_EQ(printed, std::vector<std::string>{answer}) << run.out << run.err;
        [[fallthrough]];
      }
      case End::quit:
        // The host's bounded waits for the call, then the keeper's bounded
        // end: the app ended of itself (an end held for ever would have it
        // killed by the run's bound).
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.signal, 0) << run.err;
        for (const pid_t pid : pids) EXPECT_TRUE(isGone(pid)) << "process " << pid << " outlived the app";
        break;
      case End::signal:
        EXPECT_EQ(run.signal, c.signal) << run.err;
        // Under SIGKILL the keeper goes on and ends them once the app is gone.
        if (c.signal != SIGKILL) {
          for (const pid_t pid : pids) EXPECT_TRUE(isGone(pid)) << "process " << pid << " outlived the app";
        }
        break;
    }
    for (const pid_t pid : pids) EXPECT_TRUE(ends(pid, HangSeconds)) << "process " << pid << " is left";
  }
  fs::remove_all(folder);
  fs::remove_all(backend);
}

TEST(BackendFunctionsEndToEnd, AnAppWithoutItsFunctionKeeperBesideItSaysWhereTheKeeperIsMissing) {
  const fs::path folder = testFolder("zendry-backend-functions-no-keeper");
  const fs::path functions = appAloneWithAFunction(folder);
  std::ofstream(folder / "script.txt") << "backend call ran\n";
  const auto quoted = [](const fs::path& path) { return "'" + path.string() + "'"; };
  const std::string command = quoted(folder / "app" / "Zendry_Export") + " --virtual-clock --network on --data-dir " +
                              quoted(folder / "data") + " --bundle " + quoted(AppRun::fixture("backend-functions")) +
                              " --backend-dir " + quoted(folder / "backend") + " --script " +
                              quoted(folder / "script.txt") + " > " + quoted(folder / "out.txt") + " 2> " +
                              quoted(folder / "err.txt") + " < /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << fileText(folder / "err.txt");
  EXPECT_EQ(fileText(folder / "out.txt"), "error INTERNAL: The function ran cannot be started: its keeper " +
                                              (folder / "app" / "function-keeper").string() + " is missing\n")
      << fileText(folder / "err.txt");
  EXPECT_FALSE(fs::exists(functions / "ran.marker")) << "the function ran";
  fs::remove_all(folder);
}

TEST(BackendFunctionsEndToEnd, AButtonCallsAFunctionAndTheScreenShowsItsAnswer) {
  const fs::path folder = testFolder("zendry-backend-functions");
  const fs::path backend = testFolder("zendry-backend-functions-store");
  fs::remove_all(backend);
  const fs::path functions = backend / "functions-demo" / "functions";
  // Each call's input is kept, one line each.
  writeFunction(
      functions, "sum",
      "cat >> calls.log\necho >> calls.log\necho '{\"result\": {\"success\": true, \"data\": {\"total\": 12}}}'");
  writeFunction(functions, "refuse", "echo '{\"result\": {\"success\": false, \"error\": \"Not allowed\"}}'");
  writeFunction(functions, "slow", "echo $$ > slow.pid\nsleep 100 &\nwait");
  std::ofstream(functions / "slow.json") << R"({"timeoutSeconds": 2})";

  const AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};
  // The time-out is brought once the slow function wrote its pid.
  AppRunOptions inParts = options;
  inParts.scriptParts = {
      "dump --json\ntap Calculate\ndump --json\ntap Refuse\ndump --json\n"
      "backend call sum {\"amount\": 1, \"tags\": [\"a\"]}\nbackend call nothing\n"
      "backend call refuse\nbackend call slow\n",
      "wait 3\n"};
  std::vector<pid_t> slow;
  inParts.beforePart = [&](size_t) { slow = pidsOnceWritten(functions / "slow.pid", 1, HangSeconds); };
  AppRun run = AppRun::run(folder, AppRun::fixture("backend-functions"), "", inParts);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto dumps = run.dumps();  // the three dumps, then the dictionaries `backend call` printed
  ASSERT_EQ(dumps.size(), 5U) << run.out;
  EXPECT_EQ(Dump::textOf(*dumps[0], "Total"), "-");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Total"), "12");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Error"), "");
  EXPECT_EQ(Dump::textOf(*dumps[2], "Total"), "12");
  EXPECT_EQ(Dump::textOf(*dumps[2], "Error"), "Not allowed");

  // The screen's variables with a value, and nothing else, are the data.
  EXPECT_EQ(
      fileText(functions / "calls.log"),
      "{\"data\":{\"amount\":5},\"context\":{\"auth\":null,\"projectId\":\"functions-demo\"}}\n"
      "{\"data\":{\"amount\":1,\"tags\":[\"a\"]},\"context\":{\"auth\":null,\"projectId\":\"functions-demo\"}}\n");
  const std::string printed = run.out.substr(run.out.rfind("}\n", run.out.find("{\"success\":true")) + 2);
  EXPECT_EQ(printed,
            "{\"success\":true,\"data\":{\"total\":12}}\n"
            "error NOT_FOUND: The function nothing does not exist\n"
            "{\"success\":false,\"error\":\"Not allowed\"}\n"
            "error DEADLINE_EXCEEDED: The function slow did not finish within 2 seconds\n");
  ASSERT_EQ(slow.size(), 1U) << "the slow function's pid";
  EXPECT_EQ(::kill(-slow[0], 0), -1) << "the function's group is gone";

  AppRun failed = AppRun::run(folder, AppRun::fixture("backend-functions"), "backend call sum {not json\n", options);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("backend call sum {not json: 1:2: not JSON: Missing a name for object member."),
            std::string::npos)
      << failed.err;
  fs::remove_all(folder);
  fs::remove_all(backend);
}

// The fixture "backend-function-answers": the screen is the result model of
// its calls, and its "didSet note" function sends `addObject:` to a text.
// An answer whose data holds a note fails that function as the screen takes
// it, before the other fields; the answer is handed over all the same: every
// field shows, the success block runs, the failure is named once, and the
// app goes on to its next call.
TEST(BackendFunctionsEndToEnd, AnAnswerWhoseFieldsDidSetFailsIsStillHandedOver) {
  const ScopedTestFolder folder("zendry-backend-functions-failing-field");
  const fs::path functions = folder.path / "backend" / "answers-demo" / "functions";
  writeFunction(functions, "answer",
                "echo '{\"result\": {\"success\": true, \"data\": {\"note\": \"n\", \"word\": \"w\", "
                "\"count\": 7}}}'");
  writeFunction(functions, "refuse", "echo '{\"result\": {\"success\": false, \"error\": \"Not today\"}}'");
  AppRun run =
      AppRun::run(folder.path / "run", AppRun::fixture("backend-function-answers"),
                  "tap Answer\ndump --json\ntap Refuse\ndump --json\n",
                  {.dataDirectory = std::nullopt, .arguments = {"--backend-dir", (folder.path / "backend").string()}});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto dumps = run.dumps();
  ASSERT_EQ(dumps.size(), 2U) << run.out;
  EXPECT_EQ(Dump::textOf(*dumps[0], "Word"), "w");
  EXPECT_EQ(Dump::textOf(*dumps[0], "Count"), "7");
  EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), "Answered");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Not today");
  EXPECT_EQ(occurrences(run.err, kAddObjectToTextFailure), 1U) << run.err;
}

}  // namespace BackendFunctionsEndToEndTests
