// App descriptions that once stopped the app badly, replayed through the
// built executable. Each fixture under tests/fixtures/crashers is a pair:
// <name>.json, the app description, and <name>.expect:
//
//   status: N        the exit status the run must end with
//   message: TEXT    text that standard output or error must contain
//   ...              the rest: the script, fed on standard input
//
// Every pair found is one test, so a new pair needs no code.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace CrasherTests {

namespace fs = std::filesystem;

namespace {

const fs::path kCrashers = fs::path(VX_FIXTURES_DIR) / "crashers";

/// The names of the fixtures: every <name>.json and every <name>.expect,
/// so that half a pair fails instead of being skipped.
std::vector<std::string> crasherNames() {
  std::vector<std::string> names;
  std::error_code missing;  // no folder: no fixtures
  for (const fs::directory_entry& entry : fs::directory_iterator(kCrashers, missing)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".json" || path.extension() == ".expect") names.push_back(path.stem().string());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

struct Expectation {
  int status = -1;
  std::string message;
  std::string script;
};

/// The expectation of a fixture; a malformed file fails the test.
Expectation expectation(const fs::path& path) {
  std::ifstream file(path);
  Expectation expected;
  std::string statusLine, messageLine;
  if (!std::getline(file, statusLine) || !statusLine.starts_with("status: ") || !std::getline(file, messageLine) ||
      !messageLine.starts_with("message: ")) {
    ADD_FAILURE() << path << " must start with \"status: N\" and \"message: TEXT\" lines";
    return expected;
  }
  expected.status = std::stoi(statusLine.substr(8));
  expected.message = messageLine.substr(9);
  std::ostringstream script;
  script << file.rdbuf();
  expected.script = script.str();
  return expected;
}

class Crasher : public ::testing::TestWithParam<std::string> {};

TEST_P(Crasher, StopsWithItsStatusAndMessage) {
  const fs::path appJSON = kCrashers / (GetParam() + ".json"), expect = kCrashers / (GetParam() + ".expect");
  ASSERT_TRUE(fs::exists(appJSON)) << "no " << appJSON;
  ASSERT_TRUE(fs::exists(expect)) << "no " << expect;
  const Expectation expected = expectation(expect);
  ASSERT_FALSE(expected.message.empty()) << expect << " names no message";

  const fs::path folder = testFolder("zendry-crasher");
  const fs::path bundle = folder / "bundle";
  fs::remove_all(bundle);
  fs::create_directories(bundle / "VXApplication.bundle");
  fs::copy_file(appJSON, bundle / "VXApplication.bundle" / "app.json");
  const AppRun app = AppRun::run(folder / "run", bundle, expected.script,
                                 {.scriptOnStandardInput = true, .dataDirectory = std::nullopt, .arguments = {}});

  EXPECT_EQ(app.status, expected.status) << app.err;
  EXPECT_NE((app.out + app.err).find(expected.message), std::string::npos)
      << "expected \"" << expected.message << "\" in:\n"
      << app.out << app.err;
  fs::remove_all(folder);
}

/// Test names allow letters, digits and '_' only.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Crasher, ::testing::ValuesIn(crasherNames()), testName);

}  // namespace

}  // namespace CrasherTests
