// Apps whose work keeps posting work, through the fixture app "endless":
// "Counting" counts the contacts, and the count's success block shows it
// and counts again; "Fetching" fetches the contacts on a worker, and the
// fetch's success block fetches again; "Ticking" calls itself through a
// timer of no time; each step of any adds one to the "Steps" label;
// "Marking" marks its label, and marks it again a second later. The host
// takes each command in turn all the same: the loops go on a bounded number
// of steps after each command, and `quit` ends the run. Chains that end
// ("Chain", "Long chain", "Delayed chain": links of 0 s timers counted on
// the "Links" label) run to their end within the command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace EndlessWorkEndToEndTests {

namespace fs = std::filesystem;

namespace {

const fs::path SampleAddressBook = fs::path(VX_SOURCE_DIR) / "Zendry_Export" / "VXApplication.bundle" / "contacts.vcf";

/// The cards of the sample address book.
size_t sampleContacts() {
  std::ifstream file(SampleAddressBook);
  std::stringstream text;
  text << file.rdbuf();
  return occurrences(text.str(), "BEGIN:VCARD");
}

/// Waits for the app a minute of real time at most: AppRun kills an app
/// still running after four such waits, so a host that hangs ends the test
/// with SIGKILL instead of holding it. Each command of an app whose work
/// never ends takes its whole budget (a second or more, several in a
/// sanitizer build on a busy machine), so the wait is long.
void bounded(const std::function<bool()>& until) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!until() && std::chrono::steady_clock::now() < deadline) ::usleep(1000);
}

long steps(const NSDictionary& dump) {
  const std::string text = Dump::textOf(dump, "Steps");
  return text.find_first_not_of("0123456789") == std::string::npos && !text.empty() ? std::stol(text) : -1;
}

struct Case {
  const char* loop;  // the button that starts it
  bool virtualClock;
  /// The steps the first command makes: the host's budget counts work, not
  /// time, so a loop of the main queue makes a step a turn for 2,500 turns,
  /// and one through a worker a step an outcome for 100 outcomes (the first
  /// of them the permission's answer), on any machine.
  long firstSteps;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.loop << (c.virtualClock ? " on the virtual clock" : " on the system clock");
}

class EndlessWork : public ::testing::TestWithParam<Case> {};

TEST_P(EndlessWork, TheHostTakesEachCommandAndQuits) {
  const Case& c = GetParam();
  const bool counting = std::string(c.loop) == "Counting";
  const bool asksForContacts = counting || std::string(c.loop) == "Fetching";
  ScopedTestFolder folder("zendry-endless");
  // The count asks for the contacts first.
  AppRun app = AppRun::run(folder.path, AppRun::fixture("endless"),
                           "tap " + std::string(c.loop) + "\n" + (asksForContacts ? "alert OK\n" : "") +
                               "dump --json\ntap Marking\ndump --json\nwait 1\ndump --json\nquit\n",
                           {.dataDirectory = folder.path / "data",
                            .arguments = {"--contacts", SampleAddressBook.string()},
                            .pump = bounded,
                            .virtualClock = c.virtualClock});
  ASSERT_EQ(app.signal, 0) << "the host hung after the loop began; it printed:\n" << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  // Said once: the work goes on after each command.
  EXPECT_EQ(
      occurrences(app.err,
                  "host: the app's work keeps posting work (to the main queue, the workers or the "
                  "network); each command lets it run 2500 turns, 100 of them with other threads' outcomes and 10 "
                  "network answers at most"),
      1u)
      << app.err;
  EXPECT_EQ(occurrences(app.err, "\n"), 1u) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3u) << app.out;
  EXPECT_EQ(Dump::textOf(*dumps[0], "Count"), counting ? std::to_string(sampleContacts()) : "-");
  EXPECT_EQ(Dump::textOf(*dumps[0], "Mark"), "-");
  // On the system clock the command's own budget may outlast the timer's
  // second.
  if (c.virtualClock || Dump::textOf(*dumps[1], "Mark") != "Marked later") {
    EXPECT_EQ(Dump::textOf(*dumps[1], "Mark"), "Marked");
  }
  // A timer due within the wait fires there.
  EXPECT_EQ(Dump::textOf(*dumps[2], "Mark"), "Marked later");
  // The loop goes on at each command.
  EXPECT_EQ(steps(*dumps[0]), c.firstSteps);
  EXPECT_GT(steps(*dumps[1]), steps(*dumps[0]));
  EXPECT_GT(steps(*dumps[2]), steps(*dumps[1]));
}

// The backend's commands wait for the database's answer a turn of the main
// loop at a time: "endless-backend" is "endless" with a backend project.
TEST(EndlessWorkAndBackend, ABackendCommandEndsWhileTheAppsWorkKeepsPostingWork) {
  ScopedTestFolder folder("zendry-endless-backend");
  AppRun app =
      AppRun::run(folder.path, AppRun::fixture("endless-backend"),
                  "tap Ticking\ndump --json\nbackend set /mark 7\nbackend get /mark\ndump --json\nquit\n",
                  {.dataDirectory = folder.path / "data", .arguments = {}, .pump = bounded, .virtualClock = true});
  ASSERT_EQ(app.signal, 0) << "the host hung in a backend command; it printed:\n" << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_NE(app.out.find("\n7\n"), std::string::npos) << app.out;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out;
  EXPECT_GT(steps(*dumps[1]), steps(*dumps[0]));
}

INSTANTIATE_TEST_SUITE_P(Loops, EndlessWork,
                         ::testing::Values(Case{"Counting", true, 2500}, Case{"Counting", false, 2500},
                                           Case{"Fetching", true, 99}, Case{"Ticking", true, 2500},
                                           Case{"Ticking", false, 2500}));

struct Chain {
  const char* script;
  bool virtualClock;
  const char* label;
  const char* shows;
};

void PrintTo(const Chain& c, std::ostream* out) {
  *out << '"' << c.script << '"' << (c.virtualClock ? " on the virtual clock" : " on the system clock");
}

class FiniteChain : public ::testing::TestWithParam<Chain> {};

// A chain of work that ends runs to its end within the command that
// started it, and within a `wait` at the times it is due: a chain started
// by a timer is done before a later timer reads it.
TEST_P(FiniteChain, RunsToItsEndBeforeTheNextCommand) {
  const Chain& c = GetParam();
  ScopedTestFolder folder("zendry-chain");
  AppRun app = AppRun::run(
      folder.path, AppRun::fixture("endless"), std::string(c.script) + "\ndump --json\n",
      {.dataDirectory = folder.path / "data", .arguments = {}, .pump = bounded, .virtualClock = c.virtualClock});
  ASSERT_EQ(app.signal, 0) << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(app.err, "");
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  EXPECT_EQ(Dump::textOf(*dumps[0], c.label), c.shows);
}

// Beside work that never ends, what a timer starts still runs at its time
// within a virtual `wait`: each due time has a budget of its own.
TEST(FiniteChainBesideEndlessWork, RunsAtItsTimeBeforeALaterTimer) {
  ScopedTestFolder folder("zendry-chain-beside");
  AppRun app =
      AppRun::run(folder.path, AppRun::fixture("endless"), "tap Ticking\ntap \"Delayed chain\"\nwait 1\ndump --json\n",
                  {.dataDirectory = folder.path / "data", .arguments = {}, .pump = bounded, .virtualClock = true});
  ASSERT_EQ(app.signal, 0) << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  EXPECT_EQ(Dump::textOf(*dumps[0], "Read"), "10");
  EXPECT_EQ(Dump::textOf(*dumps[0], "Links"), "10");
}

// The due times of a virtual `wait` share a few budgets beside work that
// never ends ("Ticking"), then run a turn each: the wait ends in a bounded
// amount of work however many due times its span holds, and each timer
// fires at each of its times ("Every second", "Every millisecond": a timer
// that counts on "Ticks" and starts itself again).
TEST(WaitBesideEndlessWork, EndsInAFewBudgetsAndFiresEveryTimer) {
  struct Case {
    const char* timer;
    const char* wait;
    long dueTimes;
    const char* ticks;
  };
  const Case cases[] = {{"Every second", "3600", 3600, "3601"}, {"Every millisecond", "1", 1000, "1000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    ScopedTestFolder folder("zendry-wait-beside");
    AppRun app = AppRun::run(folder.path, AppRun::fixture("endless"),
                             "tap Ticking\ntap \"" + std::string(c.timer) + "\"\nwait " + c.wait + "\ndump --json\n",
                             {.dataDirectory = folder.path / "data", .arguments = {}, .pump = bounded});
    ASSERT_EQ(app.signal, 0) << app.out << app.err;
    EXPECT_EQ(app.status, 0) << app.err;
    const auto dumps = app.dumps();
    ASSERT_EQ(dumps.size(), 1u) << app.out;
    EXPECT_EQ(Dump::textOf(*dumps[0], "Ticks"), c.ticks);
    // The chain's links, a turn each: two commands' budgets, the wait's
    // own and the four its due times share, then a turn a due time.
    EXPECT_LE(steps(*dumps[0]), 7 * 2500 + c.dueTimes + 1);
    EXPECT_GE(steps(*dumps[0]), 7 * 2500);
  }
}

// A loop on a worker beside a chain of the main queue: which turn takes the
// worker's outcome never depends on how fast the worker was, so the same
// script shows the same state on every run, however loaded the machine.
TEST(WorkerLoopBesideAChain, ShowsTheSameStateOnEveryRun) {
  std::vector<std::string> shown;
  for (int run = 0; run < 5; ++run) {
    ScopedTestFolder folder("zendry-worker-beside-chain");
    AppRun app = AppRun::run(folder.path, AppRun::fixture("endless"),
                             "tap Fetching\nalert OK\ntap \"Long chain\"\ndump --json\nwait 1\ndump --json\n",
                             {.dataDirectory = folder.path / "data",
                              .arguments = {"--contacts", SampleAddressBook.string()},
                              .pump = bounded});
    ASSERT_EQ(app.signal, 0) << app.out << app.err;
    EXPECT_EQ(app.status, 0) << app.err;
    const auto dumps = app.dumps();
    ASSERT_EQ(dumps.size(), 2u) << app.out;
    std::string state;
    for (const auto& dump : dumps) state += Dump::textOf(*dump, "Steps") + "/" + Dump::textOf(*dump, "Links") + " ";
    shown.push_back(state);
  }
  // A step an outcome, and a link a turn beside it: 99 steps after the
  // permission's answer (`alert OK`) and 100 in the chain's command; then
  // 100 in the dump's command, 100 in the wait's and one turn more as the
  // wait's command ends.
  EXPECT_EQ(shown, std::vector<std::string>(5, "199/100 400/301 "));
}

INSTANTIATE_TEST_SUITE_P(Chains, FiniteChain,
                         ::testing::Values(Chain{"tap Chain", true, "Links", "250"},
                                           Chain{"tap Chain", false, "Links", "250"},
                                           Chain{"tap \"Long chain\"", true, "Links", "2000"},
                                           // Ten links of no time from 0.5 s, read by a timer at 0.6 s.
                                           Chain{"tap \"Delayed chain\"\nwait 1", true, "Read", "10"},
                                           Chain{"tap \"Delayed chain\"\nwait 0.55", true, "Links", "10"},
                                           Chain{"tap \"Delayed chain\"\nwait 0.4", true, "Links", "0"}));

}  // namespace

}  // namespace EndlessWorkEndToEndTests
