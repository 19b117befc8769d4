#pragma once
// A system library that the code loads on first use, replaced by a broken
// file of the same name: the running test is run again in a child process
// of this executable whose library search path finds that file first.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/TestFolder.h"

/// What the child wrote to its standard output and error.
struct BrokenLibraryRun {
  bool passed = false;  // exited with 0 after its one test passed
  std::string output;
};

/// Runs the current test again in a child whose search path finds a file
/// named `library` that is no library, with `flag` set to 1 in its
/// environment (the test checks the flag to tell which side it is on).
inline BrokenLibraryRun runCurrentTestWithBrokenLibrary(const char* library, const char* flag) {
  ScopedTestFolder folder("broken-library");
  std::filesystem::create_directories(folder.path);
  std::ofstream(folder.path / library) << "not a library";
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string command = "LD_LIBRARY_PATH='" + folder.path.string() + "' " + flag + "=1 /proc/" +
                              std::to_string(::getpid()) + "/exe --gtest_filter=" + test->test_suite_name() + "." +
                              test->name() + " > '" + (folder.path / "child.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream log(folder.path / "child.txt");
  BrokenLibraryRun run;
  run.output.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  run.passed =
      WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.output.find("[  PASSED  ] 1 test") != std::string::npos;
  return run;
}
