// The app run end to end: the built executable, driven by scripts through
// the headless host, on fixture apps and on the sample app it ships with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/OutsideFile.h"
#include "tests/VXFCore/TestSupport.h"
#include "tests/Zendry_Export/AppRun.h"

namespace AppLaunchTests {

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;
using Ids = std::vector<std::string>;

/// A named pipe whose writer writes its text once, from a thread, as a
/// producer or a shell's `<(...)` does: a reader that opens the pipe a
/// second time finds no writer and waits for ever.
class PipeWrittenOnce {
 public:
  PipeWrittenOnce(fs::path path, std::string text) : path_(std::move(path)) {
    // A reader that closes the pipe unread must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    writer_ = std::thread([this, text = std::move(text)] {
      const int pipe = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (pipe < 0) return;
      (void)!::write(pipe, text.data(), text.size());
      ::close(pipe);
    });
  }
  ~PipeWrittenOnce() {
    // A writer still waiting for a reader is let go.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (reader >= 0) ::close(reader);
    fs::remove(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  std::thread writer_;
};

class AppLaunchTest : public ::testing::Test {
 protected:
  AppRun run(const std::optional<fs::path>& bundle, const std::string& script) {
    return AppRun::run(testFolder("zendry-app"), bundle, script);
  }

  /// Runs "dump --json", "tap TARGET", "dump --json": answers the two dumps.
  std::vector<Ref<NSDictionary>> dumpsAroundTap(const std::optional<fs::path>& bundle, const std::string& target) {
    AppRun app = run(bundle, "dump --json\ntap " + target + "\ndump --json\n");
    EXPECT_EQ(app.status, 0) << app.err;
    auto dumps = app.dumps();
    EXPECT_EQ(dumps.size(), 2u) << app.out;
    return dumps;
  }
};

TEST_F(AppLaunchTest, ShowsTheLaunchScreenOfTheAppDescription) {
  AppRun app = run(AppRun::fixture("launch"), "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  EXPECT_EQ(Dump::screenIds(*dumps[0]), Ids{"VXViewController_LAUNCHHOME"});
  EXPECT_EQ(Dump::texts(*dumps[0]), Texts{"Hello"});
  Ref<NSDictionary> greeting = Dump::view(*dumps[0], "Greeting");
  ASSERT_TRUE(greeting) << dumps[0]->description();
  EXPECT_TRUE(greeting->objectForKey("modelClass")->isEqual(NSString::stringWithUTF8String("VXLabel").get()));
  EXPECT_TRUE(greeting->objectForKey("uniqueId")->isEqual(NSString::stringWithUTF8String("VXLabel_GREETING").get()));
}

TEST_F(AppLaunchTest, RunsTheScreenLifecycleInOrder) {
  // Each step appends its digit to the label: the load function 1, the
  // "viewLoaded" actions 2, the will- and did-appear functions 3 and 4, the
  // "viewAppeared" actions 5. The screen's data request starts on load too,
  // between 1 and 2; requests only log in this build, so it adds no digit.
  AppRun app = run(AppRun::fixture("lifecycle"), "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  EXPECT_EQ(Dump::texts(*dumps[0]), Texts{"12345"});
}

TEST_F(AppLaunchTest, LaunchesIntoANavigationControllerThatPushes) {
  AppRun app = run(AppRun::fixture("navigation"), "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto launched = app.dumps();
  ASSERT_EQ(launched.size(), 1u) << app.out;
  EXPECT_EQ(Dump::screenClasses(*launched[0]),
            (std::vector<std::string>{"UINavigationController", "UIFunctionsObserverViewController"}));
  EXPECT_EQ(Dump::screenIds(*launched[0]).back(), "VXViewController_NAVSTART");

  auto dumps = dumpsAroundTap(AppRun::fixture("navigation"), "Next");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(Dump::screenIds(*dumps[1]), (Ids{"", "VXViewController_NAVSTART", "VXViewController_NAVDETAILS"}));
  EXPECT_EQ(Dump::texts(*dumps[1]), Texts{"Details"});
}

TEST_F(AppLaunchTest, ASetRootSegueReplacesTheLaunchScreen) {
  auto dumps = dumpsAroundTap(AppRun::fixture("replace"), "Replace");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(Dump::screenIds(*dumps[1]), Ids{"VXViewController_REPLACESECOND"});
  EXPECT_EQ(Dump::texts(*dumps[1]), Texts{"Second"});
}

TEST_F(AppLaunchTest, SampleAppUpdatesItsMessageAndShowsTheSecondScreen) {
  // The two-screen sample the app once shipped, kept as a fixture.
  const fs::path sample = AppRun::fixture("sample");
  AppRun app = run(sample, "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto launched = app.dumps();
  ASSERT_EQ(launched.size(), 1u) << app.out;
  EXPECT_EQ(Dump::screenIds(*launched[0]), Ids{"VXViewController_SAMPLEHOME"});
  EXPECT_EQ(Dump::texts(*launched[0]), (Texts{"Tap the card below", "Show details"}));

  auto dumps = dumpsAroundTap(sample, "Show");
  ASSERT_EQ(dumps.size(), 2u);
  // The details screen is presented over the home screen, which stays visible.
  EXPECT_EQ(Dump::screenIds(*dumps[1]), (Ids{"VXViewController_SAMPLEHOME", "VXViewController_SAMPLEDETAILS"}));
  EXPECT_EQ(Dump::texts(*dumps[1]), (Texts{"Details are open", "Show details", "This is the second screen"}));
}

TEST_F(AppLaunchTest, AnAppDescriptionThatCannotBeReadStopsTheLaunch) {
  const fs::path folder = testFolder("zendry-bundles");
  const auto file = [&](const char* name) { return (folder / name / "VXApplication.bundle" / "app.json").string(); };
  const std::string notRead = "Fatal error: The app description cannot be read: ";
  struct Case {
    const char* name;
    std::optional<std::string> appJSON;  // none: no app.json; "": no VXApplication.bundle
    std::string message;
  };
  const Case cases[] = {
      {"no-bundle", "", "Fatal error: The app description cannot be read: there is no VXApplication.bundle in "},
      {"no-file", std::nullopt, "Fatal error: The app description cannot be read: no readable file at "},
      {"not-text", "{\"class\": \"\xff\xfe\"}", "is not UTF-8 text"},
      // Named by its file, line and column (characters, from 1).
      {"not-json", "{\"class\": ", notRead + file("not-json") + ":1:11: not JSON: Invalid value.\n"},
      {"not-json-at-x", "{\n  \"class\": \"VXApplication\",\n  \"name\": \"\xc3\xa9\", x\n}",
       notRead + file("not-json-at-x") + ":3:16: not JSON: Missing a name for object member.\n"},
      {"not-json-at-end", "{}\n{}",
       notRead + file("not-json-at-end") + ":2:1: not JSON: The document root must not be followed by other values.\n"},
      {"nul-at-end", std::string("{}\0", 3),
       notRead + file("nul-at-end") + ":1:3: not JSON: NUL byte after the document.\n"},
      {"line-end-in-string", "{\n  \"class\": \"VXApp\nlication\"\n}",
       notRead + file("line-end-in-string") + ":2:18: not JSON: Unescaped control character U+000A in a string.\n"},
      {"tab-in-string", "{\"class\": \"a\tb\"}",
       notRead + file("tab-in-string") + ":1:13: not JSON: Unescaped control character U+0009 in a string.\n"},
      {"nul-in-string", std::string("{\n  \"class\": \"VX\0App\"\n}", 23),
       notRead + file("nul-in-string") + ":2:15: not JSON: Unescaped control character U+0000 in a string.\n"},
      // NUL bytes outside strings: UTF-16 without a byte-order mark.
      {"utf-16-be", std::string("\0{\0}", 4),
       notRead + file("utf-16-be") +
           ":1:1: not JSON: NUL byte outside a string: the text looks like UTF-16, not UTF-8.\n"},
      {"utf-16-le", std::string("{\0}\0", 4),
       notRead + file("utf-16-le") +
           ":1:2: not JSON: NUL byte outside a string: the text looks like UTF-16, not UTF-8.\n"},
      // Placed at the bracket that opens a level too many: the object is the first.
      {"too-deep", "{\"a\": " + std::string(600, '['),
       notRead + file("too-deep") + ":1:518: not JSON: JSON text nests deeper than 512 levels\n"},
      {"not-an-object", "[1, 2]", "Fatal error: App description is not a JSON object at its top level"},
      // A valid JSON text that is a fragment is no object either.
      {"a-fragment", "\"x\"",
       "Fatal error: App description is not a JSON object at its top level: " + file("a-fragment") + "\n"},
      // The bad byte is placed as an editor shows it (columns count characters).
      {"not-text-at", "{\n  \"name\": \"\xc3\xa9\xff\"}",
       "not-text-at/VXApplication.bundle/app.json:2:13: the file is not UTF-8 text (byte 0xFF)"},
      // Every read error names the file.
      {"no-unique-id", "{}",
       "Fatal error: VXApplication JSON without a \"uniqueId\" text (in " + file("no-unique-id") + ")"},
  };
  for (const Case& c : cases) {
    const fs::path bundle = folder / c.name;
    fs::create_directories(bundle);
    if (!c.appJSON || !c.appJSON->empty()) fs::create_directories(bundle / "VXApplication.bundle");
    if (c.appJSON && !c.appJSON->empty()) std::ofstream(file(c.name), std::ios::binary) << *c.appJSON;
    AppRun app = run(bundle, "dump --json\n");
    EXPECT_EQ(app.status, 1) << c.name;
    EXPECT_NE(app.err.find(c.message), std::string::npos) << c.name << ": " << app.err;
    EXPECT_EQ(app.err.find("offset"), std::string::npos) << c.name << ": " << app.err;
    EXPECT_TRUE(app.dumps().empty()) << c.name;
  }
}

TEST_F(AppLaunchTest, AMemberThatIsNotAnObjectIsReadAsEmptyAndSaidSo) {
  const fs::path folder = testFolder("zendry-members");
  std::ifstream fixture(AppRun::fixture("launch") / "VXApplication.bundle" / "app.json");
  const std::string description{std::istreambuf_iterator<char>(fixture), std::istreambuf_iterator<char>()};
  const std::string lacking =
      "Fatal error: The launch segue leads to the screen VXViewController_LAUNCHHOME, which the screen archive lacks\n";
  struct Case {
    const char* member;
    const char* value;
    const char* kind;
    int status;            // the launch fails without its screens
    const char* launched;  // the text on the launch screen, when there is one
  };
  const Case cases[] = {
      {"archivedViewControllersIndexer", "\"x\"", "a string", 1, nullptr},
      {"archivedViewControllersIndexer", "[]", "an array", 1, nullptr},
      {"archivedFunctionsIndexer", "3", "a number", 0, "Hello"},
      {"archivedSeguesIndexer", "null", "null", 0, "Hello"},
      {"applicationInfoHelper", "true", "a boolean", 0, nullptr},  // no launch screen named
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.value);
    auto json = cast<NSMutableDictionary>(
        NSJSONSerialization::JSONObjectWithData(description, NSJSONSerialization::ReadingMutableContainers));
    ASSERT_TRUE(json);
    json->setObject(NSJSONSerialization::JSONObjectWithData(c.value, NSJSONSerialization::ReadingFragmentsAllowed),
                    c.member);
    const fs::path bundle = folder / "app";
    fs::create_directories(bundle / "VXApplication.bundle");
    const std::string path = (bundle / "VXApplication.bundle" / "app.json").string();
    std::ofstream(path, std::ios::trunc) << *NSJSONSerialization::dataWithJSONObject(json);
    AppRun app = run(bundle, "dump --json\n");
    EXPECT_EQ(app.status, c.status) << app.err;
    // Said once, naming the file and the member.
    const std::string said = path + ": \"" + c.member + "\" is " + c.kind + ", not an object: read as empty\n";
    const size_t at = app.err.find(said);
    EXPECT_NE(at, std::string::npos) << app.err;
    EXPECT_EQ(app.err.find(said, at + 1), std::string::npos) << app.err;
    // The launch's segue is named by its role, not by an id new on every run.
    if (c.status != 0) {
      EXPECT_NE(app.err.find(lacking), std::string::npos) << app.err;
      EXPECT_EQ(app.err.find("VXSegue_"), std::string::npos) << app.err;
    } else {
      auto dumps = app.dumps();
      ASSERT_EQ(dumps.size(), 1u) << app.out;
      EXPECT_EQ(Dump::texts(*dumps[0]), c.launched ? Texts{c.launched} : Texts{});
    }
  }
}

TEST_F(AppLaunchTest, BadUseOfTheCommandLineStopsBeforeTheLaunch) {
  const fs::path folder = testFolder("zendry-bad-use");
  fs::create_directories(folder);
  const std::string missing = (folder / "no-routes").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  const Case cases[] = {
      // A folder reads as an empty script: the run would do nothing and succeed.
      {{"--script", folder.string()},
       "cannot read the script '" + folder.string() + "' given to --script: it is a folder"},
      {{"--route-table", missing},
       "cannot read the route table '" + missing + "' given to --route-table: No such file or directory"},
      {{"--print-runtime-faces"}, "--print-runtime-faces is given alone"},
  };
  for (const Case& c : cases) {
    AppRun app = AppRun::run(folder / "run", AppRun::fixture("launch"), "dump --json\n",
                             {.dataDirectory = std::nullopt, .arguments = c.arguments});
    EXPECT_EQ(app.status, 2) << c.reason << "\n" << app.err;
    EXPECT_NE(app.err.find("error: " + c.reason), std::string::npos) << app.err;
    EXPECT_NE(app.err.find("(see --help)"), std::string::npos) << app.err;
    EXPECT_TRUE(app.dumps().empty()) << app.out;
  }
  fs::remove_all(folder);
}

TEST_F(AppLaunchTest, AFileAnOptionNamesIsRefusedWhenItCannotBeOpenedOrRead) {
  const fs::path folder = testFolder("zendry-option-files");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string missing = (folder / "missing").string();
  // Opens, and its first read fails with EIO, as a failing disk's does.
  const std::string failingRead = "/proc/self/mem";
  const fs::path locked = folder / "locked", cards = folder / "cards";
  std::ofstream(locked) << "dump --json\n";
  fs::permissions(locked, fs::perms::none);
  fs::create_directories(cards);
  std::ofstream(cards / "a.vcf") << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ames;Ada;;;\r\nEND:VCARD\r\n";
  fs::create_symlink(failingRead, cards / "b.vcf");
  const bool asRoot = ::geteuid() == 0;  // reads a file without permissions all the same
  struct Case {
    std::string option;
    std::string path;
    std::string what;
    std::string reason;
    /// A device is read as it comes, so only once the app has launched.
    bool beforeTheLaunch = true;
  };
  std::vector<Case> cases;
  for (const auto& [option, what] :
       std::vector<std::pair<std::string, std::string>>{{"--script", "the script"},
                                                        {"--route-table", "the route table"},
                                                        {"--backend-config", "the backend settings"},
                                                        {"--contacts", "the contacts file"}}) {
    cases.push_back({option, missing, what, "No such file or directory"});
    cases.push_back({option, failingRead, what, "Input/output error"});
    if (!asRoot) cases.push_back({option, locked.string(), what, "Permission denied"});
  }
  // The address book is read as the contacts read it: regular files only,
  // every vCard file of a folder.
  cases.push_back({"--contacts", "/dev/zero", "the contacts file", "it is a device, not a regular file"});
  cases.push_back({"--contacts", (cards / "b.vcf").string(), "the contacts file", "Input/output error"});
  // A device whose reads fail (a tunnel device not attached to a network
  // interface), where this machine lets it be opened.
  if (const int tunnel = ::open("/dev/net/tun", O_RDONLY | O_CLOEXEC); tunnel >= 0) {
    ::close(tunnel);
    cases.push_back({"--script", "/dev/net/tun", "the script", "File descriptor in bad state", false});
  }
  for (const Case& c : cases) {
    // A folder of vCard files is named by its folder, refused by its file.
    const std::string given = c.path == (cards / "b.vcf").string() ? cards.string() : c.path;
    const fs::path run = folder / "run";
    AppRun app = AppRun::run(run, AppRun::fixture("launch"), "dump --json\n",
                             {.dataDirectory = std::nullopt, .arguments = {c.option, given}});
    const std::string reason =
        "error: cannot read " + c.what + " '" + c.path + "' given to " + c.option + ": " + c.reason;
    EXPECT_EQ(app.status, 2) << c.option << " " << given << "\n" << app.err;
    EXPECT_NE(app.err.find(reason + " (see --help)"), std::string::npos) << reason << "\nin:\n" << app.err;
    EXPECT_TRUE(app.dumps().empty()) << app.out;
    if (c.beforeTheLaunch) { EXPECT_FALSE(fs::exists(run / "data")) << c.option << " " << given << ": launched"; }
  }
  fs::remove_all(folder);
}

TEST_F(AppLaunchTest, ANamedPipeAnOptionNamesGivesItsTextOnceToItsReader) {
  const fs::path folder = testFolder("zendry-option-pipes");
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Case {
    std::string option;
    std::string text;  // written once into the pipe
    const char* app;
    std::string script;  // through --script unless the pipe is the script
    int status;
    std::string said;  // on standard error
    size_t dumps;
  };
  const Case cases[] = {
      {"--script", "dump --json\n", "launch", "", 0, "", 1},
      {"--route-table", "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n", "launch", "dump --json\n",
       0, "", 1},
      // Read by the app when the option is given, and by the backend once loaded.
      {"--backend-config", R"({"mode": "embedded"})", "backend-records", "backend get /\ndump --json\n", 0, "", 1},
      {"--backend-config", R"({"mode": "cloud"})", "backend-records", "dump --json\n", 2,
       "pipe: \"mode\" must be \"embedded\" or \"hosted\" (see --help)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.text);
    const PipeWrittenOnce pipe(folder / "pipe", c.text);
    std::vector<std::string> arguments{c.option, pipe.path().string()};
    AppRunOptions options{.dataDirectory = std::nullopt, .arguments = arguments};
    const bool scriptIsPipe = c.option == "--script";
    AppRun app = AppRun::run(folder / "run", AppRun::fixture(c.app), scriptIsPipe ? "" : c.script, options);
    EXPECT_EQ(app.status, c.status) << app.err;
    EXPECT_NE(app.err.find(c.said), std::string::npos) << c.said << "\nin:\n" << app.err;
    EXPECT_EQ(app.dumps().size(), c.dumps) << app.out << app.err;
  }
  fs::remove_all(folder);
}

TEST_F(AppLaunchTest, AScriptOrAnOptionsFilePastItsCapOrUnreadableIsRefused) {
  const fs::path folder = testFolder("zendry-option-caps");
  fs::remove_all(folder);
  fs::create_directories(folder);
  // A sparse file one byte over the cap: nothing to write, and it must not be read.
  const fs::path large = folder / "large";
  std::ofstream(large) << "dump --json\n";
  fs::resize_file(large, OutsideFile::MaxHostTextBytes + 1);
  const std::string cap = "it is larger than " + OutsideFile::sizeText(OutsideFile::MaxHostTextBytes);
  struct Case {
    std::vector<std::string> arguments;
    std::string standardInput;  // how the shell redirects standard input, if it does
    std::string said;
  };
  const std::string given = "error: cannot read ";
  const Case cases[] = {
      // Devices that stream for ever: the read stops at the cap.
      {{"--script", "/dev/zero"}, "", given + "the script '/dev/zero' given to --script: " + cap},
      {{"--route-table", "/dev/zero"}, "", given + "the route table '/dev/zero' given to --route-table: " + cap},
      {{"--backend-config", "/dev/zero"},
       "",
       given + "the backend settings '/dev/zero' given to --backend-config: " + cap},
      {{}, "0</dev/zero", given + "the script from standard input: " + cap},
      // A regular file past the cap is refused before it is read.
      {{"--script", large.string()}, "", given + "the script '" + large.string() + "' given to --script: " + cap},
      {{}, "0<" + large.string(), given + "the script from standard input: " + cap},
      // Standard input that cannot be read: opened for writing only, or
      // closed (no file or pipe of the app takes its place to be read).
      {{}, "0>" + (folder / "written").string(), given + "the script from standard input: Bad file descriptor"},
      {{}, "0<&-", given + "the script from standard input: it is closed"},
  };
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer reserves terabytes of shadow memory at start.
  const std::string limit = "true";
#else
  // Held to 2 GiB of address space: a reader without a cap fails fast.
  const std::string limit = "ulimit -v 2097152";
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? c.standardInput : c.arguments[1]);
    const std::string input = c.standardInput.empty() ? "" : "\nexec " + c.standardInput;
    AppRun app = AppRun::run(folder / "run", AppRun::fixture("launch"), "dump --json\n",
                             {.scriptOnStandardInput = !c.standardInput.empty(),
                              .dataDirectory = std::nullopt,
                              .arguments = c.arguments,
                              .wrapper = limit + input});
    EXPECT_EQ(app.status, 2) << app.err;
    EXPECT_NE(app.err.find(c.said + " (see --help)"), std::string::npos) << c.said << "\nin:\n" << app.err;
    EXPECT_TRUE(app.dumps().empty()) << app.out;
  }
  fs::remove_all(folder);
}

TEST_F(AppLaunchTest, ATextFileIsReadPastAUTF8ByteOrderMarkAndRefusedInUTF16) {
  const fs::path folder = testFolder("zendry-text-marks");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string utf8Mark = "\xEF\xBB\xBF";
  /// UTF-16, little-endian, after its byte-order mark.
  const auto utf16 = [](const std::string& ascii) {
    std::string text = "\xFF\xFE";
    for (char c : ascii) text += std::string{c, '\0'};
    return text;
  };
  const std::string utf16Said = "the text is UTF-16 (little-endian, by its byte-order mark), not UTF-8";
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ames;Ada;;;\r\nEND:VCARD\r\n";
  enum class Given { script, standardInput, routeTable, backendSettings, contacts, appDescription };
  struct Case {
    const char* name;
    Given given;
    std::string bytes;
    int status;
    std::string said;  // after "error: cannot read WHAT 'FILE' given to OPTION: ", or the message
    size_t dumps;
  };
  const Case cases[] = {
      {"script-utf8", Given::script, utf8Mark + "dump --json\n", 0, "", 1},
      {"input-utf8", Given::standardInput, utf8Mark + "dump --json\n", 0, "", 1},
      {"script-utf16", Given::script, utf16("dump --json\n"), 2, utf16Said, 0},
      {"input-utf16", Given::standardInput, utf16("dump --json\n"), 2, utf16Said, 0},
      {"routes-utf16", Given::routeTable, utf16("Iface\tDestination\n"), 2, utf16Said, 0},
      {"settings-utf16", Given::backendSettings, utf16(R"({"mode": "embedded"})"), 2, utf16Said, 0},
      {"contacts-utf16", Given::contacts, utf16(card), 2, utf16Said, 0},
      {"app-utf16", Given::appDescription, utf16("{}"), 1, utf16Said, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / c.name;
    fs::path bundle = AppRun::fixture("launch");
    std::vector<std::string> arguments;
    std::string what;
    switch (c.given) {
      case Given::script: arguments = {"--script", file.string()}, what = "the script"; break;
      case Given::standardInput: what = "the script from standard input"; break;
      case Given::routeTable: arguments = {"--route-table", file.string()}, what = "the route table"; break;
      case Given::backendSettings:
        arguments = {"--backend-config", file.string()}, what = "the backend settings";
        break;
      case Given::contacts: arguments = {"--contacts", file.string()}, what = "the contacts file"; break;
      case Given::appDescription:
        bundle = folder / "bundle";
        fs::create_directories(bundle / "VXApplication.bundle");
        break;
    }
    const fs::path written = c.given == Given::appDescription ? bundle / "VXApplication.bundle" / "app.json" : file;
    std::ofstream(written, std::ios::binary) << c.bytes;
    const bool byFile = c.given == Given::script || c.given == Given::standardInput;
    AppRun app = AppRun::run(folder / "run", bundle, byFile ? "" : "dump --json\n",
                             {.scriptOnStandardInput = c.given == Given::standardInput,
                              .dataDirectory = std::nullopt,
                              .arguments = arguments,
                              .wrapper = c.given == Given::standardInput ? "exec 0<" + file.string() : ""});
    EXPECT_EQ(app.status, c.status) << app.err;
    std::string said = c.said;
    if (c.status == 2)
      said = "error: cannot read " + what +
             (arguments.empty() ? "" : " '" + file.string() + "' given to " + arguments[0]) + ": " + c.said +
             " (see --help)";
    if (c.status == 1) said = "Fatal error: The app description cannot be read: " + written.string() + ": " + c.said;
    EXPECT_NE(app.err.find(said), std::string::npos) << said << "\nin:\n" << app.err;
    EXPECT_EQ(app.dumps().size(), c.dumps) << app.out;
  }
  fs::remove_all(folder);
}

TEST_F(AppLaunchTest, AnAppDescriptionThatIsNoReadableFileIsNamedWithTheSystemsReason) {
  const fs::path folder = testFolder("zendry-app-file-kinds");
  fs::remove_all(folder);
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    std::string reason;
  };
  std::vector<Case> cases{
      {"folder", [](const fs::path& file) { fs::create_directories(file); }, "it is a folder, not a regular file"},
      {"device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       "it is a device, not a regular file"},
      // Without a writer: opening it would wait for ever.
      {"pipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }, "it is a named pipe, not a regular file"},
  };
  if (::geteuid() != 0)  // root reads a file without permissions all the same
    cases.push_back({"locked",
                     [](const fs::path& file) {
                       std::ofstream(file) << "{}";
                       fs::permissions(file, fs::perms::none);
                     },
                     "Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path bundle = folder / c.name;
    const fs::path file = bundle / "VXApplication.bundle" / "app.json";
    fs::create_directories(file.parent_path());
    c.make(file);
    AppRun app = run(bundle, "dump --json\n");
    EXPECT_EQ(app.status, 1) << app.err;
    const std::string said = "Fatal error: The app description cannot be read: no readable file at " + file.string() +
                             ": " + c.reason + "\n";
    EXPECT_NE(app.err.find(said), std::string::npos) << said << "in:\n" << app.err;
  }
  fs::remove_all(folder);
}

}  // namespace

}  // namespace AppLaunchTests
