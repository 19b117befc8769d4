#pragma once
// The per-test folder every test executable uses for files it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/// A folder of this process and test under $VX_TEST_TMP (or the system's
/// temporary folder), so parallel test processes, and the tests of one
/// process, never share one.
inline std::filesystem::path testFolder(const std::string& prefix) {
  const char* tmp = std::getenv("VX_TEST_TMP");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Parameterised tests and suites have '/' in their names.
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(test.begin(), test.end(), '/', '_');
  return (tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path()) /
         (prefix + "-" + std::to_string(::getpid()) + "-" + test);
}

/// The test's folder (see testFolder), removed with what it holds when the
/// scope is made, in case an earlier run left it, and when it goes.
class ScopedTestFolder {
 public:
  explicit ScopedTestFolder(const std::string& prefix) : path(testFolder(prefix)) { std::filesystem::remove_all(path); }
  ~ScopedTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScopedTestFolder(const ScopedTestFolder&) = delete;
  ScopedTestFolder& operator=(const ScopedTestFolder&) = delete;

  const std::filesystem::path path;
};
