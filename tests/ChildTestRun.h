#pragma once
// The running test run again in a child process of this executable, with
// variables of its own in its environment: for what only a process of its
// own shows (how it loads a library, what it does at its end).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

/// How the child ended, and what it wrote to its standard output and error.
struct ChildTestRun {
  int status = -1;  // its wait status
  std::string output;

  /// It exited with 0 after its one test passed.
  bool passed() const {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && output.find("[  PASSED  ] 1 test") != std::string::npos;
  }
};

/// Runs the current test again in a child whose environment has
/// `environment` (shell assignments, NAME='value' ...) besides this
/// process's; what it writes goes through a file in `folder`.
inline ChildTestRun runCurrentTestAgain(const std::string& environment, const std::filesystem::path& folder) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path written = folder / "child.txt";
  const std::string command = environment + " /proc/" + std::to_string(::getpid()) +
                              "/exe --gtest_filter=" + test->test_suite_name() + "." + test->name() + " > '" +
                              written.string() + "' 2>&1";
  ChildTestRun run;
  run.status = std::system(command.c_str());
  std::ifstream log(written);
  run.output.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  return run;
}
