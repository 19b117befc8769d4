// The embedded backend as the host shows it: the "backend" commands on the
// fixture app "backend" (whose information names the project
// "backend-demo"), its "backend" dump section, and two app processes
// sharing one backend folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/PropertyListBytes.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendEndToEndTests {

namespace fs = std::filesystem;

namespace {

// Keeps the lines of `out` that do not contain `skipped`; the tests pass "\"screens\"" to drop the
// dump lines and keep the commands' one-line answers.
std::vector<std::string> linesWithout(const std::string& out, const std::string& skipped) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.find(skipped) == std::string::npos) lines.push_back(line);
  return lines;
}

// The dump's "backend" section, or none when the lookup yields no dictionary.
Ref<NSDictionary> backendSection(const NSDictionary& dump) { return cast<NSDictionary>(dump.objectForKey("backend")); }

/// Starts the app with `arguments` (standard error to /dev/null); `out`
/// reads its standard output. Answers its process id.
pid_t startApp(const std::vector<std::string>& arguments, FILE*& out) {
  // Made before the fork: the child of a process with threads allocates
  // nothing before its exec.
  std::vector<char*> argv{const_cast<char*>(ZENDRY_EXPORT_PATH)};
  // These pointers point into `arguments`, which the caller holds until the exec.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipeEnds[2];
  // A failed pipe answers -1, which the callers' ASSERT_GT catches.
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    // In the child, the pipe's write end becomes standard output and standard error goes to
    // /dev/null, so only the app's answers reach the reader.
    dup2(pipeEnds[1], 1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    close(pipeEnds[0]);
    execv(ZENDRY_EXPORT_PATH, argv.data());
    // Calls _exit(127) if execv fails, so the forked copy runs none of the test process's exit
    // handlers and never continues into the test's code.
    _exit(127);
  }
  // Closing the parent's write end lets the reader see end of file once the app ends.
  close(pipeEnds[1]);
  // The FILE owns the read end, and fclose closes it.
  out = fdopen(pipeEnds[0], "r");
  return child;
}

/// Starts the app reading its script from `in` (standard error to
/// /dev/null); `out` reads its standard output. Answers its process id.
pid_t startAppWithInput(const std::vector<std::string>& arguments, FILE*& in, FILE*& out) {
  std::vector<char*> argv{const_cast<char*>(ZENDRY_EXPORT_PATH)};  // before the fork, as above
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int input[2], output[2];
  if (pipe(input) != 0 || pipe(output) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    // Pipe `input` feeds the app's standard input and pipe `output` carries its standard output;
    // each side closes the ends it does not use.
    dup2(input[0], 0);
    dup2(output[1], 1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    close(input[1]);
    close(output[0]);
    execv(ZENDRY_EXPORT_PATH, argv.data());
    _exit(127);
  }
  // The parent keeps the write end of `input` and the read end of `output`; closing `in` later
  // gives the app end of file on its script.
  close(input[0]);
  close(output[1]);
  in = fdopen(input[1], "w");
  out = fdopen(output[0], "r");
  return child;
}

/// The shared libraries a running process has mapped, by file name.
std::set<std::string> mappedLibraries(pid_t process) {
  // Each maps line ends in the mapped file's path. The name after the last slash is kept when
  // ".so" follows that slash, so "/usr/lib/libVXFCore.so" gives "libVXFCore.so"; mappings whose
  // line holds no slash are skipped.
  std::set<std::string> names;
  std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
      names.insert(line.substr(slash + 1));
  }
  return names;
}

}  // namespace

TEST(BackendEndToEnd, OnlyAnAppWithABackendMapsTheBackendLibraries) {
  const fs::path folder = testFolder("zendry-backend-maps");
  fs::remove_all(folder);
  struct Case {
    const char* fixture;
    const char* command;  // answered with one line once the app runs
    bool mapsBackend;
  };
  // The "launch" fixture has no backend and answers a dump; the "backend" fixture answers a
  // backend read.
  for (const Case& c : {Case{"launch", "dump --json\n", false}, Case{"backend", "backend get /\n", true}}) {
    FILE *in = nullptr, *out = nullptr;
    const pid_t app = startAppWithInput({"--virtual-clock", "--bundle", AppRun::fixture(c.fixture).string(),
                                         "--data-dir", (folder / c.fixture).string()},
                                        in, out);
    ASSERT_GT(app, 0);
    ASSERT_TRUE(in && out);
    fputs(c.command, in);
    fflush(in);
    char line[65536];
    // Reading the answer first means the command has run, and whatever it loaded is mapped, before
    // the maps are read.
    ASSERT_TRUE(fgets(line, sizeof line, out)) << c.fixture;
    // The app waits for its next command meanwhile.
    const std::set<std::string> libraries = mappedLibraries(app);
    // Closing standard input ends the script, and reading to end of file keeps the app from
    // blocking on a full pipe while it finishes.
    fclose(in);
    while (fgets(line, sizeof line, out)) {}
    fclose(out);
    int status = 0;
    waitpid(app, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.fixture;
    EXPECT_TRUE(libraries.count("libVXFCore.so")) << c.fixture;  // the maps were read
    EXPECT_EQ(libraries.count("libVXFBackend.so"), c.mapsBackend ? 1u : 0u) << c.fixture;
    EXPECT_EQ(libraries.count("libPlatformFirebase.so"), c.mapsBackend ? 1u : 0u) << c.fixture;
    // sqlite is matched by prefix, since its file name may carry more after ".so".
    EXPECT_EQ(std::any_of(libraries.begin(), libraries.end(),
                          [](const std::string& name) { return name.starts_with("libsqlite3"); }),
              c.mapsBackend)
        << c.fixture;
  }
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, TheRulesFileRefusesThroughTheHost) {
  const fs::path folder = testFolder("zendry-backend-rules");
  const fs::path backend = testFolder("zendry-backend-rules-store");
  fs::remove_all(backend);
  fs::create_directories(backend / "backend-demo");
  // Written before any run so that the project's folder already holds its rules: /public is open
  // for reading and writing, /inbox is writable only with auth, and /inbox has no read rule at
  // all.
  std::ofstream(backend / "backend-demo" / "database.rules.json")
      << R"({"rules": {"public": {".read": true, ".write": true}, "inbox": {".write": "auth != null"}}})";
  struct Case {
    const char* script;
    int status;
    std::vector<std::string> out;
    const char* err;
  };
  // Only the first case succeeds; each refused case exits with 1 and prints nothing on standard
  // output.
  const Case cases[] = {
      {"backend set /public/a 1\nbackend get /public\nbackend watch /public/a\n", 0, {"ok", R"({"a":1})", "1"}, ""},
      {"backend set /inbox/m1 {\"text\": \"hi\"}\n", 1, {}, "Permission denied"},
      {"backend get /inbox\n", 1, {}, "Permission denied"},
      {"backend watch /\n", 1, {}, "the watch of / is refused: Permission denied"},
  };
  for (const auto& c : cases) {
    // Every run remakes `folder` but keeps `backend`, so the first case's write to /public is
    // still there for the check after the loop.
    AppRun app = AppRun::run(folder, AppRun::fixture("backend"), c.script,
                             {.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}});
    EXPECT_EQ(app.status, c.status) << c.script << app.err;
    EXPECT_EQ(linesWithout(app.out, "\"screens\""), c.out) << c.script;
    // The first case's empty text is found at position 0 of any error output, so that check passes
    // whatever was printed.
    EXPECT_NE(app.err.find(c.err), std::string::npos) << c.script << app.err;
  }
  // Nothing refused was written.
  AppRun all = AppRun::run(folder, AppRun::fixture("backend"), "backend get /public\n",
                           {.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}});
  EXPECT_EQ(all.out, "{\"a\":1}\n") << all.err;
  // Counts the rows under /inbox directly in the store's database with the sqlite3 tool; 2>&1
  // makes any sqlite3 error the answer, which then fails the compare with "0\n".
  FILE* rows = popen(("sqlite3 '" + (backend / "backend-demo" / "backend.sqlite").string() +
                      "' \"SELECT count(*) FROM nodes WHERE path LIKE '/inbox%'\" 2>&1")
                         .c_str(),
                     "r");
  ASSERT_TRUE(rows);
  char answer[64] = {};
  ASSERT_TRUE(fgets(answer, sizeof answer, rows));
  pclose(rows);
  EXPECT_STREQ(answer, "0\n");
  fs::remove_all(folder);
  fs::remove_all(backend);
}

TEST(BackendEndToEnd, CommandsWriteReadWatchAndWaitForTheNetwork) {
  const fs::path folder = testFolder("zendry-backend");
  // The watch keeps the last two items ordered by n. After the update those are b and c, and
  // deleting a leaves them unchanged. Offline, the set of d stays pending while the watch then
  // shows c and d.
  AppRun app = AppRun::run(folder, AppRun::fixture("backend"),
                           "backend set /items/a {\"n\": 1}\n"
                           "backend get /items\n"
                           "backend watch /items orderBy=n limitToLast=2\n"
                           "backend update /items {\"b/n\": 2, \"c\": {\"n\": 3}}\n"
                           "backend delete /items/a\n"
                           "dump --json\n"
                           "network off\n"
                           "backend set /items/d {\"n\": 4}\n"
                           "dump --json\n"
                           "network on\n"
                           "backend get /items\n");
  EXPECT_EQ(app.status, 0) << app.err;
  // Each watch delivery is printed where it happens, so the update's delivery comes before that
  // update's "ok".
  EXPECT_EQ(linesWithout(app.out, "\"screens\""),
            (std::vector<std::string>{"ok", R"({"a":{"n":1}})", R"({"a":{"n":1}})", R"({"b":{"n":2},"c":{"n":3}})",
                                      "ok", "ok", "pending (not connected)", R"({"c":{"n":3},"d":{"n":4}})",
                                      R"({"b":{"n":2},"c":{"n":3},"d":{"n":4}})"}));
  // The dumps, among the other lines of JSON.
  std::vector<Ref<NSDictionary>> dumps;
  // Only entries with "screens" are dumps; the answers of get also parse as dictionaries.
  for (auto& dump : app.dumps())
    if (dump->objectForKey("screens")) dumps.push_back(dump);
  ASSERT_EQ(dumps.size(), 2u);
  auto online = backendSection(*dumps[0]), offline = backendSection(*dumps[1]);
  ASSERT_TRUE(online && offline);
  EXPECT_EQ(cast<NSString>(online->objectForKey("mode"))->UTF8String(), "embedded");
  EXPECT_EQ(cast<NSString>(online->objectForKey("project"))->UTF8String(), "backend-demo");
  EXPECT_TRUE(cast<NSNumber>(online->objectForKey("connected"))->boolValue());
  EXPECT_FALSE(cast<NSNumber>(offline->objectForKey("connected"))->boolValue());
  // The one set made while offline is the pending write.
  EXPECT_EQ(cast<NSNumber>(offline->objectForKey("pendingWrites"))->integerValue(), 1);
  // The app has not registered for remote notifications: no token yet.
  auto messaging = cast<NSDictionary>(online->objectForKey("messaging"));
  ASSERT_TRUE(messaging);
  EXPECT_EQ(messaging->objectForKey("token"), NSNull::null());
  // The watch, and the connection state of the application's records
  // manager.
  auto listeners = cast<NSArray>(online->objectForKey("listeners"));
  // There are two listeners: the script's watch and the connection watch at /.info/connected.
  ASSERT_EQ(listeners->count(), 2u);
  Ref<NSDictionary> listener;
  std::vector<std::string> paths;
  for (const auto& entry : *listeners) {
    auto path = cast<NSString>(cast<NSDictionary>(entry)->objectForKey("path"))->UTF8String();
    paths.push_back(path);
    if (path == "/items") listener = cast<NSDictionary>(entry);
  }
  // Sorted, so the listeners' order in the dump does not matter.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/.info/connected", "/items"}));
  ASSERT_TRUE(listener);
  EXPECT_EQ(cast<NSString>(listener->objectForKey("query"))->UTF8String(), "orderBy=n limitToLast=2");
  // By the first dump the watch has delivered twice: its first value and the value after the
  // update.
  EXPECT_EQ(cast<NSNumber>(listener->objectForKey("deliveries"))->integerValue(), 2);
  // The data is in the project's own folder, private to its user.
  EXPECT_EQ(fs::status(folder / "data" / "Backend" / "backend-demo").permissions() & fs::perms::all,
            fs::perms::owner_all);
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, TheJSONOfAWriteIsTheRestOfTheLineAsWritten) {
  const fs::path folder = testFolder("zendry-backend-json-rest");
  struct Case {
    const char* write;  // then `backend get` of the path
    const char* path;
    const char* read;
  };
  // Each write is followed by a get of its path. A quoted path may hold a space, and the JSON
  // keeps its inner spaces and escaped quotes. The update merges into the earlier set, and the
  // tabs around the words and after the JSON are not part of the value.
  const Case cases[] = {
      {"backend set \"/items/a b\" {\"v\": 1}", "\"/items/a b\"", R"({"v":1})"},
      {"backend update \"/items/a b\" {\"w\": \"x  \\\"y\\\"\"}", "\"/items/a b\"", R"({"v":1,"w":"x  \"y\""})"},
      {"backend set /items/t \"two  words\"", "/items/t", R"("two  words")"},
      {"backend set \t/items/k \t {\"k\": {\"x y\": \"} ]\"}}  \t", "/items/k", R"({"k":{"x y":"} ]"}})"},
  };
  std::string script;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    script += std::string(c.write) + "\nbackend get " + c.path + "\n";
    // Each case expects "ok" for its write, then the read's answer.
    expected.insert(expected.end(), {"ok", c.read});
  }
  AppRun app = AppRun::run(folder, AppRun::fixture("backend"), script);
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(linesWithout(app.out, "\"screens\""), expected) << app.err;
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, JSONArgumentsThatAreNotJSONAreToldByLineColumnAndReason) {
  const fs::path folder = testFolder("zendry-backend-json-errors");
  const std::string tab = "Unescaped control character U+0009 in a string.";
  struct Case {
    const char* line;
    std::string message;
  };
  // Each place is line:column within the JSON argument, counted from 1. In {"a":"a<tab>b"} the tab
  // is the 8th character, in {"a": } the "}" is the 7th, in [1,] the "]" is the 4th, and {"aps":
  // ends before the 8th.
  const Case cases[] = {
      {"backend set /x {\"a\":\"a\tb\"}", "1:8: not JSON: " + tab},
      {"backend update /x {\"a\": }", "1:7: not JSON: Invalid value."},
      {"backend call sum {\"a\":\"a\tb\"}", "1:8: not JSON: " + tab},
      {"backend call sum [1,]", "1:4: not JSON: Invalid value."},
      {"push receive {\"a\":\"a\tb\"}", "1:8: not JSON: " + tab},
      {"push receive {\"aps\":", "1:8: not JSON: Invalid value."},
      // JSON of another kind than the command takes.
      {"push receive \"x\"", "push receive needs a JSON object, not a string"},
      {"push receive [1, 2]", "push receive needs a JSON object, not an array"},
      // An array would be kept as an object keyed by index.
      {"backend update /x  [1]", "backend update takes an object of paths to values, not an array"},
      {"backend update /y \"s\"", "backend update takes an object of paths to values, not a string"},
  };
  for (const Case& c : cases) {
    AppRun app = AppRun::run(folder, AppRun::fixture("backend"), std::string(c.line) + "\n");
    // A JSON error stops the script with status 1.
    EXPECT_EQ(app.status, 1) << c.line;
    // The command is told as typed, so that the place points into it; a
    // tab in it is shown escaped, and the place points at its escape.
    std::string typed = c.line;
    // Each tab becomes the two characters backslash and t, and the search resumes at that
    // backslash, which is no tab, so the next find moves on to the next tab; "a<tab>b" becomes
    // "a\tb" written out.
    for (size_t tab = typed.find('\t'); tab != std::string::npos; tab = typed.find('\t', tab))
      typed.replace(tab, 1, "\\t");
    EXPECT_NE(app.err.find("line 1: " + typed + ": " + c.message + "\n"), std::string::npos) << c.line << "\n"
                                                                                             << app.err;
    // The message gives only the place, never a byte offset.
    EXPECT_EQ(app.err.find("offset"), std::string::npos) << app.err;
  }
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, TheDumpShowsTheQueriesTheStoreRanNewestLast) {
  const fs::path folder = testFolder("zendry-backend-queries");
  // The set stores a and b and the get reads them back; then two watches with different queries
  // run on the same path.
  AppRun app = AppRun::run(folder, AppRun::fixture("backend"),
                           "backend set /items {\"a\": {\"n\": 1}, \"b\": {\"n\": 2}}\n"
                           "backend get /items\n"
                           "backend watch /items orderBy=n startAt=2 limitToFirst=3\n"
                           "backend watch /items orderBy=$key equalTo=b\n"
                           "dump --json\n");
  EXPECT_EQ(app.status, 0) << app.err;
  Ref<NSDictionary> backend;
  for (auto& dump : app.dumps())
    if (dump->objectForKey("screens")) backend = backendSection(*dump);
  ASSERT_TRUE(backend);
  // Each query the store ran is one entry: the get's comes first, with an empty query text and
  // ordered by $key, and then each watch in the order it was run.
  auto queries = cast<NSArray>(backend->objectForKey("recentQueries"));
  ASSERT_TRUE(queries);
  // Each entry as "key=value" pairs in the dump's order.
  std::vector<std::string> shown;
  for (const auto& entry : *queries) {
    std::string line;
    // Joins each entry's fields as "key=value" with spaces between them, in the order entries()
    // yields them.
    for (const auto& field : cast<NSDictionary>(entry)->entries())
      line += (line.empty() ? "" : " ") + field.key->description() + "=" + field.value->description();
    shown.push_back(line);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "path=/items query= orderBy=$key",
                       "path=/items query=orderBy=n startAt=2 limitToFirst=3 orderBy=n startAt=2 limitToFirst=3",
                       "path=/items query=orderBy=$key equalTo=\"b\" orderBy=$key equalTo=b"}));
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, BadUseIsRefusedWithAReason) {
  const fs::path folder = testFolder("zendry-backend-bad");
  fs::create_directories(folder);
  // A regular file beside the folder, so that --backend-dir can be given a file, and also a path
  // inside that file.
  const fs::path file = folder.string() + "-file";
  std::ofstream(file) << "not a folder\n";
  struct Case {
    const char* script;
    std::vector<std::string> arguments;
    int status;
    const char* reason;
    // Cases use the "backend" fixture unless they name another one.
    const char* app = "backend";
  };
  // Status 1 is for a script command that fails and 2 for a command-line option refused before the
  // launch; every status-2 case must also point to --help.
  const Case cases[] = {
      {"backend set /a {not json}\n", {}, 1, "not JSON"},
      {"backend set /a.b 1\n", {}, 1, "must not hold '.'"},
      {"backend update /a {\"x\": 1, \"x/y\": 2}\n", {}, 1, "overlap"},
      {"backend frobnicate\n", {}, 1, "unknown backend command"},
      {"", {"--backend", "cloud"}, 2, "takes embedded or hosted"},
      {"", {"--backend-dir"}, 2, "needs a value"},
      // Refused before the launch, as a bad --data-dir is.
      {"", {"--backend-dir", file.string()}, 2, "--backend-dir"},
      {"", {"--backend-dir", (file / "projects").string()}, 2, "is not a folder"},
      // A folder that cannot be made, as --data-dir refuses it.
      {"", {"--backend-dir", "/proc/x"}, 2, "--backend-dir '/proc/x': cannot make the folder"},
      {"", {"--backend-config", (folder / "missing.json").string()}, 2, "missing.json' given to --backend-config: "},
      {"", {"--backend-config", folder.string()}, 2, "it is a folder"},
      // The hosted service for an app that has no backend would go unused.
      {"", {"--backend", "hosted"}, 2, "--backend hosted: the application has no backend project", "launch"},
  };
  for (const auto& c : cases) {
    AppRun app = AppRun::run(folder, AppRun::fixture(c.app), c.script,
                             {.dataDirectory = std::nullopt, .arguments = c.arguments});
    EXPECT_EQ(app.status, c.status) << c.script << app.err;
    EXPECT_NE(app.err.find(c.reason), std::string::npos) << app.err;
    if (c.status == 2) { EXPECT_NE(app.err.find("(see --help)"), std::string::npos) << app.err; }
  }
  // Without a backend configuration every command of the backend says so.
  for (const char* script : {"backend get /\n", "auth reset 1 2\n", "push receive {}\n"}) {
    AppRun plain = AppRun::run(folder, AppRun::fixture("launch"), script);
    EXPECT_EQ(plain.status, 1) << script;
    EXPECT_NE(plain.err.find("no backend configuration"), std::string::npos) << plain.err;
  }
  fs::remove(file);
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, HelpListsTheBackendsCommandsInEveryApp) {
  const fs::path folder = testFolder("zendry-backend-help");
  // --help prints the options in a run of its own; each fixture's `help` command then runs
  // separately.
  const AppRun options =
      AppRun::run(folder, AppRun::fixture("launch"), "", {.dataDirectory = std::nullopt, .arguments = {"--help"}});
  EXPECT_EQ(options.status, 0) << options.err;
  for (const char* app : {"launch", "backend"}) {
    SCOPED_TRACE(app);
    const AppRun script = AppRun::run(folder, AppRun::fixture(app), "help\n");
    EXPECT_EQ(script.status, 0) << script.err;
    // Every line must appear both in the --help text and in each app's help, whether or not the
    // app has a backend.
    for (const char* line : {"  backend get PATH", "  backend call NAME", "  auth reset CODE PASSWORD",
                             "  push receive JSON", "  push open N", "  push wait N"}) {
      EXPECT_NE(options.out.find(line), std::string::npos) << line;
      EXPECT_NE(script.out.find(line), std::string::npos) << line << "\n" << script.out;
    }
  }
  fs::remove_all(folder);
}

/// Writes the fixture app `fixture` into `bundle`, its backend options
/// replaced by the property list `options`.
void writeAppWithOptions(const std::string& fixture, const fs::path& bundle, const std::string& options) {
  // Copies only app.json, replacing the string value of its "firebaseConfigData" member, from its
  // opening quote up to the next '"', with `options` in Base64. Base64 holds no quote, so the JSON
  // stays well formed. The fixture's own value must hold no escaped quote.
  std::ifstream in(AppRun::fixture(fixture) / "VXApplication.bundle" / "app.json");
  const std::string description{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string member = "\"firebaseConfigData\": \"";
  const size_t start = description.find(member);
  // This ASSERT returns from this function only; the test goes on with the bundle unwritten.
  ASSERT_NE(start, std::string::npos) << fixture;
  const size_t end = description.find('"', start + member.size());
  fs::create_directories(bundle / "VXApplication.bundle");
  std::ofstream(bundle / "VXApplication.bundle" / "app.json")
      << description.substr(0, start + member.size()) << Base64::encode(options) << description.substr(end);
}

TEST(BackendEndToEnd, AConfigurationTextHoldingANulIsRefusedByItsKeyAndTheAppRunsWithoutABackend) {
  const fs::path folder = testFolder("zendry-backend-nul");
  fs::remove_all(folder);
  // Cut at the NUL, the binary list would name the project "backend".
  const std::string nul("backend\0demo", 12);
  struct Case {
    const char* name;
    std::string list;
    const char* key;
  };
  // The 12-byte `nul` keeps the NUL and "demo". It is placed in the project id of an XML list and
  // of a binary list, and in the API key of a binary list whose project id is plain.
  const Case cases[] = {
      {"xml", PropertyListBytes::xml({{"PROJECT_ID", nul}}), "PROJECT_ID"},
      {"binary", PropertyListBytes::binary({{"PROJECT_ID", nul}}), "PROJECT_ID"},
      {"binary-key", PropertyListBytes::binary({{"PROJECT_ID", "backend-demo"}, {"API_KEY", nul}}), "API_KEY"},
  };
  for (const Case& c : cases) {
    const fs::path bundle = folder / c.name / "bundle";
    writeAppWithOptions("backend", bundle, c.list);
    // The dump shows the app running without a backend; the backend get after it then fails with
    // status 1.
    AppRun app = AppRun::run(folder / c.name / "run", bundle, "dump --json\nbackend get /\n");
    EXPECT_EQ(app.signal, 0) << c.name << app.err;
    EXPECT_EQ(app.status, 1) << c.name << app.err;  // the backend command fails, after the dump
    EXPECT_EQ(app.dumps().size(), 1u) << c.name << app.err;
    EXPECT_NE(app.err.find(std::string("the options' ") + c.key + " holds a NUL character"), std::string::npos)
        << c.name << app.err;
    // The stop names what is wrong: the configuration, not its absence.
    EXPECT_NE(app.err.find("backend get /: the backend configuration cannot be read"), std::string::npos)
        << c.name << app.err;
    // The raw text with its NUL never reaches the error output.
    EXPECT_EQ(app.err.find(nul), std::string::npos) << c.name;
    // No project folder exists, under either the cut name or the whole one.
    EXPECT_FALSE(fs::exists(folder / c.name / "run" / "data" / "Backend" / "backend")) << c.name;
    EXPECT_FALSE(fs::exists(folder / c.name / "run" / "data" / "Backend" / "backend-demo")) << c.name;
  }
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, TwoDevicesShareOneBackendFolder) {
  const fs::path folder = testFolder("zendry-backend-two");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path backend = folder / "Backend";
  const std::string bundle = AppRun::fixture("backend").string();
  {
    // Long enough for any machine; the watcher is ended once it printed.
    std::ofstream(folder / "watch.txt") << "backend watch /data\nwait 60\n";
    std::ofstream(folder / "write.txt") << "backend set /data {\"from\": \"other device\"}\n";
  }
  // The watching device runs on the real clock, so that its wait is real.
  FILE* watching = nullptr;
  // The watcher runs without --virtual-clock, so its 60-second wait takes real time while the
  // other device writes.
  const pid_t watcher = startApp({"--bundle", bundle, "--data-dir", (folder / "one").string(), "--backend-dir",
                                  backend.string(), "--script", (folder / "watch.txt").string()},
                                 watching);
  ASSERT_GT(watcher, 0);
  ASSERT_TRUE(watching);
  char line[4096];
  // The first line is the watch's first value, "null" for the still empty /data.
  ASSERT_TRUE(fgets(line, sizeof line, watching));
  EXPECT_STREQ(line, "null\n");
  // The writer runs to its end through the shell on the virtual clock, sharing only the backend
  // folder with the watcher.
  const std::string write = std::string(ZENDRY_EXPORT_PATH) + " --virtual-clock --bundle '" + bundle +
                            "' --data-dir '" + (folder / "two").string() + "' --backend-dir '" + backend.string() +
                            "' --script '" + (folder / "write.txt").string() + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(write.c_str()), 0);
  // The watcher's next line is the other process's write, delivered through the shared folder.
  EXPECT_TRUE(fgets(line, sizeof line, watching));
  EXPECT_STREQ(line, "{\"from\":\"other device\"}\n");
  // SIGTERM ends the watcher before its wait runs out.
  kill(watcher, SIGTERM);
  fclose(watching);
  int status = 0;
  waitpid(watcher, &status, 0);
  fs::remove_all(folder);
}

namespace {

// Builds ten members: n and f1 to f9, each field holding "r<n>-<f>"; for n = 3 the last member is
// "f9": "r3-9", which the checks below read back.
std::string recordJSON(int n) {
  std::string json = "{\"n\": " + std::to_string(n);
  for (int f = 1; f < 10; ++f)
    json += ", \"f" + std::to_string(f) + "\": \"r" + std::to_string(n) + "-" + std::to_string(f) + "\"";
  return json + "}";
}

}  // namespace

TEST(BackendEndToEnd, AcknowledgedSetsSurviveAKill) {
  const fs::path folder = testFolder("zendry-backend-kill");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string bundle = AppRun::fixture("backend").string();
  const fs::path data = folder / "data", backend = folder / "Backend", script = folder / "script.txt";
  // A fixed seed gives the same kill points on every test run.
  std::mt19937 random(20261214);
  std::set<int> acknowledged;
  int next = 0;
  constexpr int Records = 2000;
  // At most 50 launches; the loop ends early once all 2000 records are acknowledged.
  for (int run = 0; run < 50 && next < Records; ++run) {
    {
      std::ofstream out(script);
      // Each script starts at the first record not yet acknowledged.
      for (int n = next; n < Records; ++n) out << "backend set /records/r" << n << " " << recordJSON(n) << "\n";
    }
    FILE* out = nullptr;
    const pid_t child = startApp({"--virtual-clock", "--bundle", bundle, "--data-dir", data.string(), "--backend-dir",
                                  backend.string(), "--script", script.string()},
                                 out);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(out);
    // Kills the app after 1 to 80 acknowledgements.
    const int killAfter = 1 + static_cast<int>(random() % 80);
    char line[256];
    int oks = 0;
    // Each set answers "ok" in script order, so the k-th "ok" of this launch, counted from 0,
    // acknowledges record next + k.
    while (oks < killAfter && fgets(line, sizeof line, out))
      if (std::string(line) == "ok\n") acknowledged.insert(next + oks++);
    kill(child, SIGKILL);
    // Answers that were already in the pipe when the kill landed still count, since the app
    // printed them.
    while (fgets(line, sizeof line, out))
      if (std::string(line) == "ok\n") acknowledged.insert(next + oks++);
    fclose(out);
    int status = 0;
    waitpid(child, &status, 0);
    next += oks;  // the next run resumes after the last "ok"
  }
  ASSERT_FALSE(acknowledged.empty());
  AppRun app = AppRun::run(folder / "read", AppRun::fixture("backend"), "backend get /records\n",
                           {.dataDirectory = data, .arguments = {"--backend-dir", backend.string()}});
  ASSERT_EQ(app.status, 0) << app.err;
  auto records = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(app.out));
  ASSERT_TRUE(records) << app.out;
  // Every acknowledged record must be in the store.
  for (int n : acknowledged) {
    auto record = cast<NSDictionary>(records->objectForKey("r" + std::to_string(n)));
    ASSERT_TRUE(record) << "acknowledged r" << n << " is missing";
  }
  // Every record there, acknowledged or not, is whole.
  for (const auto& entry : *records) {
    auto record = cast<NSDictionary>(entry.value);
    ASSERT_TRUE(record);
    const int n = static_cast<int>(cast<NSNumber>(record->objectForKey("n"))->integerValue());
    // Ten members, as recordJSON builds them; a record written but not acknowledged may be present
    // as well, but never partly.
    EXPECT_EQ(record->count(), 10u) << *entry.keyText;
    EXPECT_EQ(*entry.keyText, "r" + std::to_string(n));
    auto field = cast<NSString>(record->objectForKey("f9"));
    ASSERT_TRUE(field) << *entry.keyText;
    EXPECT_EQ(field->UTF8String(), "r" + std::to_string(n) + "-9");
  }
  // SQLite's integrity check prints "ok" for a sound database, and 2>&1 turns any error into an
  // answer that fails the compare.
  FILE* check =
      popen(("sqlite3 '" + (backend / "backend-demo" / "backend.sqlite").string() + "' 'PRAGMA integrity_check' 2>&1")
                .c_str(),
            "r");
  ASSERT_TRUE(check);
  char answer[256] = {};
  ASSERT_TRUE(fgets(answer, sizeof answer, check));
  pclose(check);
  EXPECT_STREQ(answer, "ok\n");
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, TheLogStaysSmallWhateverTheNumberOfLaunches) {
  // Launches each write 200 KB, one in two ending with its script, the
  // others killed once their write is acknowledged. A launch that ends
  // leaves an empty log; one killed leaves its own writes at most, which
  // the next launch takes into the file.
  const fs::path folder = testFolder("zendry-backend-log");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string bundle = AppRun::fixture("backend").string();
  const fs::path data = folder / "data", backend = folder / "Backend", script = folder / "script.txt";
  // The write-ahead log beside the store's database.
  const fs::path log = backend / "backend-demo" / "backend.sqlite-wal";
  constexpr int Launches = 8;
  constexpr uintmax_t ValueBytes = 200 * 1024;
  // A log that does not exist counts as empty.
  auto logSize = [&] { return fs::exists(log) ? fs::file_size(log) : 0; };
  for (int launch = 0; launch < Launches; ++launch) {
    // Each launch writes its own key, b0 to b7, each holding 200 KiB of 'x'.
    std::ofstream(script) << "backend set /blobs/b" << launch << " {\"v\": \"" << std::string(ValueBytes, 'x')
                          << "\"}\n";
    const std::vector<std::string> arguments{"--virtual-clock", "--bundle",    bundle,
                                             "--data-dir",      data.string(), "--backend-dir",
                                             backend.string(),  "--script",    script.string()};
    FILE* out = nullptr;
    const pid_t child = startApp(arguments, out);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(out);
    char line[256];
    // The "ok" shows the write was acknowledged before any kill.
    ASSERT_TRUE(fgets(line, sizeof line, out)) << "launch " << launch;
    EXPECT_STREQ(line, "ok\n") << "launch " << launch;
    // Odd launches are killed; even launches end with their script.
    const bool killed = launch % 2 == 1;
    if (killed) kill(child, SIGKILL);
    // Reading to end of file waits until the app has finished or died.
    while (fgets(line, sizeof line, out)) {}
    fclose(out);
    int status = 0;
    waitpid(child, &status, 0);
    if (killed) {
      // For example, after launch 3: launch 2 ended with an empty log, so at most b3's 200 KiB
      // remain, under the 400 KiB bound.
      EXPECT_LT(logSize(), 2 * ValueBytes) << "after the killed launch " << launch;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "launch " << launch;
      // A launch that ends leaves a log of zero bytes, or no log at all.
      EXPECT_EQ(logSize(), 0u) << "after launch " << launch;
    }
  }
  AppRun app = AppRun::run(folder / "read", AppRun::fixture("backend"), "backend get /blobs\n",
                           {.dataDirectory = data, .arguments = {"--backend-dir", backend.string()}});
  ASSERT_EQ(app.status, 0) << app.err;
  auto blobs = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(app.out));
  ASSERT_TRUE(blobs);
  // All eight blobs are there, including those of the killed launches.
  EXPECT_EQ(blobs->count(), static_cast<size_t>(Launches));
  fs::remove_all(folder);
}

TEST(BackendEndToEnd, StorageLsListsTheStoredObjectsAndDeadUploadsAreRemoved) {
  const fs::path folder = testFolder("zendry-backend-storage");
  const fs::path backend = testFolder("zendry-backend-storage-store");
  fs::remove_all(backend);
  // Both runs share this backend folder, so the second run finds what the first one made.
  const AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};
  // The first run opens the bucket, which makes its folder and its table.
  AppRun first = AppRun::run(folder, AppRun::fixture("backend-storage"), "backend storage ls\n", options);
  ASSERT_EQ(first.status, 0) << first.err;
  // Nothing is stored yet, so the listing is empty.
  EXPECT_EQ(first.out, "");

  // Objects as a put leaves them (file, then row), and an upload a killed
  // process left half done.
  const fs::path storage = backend / "backend-demo" / "storage";
  fs::create_directories(storage / "backend-demo-files" / "BackendImage" / "m1" / "r1");
  std::ofstream(storage / "backend-demo-files" / "BackendImage" / "m1" / "r1" / "v1.jpg") << "jpeg";
  std::ofstream(storage / "backend-demo-files" / "notes.txt") << "notes!";
  // A leftover upload file, which the next run must remove.
  std::ofstream(storage / ".uploads" / "2147483646-1-1") << "half";
  // The C++ \\\" reaches the shell as \", which inside the shell's double quotes leaves a plain
  // quote for SQL, so the metadata column holds {"userId":"u1"}. The sizes match the files: 4
  // bytes for "jpeg" and 6 for "notes!".
  const std::string insert =
      "INSERT INTO storageobjects VALUES ('backend-demo-files', 'BackendImage/m1/r1/v1.jpg', 4, 'image/jpeg', "
      "'{\\\"userId\\\":\\\"u1\\\"}', 0), ('backend-demo-files', 'notes.txt', 6, 'text/plain', '{}', 0)";
  ASSERT_EQ(
      std::system(
          ("sqlite3 '" + (backend / "backend-demo" / "backend.sqlite").string() + "' \"" + insert + "\"").c_str()),
      0);

  AppRun listed =
      AppRun::run(folder, AppRun::fixture("backend-storage"),
                  "backend storage ls\nbackend storage ls BackendImage/\nbackend storage ls zzz\n", options);
  EXPECT_EQ(listed.status, 0) << listed.err;
  // Each row holds name, size, type and metadata, separated by tabs: the full listing shows both
  // objects, the BackendImage/ prefix shows its one object, and zzz shows nothing.
  EXPECT_EQ(listed.out,
            "BackendImage/m1/r1/v1.jpg\t4\timage/jpeg\t{\"userId\":\"u1\"}\n"
            "notes.txt\t6\ttext/plain\t{}\n"
            "BackendImage/m1/r1/v1.jpg\t4\timage/jpeg\t{\"userId\":\"u1\"}\n");
  // Running the store removed the leftover upload.
  EXPECT_FALSE(fs::exists(storage / ".uploads" / "2147483646-1-1"));

  // `rm` is not a storage command and gets the usage line; the "backend" fixture names no bucket.
  const struct {
    const char* fixture;
    const char* script;
    const char* err;
  } failures[] = {
      {"backend-storage", "backend storage rm notes.txt\n", "usage: backend storage ls [PREFIX]"},
      {"backend", "backend storage ls\n", "the backend storage cannot be used"},  // no bucket in its options
  };
  for (const auto& f : failures) {
    AppRun failed = AppRun::run(folder, AppRun::fixture(f.fixture), f.script, options);
    EXPECT_EQ(failed.status, 1) << f.script;
    EXPECT_NE(failed.err.find(f.err), std::string::npos) << failed.err;
  }
  fs::remove_all(folder);
  fs::remove_all(backend);
}

TEST(BackendEndToEnd, ABucketNameThatCannotBeAFolderLeavesTheProjectWithoutStorageAndSaysWhy) {
  const fs::path folder = testFolder("zendry-backend-bad-bucket");
  // Every refusal shares this prefix and ends with the rule the name breaks.
  const std::string unusable =
      "backend storage ls: the backend storage cannot be used: the project backend-demo names no storage bucket that "
      "can be used: ";
  // A 300-byte name, a slash inside the name and a leading dot each give a bucket name that cannot
  // be a folder.
  const struct {
    std::string bucket;
    std::string rule;
  } cases[] = {
      {std::string(300, 'b'), "its name is longer than a folder's (300 bytes, 255 at most)"},
      {"photos/2026", "its name 'photos/2026' holds a \"/\""},
      {".uploads", "its name '.uploads' starts with \".\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    // Each case starts from an empty folder.
    fs::remove_all(folder);
    // Only the bucket differs between cases; the other keys make up a complete backend option
    // list.
    writeAppWithOptions("backend-storage", folder / "bundle",
                        PropertyListBytes::xml({{"PROJECT_ID", "backend-demo"},
                                                {"DATABASE_URL", "https://backend-demo.example.com"},
                                                {"STORAGE_BUCKET", c.bucket},
                                                {"API_KEY", "demo-key"}}));
    // The failed ls ends the run with status 1 and no signal.
    AppRun app =
        AppRun::run(folder / "run", folder / "bundle", "backend storage ls\nquit\n",
                    {.dataDirectory = std::nullopt, .arguments = {"--backend-dir", (folder / "backend").string()}});
    EXPECT_EQ(app.signal, 0) << app.err;
    EXPECT_EQ(app.status, 1) << app.err;  // the command failed; the run ends as any failed script does
    EXPECT_NE(app.err.find(unusable + c.rule + "\n"), std::string::npos) << app.err;
  }
  fs::remove_all(folder);
}

}  // namespace BackendEndToEndTests
