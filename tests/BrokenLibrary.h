#pragma once
// A system library that the code loads on first use, replaced by a broken
// file of the same name: the running test is run again in a child process
// of this executable whose library search path finds that file first.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/ChildTestRun.h"
#include "tests/TestFolder.h"

/// Runs the current test again in a child whose search path finds a file
/// named `library` that is no library, with `flag` set to 1 in its
/// environment (the test checks the flag to tell which side it is on).
inline ChildTestRun runCurrentTestWithBrokenLibrary(const char* library, const char* flag) {
  ScopedTestFolder folder("broken-library");
  std::filesystem::create_directories(folder.path);
  std::ofstream(folder.path / library) << "not a library";
  return runCurrentTestAgain("LD_LIBRARY_PATH='" + folder.path.string() + "' " + flag + "=1", folder.path);
}
