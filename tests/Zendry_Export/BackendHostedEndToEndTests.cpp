// The fixture apps run hosted: the app with `--backend hosted
// --backend-config` naming a loopback server of the hosted interfaces
// (tests/HostedLoopbackServer.h), served from this process over a backend
// folder of its own, gives what it gives on the embedded backend.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/PlatformFirebaseRegistration.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/HostedLoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendHostedEndToEndTests {

namespace fs = std::filesystem;

namespace {

using Journey::Shown;
using Journey::Step;

// The alert message the records app shows when a request finds no server; the stopped-server test
// expects it verbatim inside the second dump's alerts.
constexpr const char* offlineText = "It appears you are offline. Please check your internet connection and try again.";

// Answers the string under key, or "" when the key is absent or holds something other than a
// string, so a missing text compares as empty.
std::string textIn(const NSDictionary& dictionary, const char* key) {
  auto text = cast<NSString>(dictionary.objectForKey(key));
  return text ? text->UTF8String() : "";
}

// The dump's "backend" section, or null when it is absent or is not a dictionary.
Ref<NSDictionary> backendOf(const NSDictionary& dump) { return cast<NSDictionary>(dump.objectForKey("backend")); }

/// "backend.connected" of a dump: "true", "false", or "(none)".
std::string connectedOf(const NSDictionary& dump) {
  auto backend = backendOf(dump);
  // Three outcomes, so that a dump with no connected flag is told apart from one that says false.
  auto connected = backend ? cast<NSNumber>(backend->objectForKey("connected")) : nullptr;
  return connected ? (connected->boolValue() ? "true" : "false") : "(none)";
}

/// The records list's rows as "name score", top to bottom.
void collectRows(const Ref<NSDictionary>& view, std::vector<std::string>& rows) {
  // A subview that is not a dictionary casts to null and ends that branch of the walk.
  if (!view) return;
  const std::string name = textIn(*view, "displayName");
  // A "Row name" view opens a new row, and the "Row score" after it is appended to that row: name
  // "alps" then score "3" gives "alps 3". A score seen before any name is dropped.
  if (name == "Row name") rows.push_back(textIn(*view, "text"));
  if (name == "Row score" && !rows.empty()) rows.back() += " " + textIn(*view, "text");
  // Depth-first, in subview order, so rows come out in the order the view tree lists them.
  if (auto subviews = cast<NSArray>(view->objectForKey("subviews")))
    for (const id& subview : *subviews) collectRows(cast<NSDictionary>(subview), rows);
}

/// What a user sees of a dump of the records app: its rows, its alerts
/// and its detail text.
std::string visibleState(const NSDictionary& dump) {
  // Builds one comparable line, for example "rows: [alps 3] [gamma 6] alerts: [message] detail:
  // (none)". When two runs give the same line, they showed the same rows, alerts and detail.
  std::vector<std::string> rows;
  collectRows(cast<NSDictionary>(dump.objectForKey("views")), rows);
  std::string shown = "rows:";
  for (const auto& row : rows) shown += " [" + row + "]";
  shown += " alerts:";
  if (auto alerts = cast<NSArray>(dump.objectForKey("alerts")))
    for (const id& alert : *alerts) shown += " [" + textIn(*cast<NSDictionary>(alert), "message") + "]";
  return shown + " detail: " + Dump::textOf(dump, "Detail");
}

/// A settings file that points every hosted service at `base`.
void writeHostedSettings(const fs::path& file, const std::string& base) {
  // Writes a single JSON object with the database, identity, secureToken, storage and functions
  // endpoints all set to base. Base is inserted unescaped, so it must be a plain URL.
  std::ofstream(file) << R"({"endpoints": {"database": ")" << base << R"(", "identity": ")" << base
                      << R"(", "secureToken": ")" << base << R"(", "storage": ")" << base << R"(", "functions": ")"
                      << base << R"("}})";
}

/// A loopback server of the hosted interfaces for one fixture's project,
/// and the settings file that points the app at it.
class HostedProject {
 public:
  // Built-in functions are registered before any server runs them. The folder is wiped and
  // recreated, so each project starts with no records, settings or data left from an earlier run.
  HostedProject(const fs::path& folder, std::string projectId) : folder_(folder), projectId_(std::move(projectId)) {
    registerPlatformFirebase();  // the built-in functions the server runs
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }

  // With port 0 the server picks its own port. Passing the old port restarts it at the same
  // address, so the settings file already written stays valid.
  bool start(int port = 0) {
    HostedLoopbackServer::Options options;
    options.apiKey = "demo-key";  // the fixtures' API_KEY
    options.port = port;
    std::string error;
    // On failure the error is added as a test failure, and false is returned so that callers can
    // use ASSERT_TRUE.
    if (!server.start((folder_ / "server").string(), projectId_, &error, options)) {
      ADD_FAILURE() << error;
      return false;
    }
    // Written only after start, because the base URL is known only once the server is listening.
    writeHostedSettings(folder_ / "hosted.json", server.baseURL());
    return true;
  }

  /// Runs the fixture hosted, serving it meanwhile.
  AppRun run(const std::string& run, const std::string& fixture, const std::string& script,
             AppRunOptions options = {}) {
    // The hosted backend arguments are appended after any arguments the caller gave, and point at
    // the settings file that start wrote.
    options.arguments.insert(options.arguments.end(),
                             {"--backend", "hosted", "--backend-config", (folder_ / "hosted.json").string()});
    // The data folder defaults to one inside the project folder unless the caller chose another.
    if (!options.dataDirectory) options.dataDirectory = folder_ / "data";
    // The server is served from this process, so while the app runs, the waiting loop must pump
    // the server. Otherwise the app's requests would never be answered.
    options.pump = [this](const std::function<bool()>& until) { server.pumpUntil(until, 60); };
    // Each run gets its own subfolder of the project folder, named by run.
    return AppRun::run(folder_ / run, AppRun::fixture(fixture), script, options);
  }

  // Public, so that tests can read its recorded requests, write its database, and stop or restart
  // it.
  HostedLoopbackServer server;

 private:
  // Holds the server's files, hosted.json, the default data folder and each run's folder.
  fs::path folder_;
  std::string projectId_;
};

/// The host commands that store five items as records.
std::string storeItems() {
  // The five items get ids r1 to r5 in this order, with createdAt and updatedAt set to their
  // index. For example, {"alps", 3} is index 4, so it is stored as r5 with createdAt 4.
  const std::vector<std::pair<std::string, int>> items = {
      {"alpha", 1}, {"beta", 7}, {"Alpine", 9}, {"gamma", 6}, {"alps", 3}};
  std::string script;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string id = "r" + std::to_string(i + 1);
    script += "backend set /data/VXBackendModel_ITEM/" + id + " {\"id\": \"" + id +
              "\", \"class\": \"VXBackendModel_ITEM\", \"name\": \"" + items[i].first +
              "\", \"VXVariable_ITEMSCORE\": " + std::to_string(items[i].second) +
              ", \"createdAt\": " + std::to_string(i) + ", \"updatedAt\": " + std::to_string(i) + "}\n";
  }
  return script;
}

// The same script is run on the embedded backend and on the hosted one, and the two runs are
// compared dump by dump.
TEST(BackendHostedEndToEnd, TheRecordsAppShowsTheSameHostedAsEmbedded) {
  const fs::path folder = testFolder("zendry-hosted-records");
  // Listing with a filter, a limit, an update, a create, the detail's read
  // and delete, and an id that names no record.
  const std::string script = storeItems() +
                             "dump --json\n"
                             "type Filter al\n"
                             "tap Load\n"
                             "wait 1\n"
                             "dump --json\n"
                             "tap Top\n"
                             "wait 1\n"
                             "dump --json\n"
                             "type Id r5\n"
                             "type Score 8\n"
                             "tap Update\n"
                             "wait 1\n"
                             "key Filter clear\n"
                             "type Name delta\n"
                             "type Score 4\n"
                             "tap Create\n"
                             "wait 5\n"
                             "tap Load\n"
                             "wait 1\n"
                             "dump --json\n"
                             "tap Open\n"
                             "type Record r5\n"
                             "tap Show\n"
                             "wait 1\n"
                             "dump --json\n"
                             "tap Delete\n"
                             "wait 1\n"
                             "tap Show\n"
                             "wait 1\n"
                             "dump --json\n"
                             "alert OK\n"
                             "key Record clear\n"
                             "type Record a/b\n"
                             "tap Show\n"
                             "wait 1\n"
                             "dump --json\n";
  // The embedded run finishes before the hosted project is even created, so the two runs share no
  // folder or server.
  AppRun embedded = AppRun::run(folder / "embedded", AppRun::fixture("backend-records"), script);
  HostedProject project(folder / "hosted", "backend-records");
  ASSERT_TRUE(project.start());
  AppRun hosted = project.run("run", "backend-records", script);
  ASSERT_EQ(embedded.status, 0) << embedded.err;
  ASSERT_EQ(hosted.status, 0) << hosted.err;
  // The script has seven "dump --json" commands: after storing, after the filtered load, after
  // Top, after the reload, after each of the two Shows, and after the id "a/b".
  const auto embeddedDumps = embedded.dumps(), hostedDumps = hosted.dumps();
  ASSERT_EQ(embeddedDumps.size(), 7U) << embedded.out;
  // The sizes are checked before the loop, because the loop indexes both lists with the same
  // index.
  ASSERT_EQ(hostedDumps.size(), embeddedDumps.size()) << hosted.out << hosted.err;
  for (size_t i = 0; i < embeddedDumps.size(); ++i) {
    SCOPED_TRACE("dump " + std::to_string(i));
    EXPECT_EQ(visibleState(*hostedDumps[i]), visibleState(*embeddedDumps[i]));
    // Each hosted dump must report hosted mode and a live connection; each embedded dump must
    // report embedded mode.
    EXPECT_EQ(textIn(*backendOf(*hostedDumps[i]), "mode"), "hosted");
    EXPECT_EQ(textIn(*backendOf(*embeddedDumps[i]), "mode"), "embedded");
    EXPECT_EQ(connectedOf(*hostedDumps[i]), "true");
  }
  // The journey is not empty: the list and the detail showed records.
  EXPECT_NE(visibleState(*embeddedDumps[1]).find("[alps 3] [Alpine 9]"), std::string::npos);
  // Dump 4 is the detail of record r5, which storeItems stored as "alps".
  EXPECT_NE(visibleState(*embeddedDumps[4]).find("detail: alps"), std::string::npos);
  // The data went through the server: the records live in its project.
  bool listed = false;
  // Scans every request the server recorded for a GET of the items collection. Such a request
  // shows that the hosted run really listed records through the server.
  for (const auto& request : project.server.requests())
    listed = listed || (request.method == "GET" && request.path == "/data/VXBackendModel_ITEM.json");
  EXPECT_TRUE(listed);
  fs::remove_all(folder);
}

/// A view's text, or with the view "user" the signed-in user's e-mail
/// ("nobody" when no user is signed in).
std::optional<std::string> usersField(const NSDictionary& dump, const std::string& view, const char* key) {
  // The pseudo-view "user" is read from the dump's backend.user section instead of from a view.
  if (view == "user") {
    auto backend = backendOf(dump);
    auto user = backend ? cast<NSDictionary>(backend->objectForKey("user")) : nullptr;
    // With no signed-in user, every key answers "nobody".
    return user ? textIn(*user, key) : "nobody";
  }
  auto found = Dump::view(dump, view);
  auto text = found ? cast<NSString>(found->objectForKey(key)) : nullptr;
  // Answers nullopt, not "", when the view is missing or its key does not hold a string.
  if (!text) return std::nullopt;
  return text->UTF8String();
}

std::string submit(const std::string& button, const std::string& email, const std::string& password) {
  // Both fields are cleared before typing, so each step's e-mail and password replace the previous
  // ones instead of adding to them.
  return "key Email clear\ntype Email " + email + "\nkey Password clear\ntype Password " + password + "\ntap " +
         button + "\nwait 1";
}

TEST(BackendHostedEndToEnd, TheUsersAppRegistersLogsInAndOutHosted) {
  const fs::path folder = testFolder("zendry-hosted-users");
  HostedProject project(folder, "backend-users");
  ASSERT_TRUE(project.start());
  // The project names its user model, as the app's own project does.
  bool named = false;
  // The user model path is written straight into the server's database before the app starts. The
  // callback only sets named.
  project.server.database()->set(*DatabasePath::parse(AuthAccounts::UserModelPath),
                                 DatabaseValue::string("VXBackendModel_USER"), [&](DatabaseResult) { named = true; });
  // The write completes only while the server is pumped, so the test pumps until the callback has
  // run.
  ASSERT_TRUE(project.server.pumpUntil([&] { return named; }));
  const auto result = [](const char* text) { return Shown{"Result", "text", text}; };
  const auto user = [](const char* email) { return Shown{"user", "email", email}; };
  // The second Register reuses the fields the first one left filled in, so it meets the same
  // e-mail and expects "When Email Exists".
  const std::vector<Step> steps = {
      {"", {user("nobody")}},
      {submit("Register", "ada@example.com", "secret1"), {result("On Success"), user("ada@example.com")}},
      {"tap Register\nwait 1", {result("When Email Exists")}},
      {"tap Logout\nwait 1", {result("On Success"), user("nobody")}},
      {submit("Login", "ada@example.com", "wrong-one"),
       {result("When Wrong Password"), {"Error", "text", "The password is invalid."}, user("nobody")}},
      {submit("Login", "ada@example.com", "secret1"), {result("On Success"), user("ada@example.com")}},
      {"tap Logout\nwait 1", {result("On Success"), user("nobody")}},
  };
  AppRun app = project.run("run", "backend-users", Journey::script(steps));
  Journey::check(app, steps, usersField);
  // The account is the server's, reached through the identity interface.
  std::vector<std::string> identity;
  // Collects the identity-interface paths in the order they were requested. The expected list has
  // two sign-ups (a success, then the existing e-mail) and two sign-ins (the wrong password, then
  // the right one); the logouts add no identity request.
  for (const auto& request : project.server.requests())
    if (request.path.starts_with("/v1/accounts:")) identity.push_back(request.path);
  EXPECT_EQ(identity, (std::vector<std::string>{"/v1/accounts:signUp", "/v1/accounts:signUp",
                                                "/v1/accounts:signInWithPassword", "/v1/accounts:signInWithPassword"}));
  fs::remove_all(folder);
}

/// A loopback port that takes connections (the system's backlog does) and
/// never answers on them.
class MuteServer {
 public:
  MuteServer() {
    // The socket binds to loopback port 0, so the system picks the port. Listening lets the
    // backlog complete connections that are never accepted or answered.
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // If any step fails, port stays 0, which the test asserts against.
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 64) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    // getsockname wrote the chosen port into address, in network byte order.
    port = ntohs(address.sin_port);
  }
  ~MuteServer() {
    if (socket_ >= 0) ::close(socket_);
  }
  // Copying is deleted, so exactly one object closes the socket.
  MuteServer(const MuteServer&) = delete;
  MuteServer& operator=(const MuteServer&) = delete;

  int port = 0;

 private:
  int socket_ = -1;
};

TEST(BackendHostedEndToEnd, AServerThatNeverAnswersHoldsNoCommandForItsTimeOut) {
  const fs::path folder = testFolder("zendry-hosted-mute");
  // A fresh folder is needed, because the settings file is written into it before the run.
  fs::remove_all(folder);
  fs::create_directories(folder);
  MuteServer server;
  ASSERT_NE(server.port, 0);
  writeHostedSettings(folder / "hosted.json", "http://127.0.0.1:" + std::to_string(server.port));
  // Each request would wait out its own time-out (30 s and more of real
  // time): the launch, the dumps, the call and the end do not.
  AppRun app = AppRun::run(
      folder / "run", AppRun::fixture("backend-functions"), "dump --json\ndump --json\nbackend call echo {}\nquit\n",
      {.dataDirectory = folder / "data",
       .arguments = {"--backend", "hosted", "--backend-config", (folder / "hosted.json").string()}});
  // The run must still end with status 0, even though no request to the mute server was ever
  // answered.
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(app.dumps().size(), 2U) << app.out;
  // The app reports a request still pending after 5 s of real time and moves on to its next
  // command, instead of waiting out the request's own time-out.
  EXPECT_NE(app.err.find("has not finished within 5 s of real time; its answer comes at a later command"),
            std::string::npos)
      << app.err;
  // Requests still pending when the script ends are cancelled and reported.
  EXPECT_NE(app.err.find("still unanswered at the end were cancelled"), std::string::npos) << app.err;
  fs::remove_all(folder);
}

TEST(BackendHostedEndToEnd, CommandsOnTheEmbeddedProjectSayTheBackendIsHosted) {
  const fs::path folder = testFolder("zendry-hosted-storage-ls");
  HostedProject project(folder, "backend-records");
  ASSERT_TRUE(project.start());
  // Each case pairs a command that works only on the embedded project with the refusal it must
  // print.
  struct Case {
    const char* script;
    const char* reason;
  };
  const Case cases[] = {
      {"backend storage ls\n",
       "line 1: backend storage ls: the backend storage is hosted: backend storage ls lists the "
       "embedded project's bucket only"},
      {"backend users\n",
       "line 1: backend users: the backend accounts are hosted: backend users lists the embedded project's accounts "
       "only"},
      {"auth reset 123 secret1\n",
       "line 1: auth reset *** ***: the backend accounts are hosted: auth reset sets passwords of the embedded "
       "project's accounts only"},
  };
  // Each command gets a run of its own on the same hosted project. Every run must end with status
  // 1, and its error must contain the reason.
  for (const Case& c : cases) {
    AppRun app = project.run("run", "backend-records", c.script);
    EXPECT_EQ(app.status, 1);
    EXPECT_NE(app.err.find(c.reason), std::string::npos) << app.err;
  }
  fs::remove_all(folder);
}

TEST(BackendHostedEndToEnd, APushSendReachesTheCallableFunction) {
  const fs::path folder = testFolder("zendry-hosted-push-send");
  HostedProject project(folder, "push-demo");
  ASSERT_TRUE(project.start());
  // The quoted name lets the tap command take a button title that contains a space.
  AppRun app = project.run("run", "backend-push-send", "tap \"Send news\"\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1U) << app.out;
  EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), "Sent");
  std::vector<std::string> calls;
  // Keeps only the requests to the callable function, as "method content-type body". The expected
  // list holds exactly one POST, with its payload wrapped in "data".
  for (const auto& request : project.server.requests())
    if (request.path == "/vxAppPush_requestSendPushNotification")
      calls.push_back(request.method + " " + request.header("Content-Type") + " " + request.body);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "POST application/json {\"data\":{\"title\":\"Hello\",\"body\":\"World\","
                       "\"topic_name\":\"VXApplication_PUSH_news\",\"appUniqueId\":\"VXApplication_PUSH\","
                       "\"liveServer\":true}}"}));
  fs::remove_all(folder);
}

TEST(BackendHostedEndToEnd, AStoppedServerIsOfflineUntilItComesBack) {
  const fs::path folder = testFolder("zendry-hosted-offline");
  HostedProject project(folder, "backend-records");
  ASSERT_TRUE(project.start());
  // The port is saved so that the restart listens at the same address, which the hosted.json
  // written by the first start still names.
  const int port = project.server.port();
  AppRunOptions options;
  options.scriptParts = {
      storeItems() + "tap Load\nwait 1\ndump --json\n",
      // The server is stopped: the request finds no server and answers
      // offline, the rows it listed before stay.
      "tap Load\nwait 1\ndump --json\n",
      // Started again on its port: past the backoff the app is back.
      "alert OK\nwait 40\ntap Load\nwait 1\ndump --json\n",
  };
  // Called before each script part with that part's index. Before part 1 the server is stopped;
  // before any other part it is started again on the saved port.
  options.beforePart = [&](size_t part) {
    if (part == 1) {
      project.server.stop();
    } else {
      EXPECT_TRUE(project.start(port));
    }
  };
  // The script is empty, because scriptParts supplies all of it.
  AppRun app = project.run("run", "backend-records", "", options);
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3U) << app.out << app.err;
  // Four of the five items are listed, in this order; all three dumps are compared against this
  // line.
  const std::string listed = "rows: [alps 3] [gamma 6] [beta 7] [Alpine 9] alerts: detail: (none)";
  EXPECT_EQ(connectedOf(*dumps[0]), "true");
  EXPECT_EQ(visibleState(*dumps[0]), listed);
  // While the server is stopped, the app reports itself disconnected. It keeps the rows listed
  // before, and adds the offline alert.
  EXPECT_EQ(connectedOf(*dumps[1]), "false");
  EXPECT_EQ(visibleState(*dumps[1]),
            std::string("rows: [alps 3] [gamma 6] [beta 7] [Alpine 9] alerts: [") + offlineText + "] detail: (none)");
  // The third part's "wait 40" lets the app get back past its backoff, so the reload reaches the
  // restarted server and shows the same rows as the first dump.
  EXPECT_EQ(connectedOf(*dumps[2]), "true");
  EXPECT_EQ(visibleState(*dumps[2]), listed);
  fs::remove_all(folder);
}

TEST(BackendHostedEndToEnd, BrokenSettingsStopTheLaunchNamingTheFileAndMember) {
  const fs::path folder = testFolder("zendry-hosted-settings");
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Case {
    const char* settings;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"endpoints": {"database": "http://db.example.com"}})", "\"endpoints.database\""},
      {R"({"endpoints": {"identity": 7}})", "\"endpoints.identity\""},
      {R"({"mode": "cloud"})", "\"mode\""},
      {"{not json", "not JSON"},
      // Placed by line and column, as an editor shows them.
      {"{\n  \"mode\": \"hosted\"\n  \"endpoints\": {}\n}", "settings.json:3:3: not JSON: "},
      // A misspelt member would leave its endpoint at the default unnoticed.
      {R"({"mode": "hosted", "identiti": {"database": "https://db.example.com"}})", "\"identiti\": unknown member"},
      {R"({"endpoints": {"identiti": "http://127.0.0.1:9099"}})", "\"endpoints.identiti\": unknown member"},
  };
  // The same settings.json is overwritten for each case, so every error must name this one path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    const fs::path file = folder / "settings.json";
    std::ofstream(file) << c.settings;
    // Only --backend-config is given, with no --backend, so the file alone is judged.
    AppRun app = AppRun::run(folder / "run", AppRun::fixture("backend-records"), "dump --json\n",
                             {.dataDirectory = std::nullopt, .arguments = {"--backend-config", file.string()}});
    // A bad file given to an option, as any bad option value.
    EXPECT_EQ(app.status, 2);
    EXPECT_NE(app.err.find("(see --help)"), std::string::npos) << app.err;
    EXPECT_EQ(app.signal, 0);
    EXPECT_NE(app.err.find(file.string()), std::string::npos) << app.err;
    EXPECT_NE(app.err.find(c.reason), std::string::npos) << app.err;
  }
  // Without --backend the bundle's backend.json decides, and is checked.
  const fs::path bundle = folder / "bundle";
  // The fixture is copied so that its backend.json can be rewritten without touching the shared
  // fixture.
  fs::copy(AppRun::fixture("backend-records"), bundle, fs::copy_options::recursive);
  const fs::path bundled = bundle / "VXApplication.bundle" / "backend.json";
  const struct {
    std::string settings;
    std::string reason;  // after the file's path
  } bundledCases[] = {
      {R"({"mode": "hosted", "endpoints": {"storage": "ftp://files.example.com"}})", ": \"endpoints.storage\""},
      {"{\"mode\": \"hosted\",\n\n\n}", ":4:1: not JSON: Missing a name for object member.\n"},
      // Refused before its reading would nest that deep.
      {std::string(200000, '['), ":1:513: not JSON: JSON text nests deeper than 512 levels\n"},
  };
  for (const auto& c : bundledCases) {
    SCOPED_TRACE(c.settings.substr(0, 40));
    // Truncating makes each case replace the previous content entirely.
    std::ofstream(bundled, std::ios::trunc) << c.settings;
    AppRun app = AppRun::run(folder / "run", bundle, "dump --json\n");
    // A broken bundled file ends the launch with status 1, not the 2 used for a bad option value.
    EXPECT_EQ(app.status, 1) << app.err;
    EXPECT_EQ(app.signal, 0);
    // One file is named: the settings', not the app description's.
    EXPECT_NE(app.err.find(bundled.string() + c.reason), std::string::npos) << app.err;
    // Only the settings file is named; the app description, app.json, must not be mentioned.
    EXPECT_EQ(app.err.find("app.json"), std::string::npos) << app.err;
  }
  // A mode given to the host wins over the file's.
  AppRun embedded = AppRun::run(folder / "run", bundle, "dump --json\n",
                                {.dataDirectory = std::nullopt, .arguments = {"--backend", "embedded"}});
  EXPECT_EQ(embedded.status, 0) << embedded.err;
  fs::remove_all(folder);
}

}  // namespace

}  // namespace BackendHostedEndToEndTests
