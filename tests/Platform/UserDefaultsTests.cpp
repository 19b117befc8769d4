/*
 * Tests how defaults suites persist as JSON files under the data root's Library/Preferences
 * folder, and how they refuse bad input, recover and write their files. Each test sets the
 * NSFileManager data root to a new folder and resets the cached defaults before and after the
 * test. `reopen` resets them again and opens the suite by name, so a test reads back what reached
 * the file rather than what one instance holds in memory. Writes made during a run loop turn wait
 * for the end of that turn, and they are flushed when the process ends without teardown, in a
 * child process that shares the parent's folder through an environment variable.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ProcessExit.h"

namespace UserDefaultsTests {

namespace fs = std::filesystem;

namespace {

// Builds an NSString from UTF-8 text.
Ref<NSString> str(std::string text) { return NSString::stringWithUTF8String(std::move(text)); }

// Makes an immutable dictionary whose keys are all strings, with entries in the given order.
Ref<NSDictionary> dict(std::vector<std::pair<std::string, id>> pairs) {
  std::vector<NSDictionary::Entry> entries;
  for (auto& [key, value] : pairs) entries.push_back({str(key), value});
  return std::make_shared<NSDictionary>(std::move(entries));
}

// Returns the whole file as raw bytes. A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A data root of its own for each test; suites are forgotten around it.
class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // VX_TEST_TMP, when set, replaces the system temporary folder.
    const char* tmp = std::getenv("VX_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name give each test its own folder. `remove_all` clears anything
    // left there earlier.
    root = (tmp ? fs::path(tmp) : fs::temp_directory_path()) /
           ("defaults-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(root);
    NSFileManager::defaultManager()->setDataRoot(root.string());
    // Drops any suite cached by an earlier test, so each test begins by reading from its own empty
    // root.
    NSUserDefaults::resetStandardUserDefaults();
  }
  // Resets the suites before clearing the data root and deleting the folder.
  void TearDown() override {
    NSUserDefaults::resetStandardUserDefaults();
    NSFileManager::defaultManager()->setDataRoot("");
    fs::remove_all(root);
  }
  fs::path preferences() const { return root / "Library" / "Preferences"; }
  // What a new process would see: the suite read again from its file.
  static Ref<NSUserDefaults> reopen(std::string_view suite) {
    NSUserDefaults::resetStandardUserDefaults();
    // The reset means this returns a new instance, as the first test checks. Its values therefore
    // come from the file.
    return NSUserDefaults::initWithSuiteName(suite);
  }

  fs::path root;
};

TEST_F(UserDefaultsTest, ValuesSurviveANewInstanceWithTheirKinds) {
  auto defaults = NSUserDefaults::initWithSuiteName("app.settings");
  ASSERT_TRUE(defaults);
  // While cached, the same suite name gives back the same instance.
  EXPECT_EQ(NSUserDefaults::initWithSuiteName("app.settings"), defaults);
  // Ten bytes, built with an explicit length so the embedded NUL and the high byte stay part of
  // the data.
  const std::string bytes("\0\x01\xff binary", 10);
  defaults->setObject(str("héllo"), "name");
  defaults->setBool(true, "flag");
  defaults->setInteger(-42, "count");
  defaults->setDouble(2.0, "ratio");
  // The largest unsigned 64-bit value, beyond the signed range, must come back unchanged.
  defaults->setObject(NSNumber::numberWithUnsignedLongLong(18446744073709551615ULL), "big");
  defaults->setObject(NSData::dataWithBytes(bytes), "blob");
  defaults->setObject(NSDate::dateWithTimeIntervalSinceReferenceDate(123456.789), "when");
  // Nested values, and user dictionaries shaped like the file's own tags.
  defaults->setObject(
      NSArray::arrayWithObjects({str("a"), NSData::dataWithBytes("x"), dict({{"$data", str("not base64!")}})}), "list");
  // User dictionaries whose keys look like the file's `$dict`, `$date` and `$data` tags must come
  // back as plain dictionaries, not be read as tagged values.
  defaults->setObject(dict({{"$dict", dict({{"$date", str("text")}})}}), "tricky");
  defaults->setObject(dict({}), "empty");

  auto again = reopen("app.settings");
  ASSERT_TRUE(again);
  EXPECT_NE(again, defaults);
  EXPECT_EQ(again->stringForKey("name")->UTF8String(), "héllo");
  auto flag = cast<NSNumber>(again->objectForKey("flag"));
  ASSERT_TRUE(flag);
  EXPECT_TRUE(flag->isBoolean());
  EXPECT_TRUE(flag->boolValue());
  auto count = cast<NSNumber>(again->objectForKey("count"));
  ASSERT_TRUE(count);
  // An integer must be stored so that it reads back as neither floating point nor boolean.
  EXPECT_FALSE(count->isFloatingPoint() || count->isBoolean());
  EXPECT_EQ(count->integerValue(), -42);
  auto ratio = cast<NSNumber>(again->objectForKey("ratio"));
  ASSERT_TRUE(ratio);
  EXPECT_TRUE(ratio->isFloatingPoint());
  EXPECT_EQ(ratio->doubleValue(), 2.0);
  EXPECT_EQ(cast<NSNumber>(again->objectForKey("big"))->unsignedLongLongValue(), 18446744073709551615ULL);
  auto blob = cast<NSData>(again->objectForKey("blob"));
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->bytes(), bytes);
  auto when = cast<NSDate>(again->objectForKey("when"));
  ASSERT_TRUE(when);
  EXPECT_EQ(when->timeIntervalSinceReferenceDate(), 123456.789);
  // Everything else compares equal as it went in.
  for (const char* key : {"list", "tricky", "empty"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(isEqualObjects(again->objectForKey(key), defaults->objectForKey(key)));
  }
  // The whole suite, not only the keys checked one by one, must match what went in.
  EXPECT_TRUE(again->dictionaryRepresentation()->isEqual(defaults->dictionaryRepresentation()));
}

TEST_F(UserDefaultsTest, StandardSuiteAndRemovalPersist) {
  auto standard = NSUserDefaults::standardUserDefaults();
  standard->setInteger(7, "keep");
  standard->setInteger(8, "drop");
  standard->removeObjectForKey("drop");
  standard->setObject(str("x"), "cleared");
  // Setting nullptr removes the key, as `removeObjectForKey` does, so only "keep" remains after
  // the reset.
  standard->setObject(nullptr, "cleared");
  NSUserDefaults::resetStandardUserDefaults();
  auto again = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(again->integerForKey("keep"), 7);
  EXPECT_FALSE(again->objectForKey("drop"));
  EXPECT_FALSE(again->objectForKey("cleared"));
  EXPECT_EQ(again->dictionaryRepresentation()->count(), 1u);
}

TEST_F(UserDefaultsTest, TypedReadsConvert) {
  auto defaults = NSUserDefaults::initWithSuiteName("convert");
  // The leading space is skipped and the text after the digits is ignored, so this reads as 12.
  defaults->setObject(str(" 12abc"), "text12");
  defaults->setObject(str("YES"), "yes");
  defaults->setObject(str("2.5"), "text2.5");
  defaults->setDouble(3.75, "real");
  defaults->setObject(NSArray::arrayWithObjects({str("a")}), "list");
  EXPECT_EQ(defaults->integerForKey("text12"), 12);
  EXPECT_TRUE(defaults->boolForKey("yes"));
  EXPECT_EQ(defaults->doubleForKey("text2.5"), 2.5);
  // 3.75 reads as the integer 3, as true and as the string "3.75".
  EXPECT_EQ(defaults->integerForKey("real"), 3);
  EXPECT_TRUE(defaults->boolForKey("real"));
  EXPECT_EQ(defaults->stringForKey("real")->UTF8String(), "3.75");
  // Values of another shape, and missing keys, read as nothing.
  EXPECT_FALSE(defaults->stringForKey("list"));
  EXPECT_EQ(defaults->integerForKey("list"), 0);
  EXPECT_FALSE(defaults->boolForKey("missing"));
  EXPECT_EQ(defaults->doubleForKey("missing"), 0);
  EXPECT_FALSE(defaults->stringForKey("missing"));
}

TEST_F(UserDefaultsTest, RefusesWhatIsNotAPropertyListAndKeepsTheOldValue) {
  auto defaults = NSUserDefaults::initWithSuiteName("strict");
  defaults->setInteger(1, "k");
  auto badKey =
      std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{{NSNumber::numberWithInt(1), str("v")}});
  auto selfContaining = std::make_shared<NSMutableArray>();
  // The array holds itself, which makes a cycle.
  selfContaining->addObject(selfContaining);
  const std::vector<std::pair<const char*, id>> cases = {
      {"null", NSNull::null()},
      {"nan", NSNumber::numberWithDouble(std::nan(""))},
      {"infinite date", NSDate::dateWithTimeIntervalSinceReferenceDate(INFINITY)},
      {"non-string key", badKey},
      {"null inside", NSArray::arrayWithObjects({str("ok"), NSNull::null()})},
      {"contains itself", selfContaining},
  };
  // Each refusal throws and leaves the earlier value 1 in place.
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(defaults->setObject(value, "k"), NSException);
    EXPECT_EQ(defaults->integerForKey("k"), 1);
  }
  // Emptying the array frees it, since its reference to itself would otherwise keep it alive.
  selfContaining->removeAllObjects();  // break the cycle
  // Nothing that was refused reached the file.
  EXPECT_EQ(reopen("strict")->integerForKey("k"), 1);
}

TEST_F(UserDefaultsTest, StoresACopyOfMutableValues) {
  auto defaults = NSUserDefaults::initWithSuiteName("copies");
  auto list = std::make_shared<NSMutableArray>();
  list->addObject(str("first"));
  auto settings = std::make_shared<NSMutableDictionary>();
  settings->setObject(list, "list");
  defaults->setObject(settings, "settings");
  list->addObject(str("later"));
  settings->setObject(str("later"), "other");
  auto stored = cast<NSDictionary>(defaults->objectForKey("settings"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->count(), 1u);
  EXPECT_EQ(cast<NSArray>(stored->objectForKey("list"))->count(), 1u);
  EXPECT_FALSE(cast<NSMutableDictionary>(stored));
}

TEST_F(UserDefaultsTest, BadSuiteNamesAreRefused) {
  const std::vector<std::string> bad = {
      "", "/", "a/b", "../up", "..", ".", std::string("a\0b", 3), std::string(201, 'n')};
  for (const auto& name : bad) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(NSUserDefaults::initWithSuiteName(name));
  }
  // Dots are accepted when the name is neither "." nor "..", and the file still lands in the
  // preferences folder.
  auto fine = NSUserDefaults::initWithSuiteName("..dots..");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fs::path(fine->filePath()).parent_path(), preferences());
}

TEST_F(UserDefaultsTest, BadFileIsKeptAsideAndTheSuiteStartsEmpty) {
  const std::vector<std::pair<const char*, std::string>> files = {
      {"not JSON", "{\"k\": 1,,"},
      {"not an object", "[1, 2]"},
      {"null value", "{\"k\": null}"},
      {"bad data tag", "{\"k\": {\"$data\": \"!!\"}}"},
      {"bad date tag", "{\"k\": {\"$date\": \"soon\"}}"},
  };
  const fs::path file = preferences() / "broken.json";
  // Each bad file is written in turn to the same path, and the suite is opened again.
  for (size_t i = 0; i < files.size(); ++i) {
    const auto& [name, text] = files[i];
    SCOPED_TRACE(name);
    fs::create_directories(preferences());
    std::ofstream(file, std::ios::binary) << text;
    ::testing::internal::CaptureStderr();
    auto defaults = reopen("broken");
    const std::string logged = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->dictionaryRepresentation()->count(), 0u);
    EXPECT_NE(logged.find("broken.json"), std::string::npos) << logged;
    // Exactly one line goes to stderr for each bad file, and it names the file.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    // Kept, never overwritten: each bad file under a name of its own.
    const fs::path aside =
        i == 0 ? fs::path(file.string() + ".corrupt") : fs::path(file.string() + ".corrupt-" + std::to_string(i + 1));
    EXPECT_EQ(readFile(aside), text);
    EXPECT_FALSE(fs::exists(file));
  }
  // After all the bad files, the suite can still be written and read back.
  auto defaults = NSUserDefaults::initWithSuiteName("broken");
  defaults->setInteger(5, "fresh");
  EXPECT_EQ(reopen("broken")->integerForKey("fresh"), 5);
}

TEST_F(UserDefaultsTest, WritesAreAtomicAndLeaveNoTemporaryFiles) {
  auto defaults = NSUserDefaults::initWithSuiteName("atomic");
  // Twenty writes must leave only the suite's own file, with all twenty keys.
  for (int i = 0; i < 20; ++i) defaults->setInteger(i, "k" + std::to_string(i));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(preferences())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"atomic.json"});
  auto parsed = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(readFile(preferences() / "atomic.json")));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->count(), 20u);
}

TEST_F(UserDefaultsTest, FailedWriteIsReportedAndKeepsTheChange) {
  // The preferences folder cannot be made: a file stands where it would go.
  fs::create_directories(root);
  // A plain file named Library stops the Library/Preferences folders from being made.
  std::ofstream(root / "Library") << "in the way";
  auto defaults = NSUserDefaults::initWithSuiteName("unwritable");
  ::testing::internal::CaptureStderr();
  defaults->setInteger(3, "k");
  // The write fails, but the value stays in memory.
  const bool synced = defaults->synchronize();
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(synced);
  EXPECT_NE(logged.find("could not write"), std::string::npos);
  EXPECT_EQ(defaults->integerForKey("k"), 3);
  // Once the blocking file is gone, the next synchronize writes the kept change.
  fs::remove(root / "Library");
  EXPECT_TRUE(defaults->synchronize());
  EXPECT_EQ(reopen("unwritable")->integerForKey("k"), 3);
}

TEST_F(UserDefaultsTest, WhileTheLoopRunsChangesOfATurnAreWrittenTogether) {
  // Starts the main loop from an empty state for this test.
  RunLoop::main().reset();
  auto defaults = NSUserDefaults::initWithSuiteName("batched");
  const fs::path file = preferences() / "batched.json";
  bool writtenDuringTurn = true;
  RunLoop::main().post([&] {
    defaults->setInteger(1, "a");
    defaults->setInteger(2, "b");
    // The file does not exist yet, because both changes wait for the end of the turn.
    writtenDuringTurn = fs::exists(file);
    // The stop is posted as a later turn, so this turn ends and its changes are written before the
    // loop stops.
    RunLoop::main().post([&] { RunLoop::main().stop(); });
  });
  RunLoop::main().run();
  EXPECT_FALSE(writtenDuringTurn);
  auto parsed = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(readFile(file)));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->count(), 2u);
}

// The app ends without tearing itself down: a change not yet written and a
// C stream's buffer still reach their files, and the status is kept.
// The ending runs in a fresh process: a fork of this one, where other
// tests have left threads, could inherit a lock one of them holds and wait
// for it forever. That process runs the test again from its start, in this
// test's folder, which it finds in the environment.
TEST_F(UserDefaultsTest, EndingWithoutTeardownWritesPendingChangesAndStreams) {
  // The threadsafe style runs the test again in a new process instead of only forking, which the
  // comment above explains.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr const char* FolderVariable = "VX_ENDING_TEST_FOLDER";
  // Only the first run sets the variable to its own root. The child inherits it and so writes into
  // the parent's folder, not into the root its own SetUp made.
  if (!std::getenv(FolderVariable)) ::setenv(FolderVariable, root.c_str(), 1);
  const fs::path folder = std::getenv(FolderVariable);
  const fs::path file = folder / "Library" / "Preferences" / "ending.json";
  const fs::path stream = folder / "stream.txt";
  EXPECT_EXIT(
      {
        NSFileManager::defaultManager()->setDataRoot(folder.string());
        RunLoop::main().reset();
        auto defaults = NSUserDefaults::initWithSuiteName("ending");
        std::FILE* out = std::fopen(stream.c_str(), "w");
        std::fputs("buffered", out);
        RunLoop::main().post([&] {
          defaults->setInteger(7, "kept");  // written at the end of the turn, which never comes
          // The child exits with 3 only if the file was still missing at that point. This proves
          // the write happened during the exit itself.
          exitWithoutTeardown(fs::exists(file) ? 2 : 3);
        });
        RunLoop::main().run();
      },
      ::testing::ExitedWithCode(3), "");
  ::unsetenv(FolderVariable);
  // Back in the parent, the file and the stream read from the folder the child used.
  auto parsed = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(readFile(file)));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(cast<NSNumber>(parsed->objectForKey("kept"))->integerValue(), 7);
  EXPECT_EQ(readFile(stream), "buffered");
}

}  // namespace

}  // namespace UserDefaultsTests
