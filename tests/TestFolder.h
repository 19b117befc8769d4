#pragma once
// The per-test folder every test executable uses for files it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

/// A folder of this process and test under $VX_TEST_TMP (or the system's
/// temporary folder), so parallel test processes never share one.
inline std::filesystem::path testFolder(const std::string& prefix) {
  const char* tmp = std::getenv("VX_TEST_TMP");
  return (tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path()) /
         (prefix + "-" + std::to_string(::getpid()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
}
