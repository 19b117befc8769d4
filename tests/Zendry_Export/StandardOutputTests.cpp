// The app's standard output as a shell may leave it: on a device that takes
// nothing, on a disk that fills, or closed (with standard input or error
// closed too). Output that cannot be written ends the run with status 1
// and the reason on standard error, as cat's does; the app is never ended
// by a signal of its own making.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace StandardOutputTests {

namespace fs = std::filesystem;

namespace {

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

TEST(StandardOutput, OutputThatCannotBeWrittenEndsTheRunWithTheReason) {
  struct Case {
    const char* name;
    std::string wrapper;  // how the shell redirects the app's descriptors
    std::string script;
    std::vector<std::string> arguments = {};
    std::optional<unsigned long> fileSizeLimit = std::nullopt;
    std::string said = "";  // on standard error; empty: nothing can be said
  };
  const std::string twoDumps = "dump --json\nwait 2\ndump --json\n";
  const Case cases[] = {
      {"full device",
       "exec 1>/dev/full",
       twoDumps,
       {},
       {},
       "line 1: dump --json: cannot write the output: No space left on device"},
      {"text dump on a full device",
       "exec 1>/dev/full",
       "dump\n",
       {},
       {},
       "line 1: dump: cannot write the output: No space left on device"},
      {"help on a full device",
       "exec 1>/dev/full",
       "",
       {"--help"},
       {},
       "error: cannot write the output: No space left on device"},
      {"closed", "exec 1>&-", twoDumps, {}, {}, "line 1: dump --json: cannot write the output: Bad file descriptor"},
      // Once the ending signals' pipe took descriptors 0 and 1: the dump
      // went into it and came back as signal numbers.
      {"input and output closed",
       "exec 0<&- 1>&-",
       twoDumps,
       {},
       {},
       "line 1: dump --json: cannot write the output: Bad file descriptor"},
      {"output and error closed", "exec 1>&- 2>&-", twoDumps},
      // A disk that fills: room for the app's own files, not for all the
      // dumps (each some 700 bytes).
      {"file past the size limit",
       "",
       repeated("dump --json\n", 20),
       {},
       8192,
       ": dump --json: cannot write the output: File too large"},
  };
  const fs::path folder = testFolder("zendry-standard-output");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppRunOptions options{.dataDirectory = std::nullopt, .arguments = c.arguments, .wrapper = c.wrapper};
    options.fileSizeLimit = c.fileSizeLimit;
    const AppRun app = AppRun::run(folder, AppRun::fixture("launch"), c.script, options);
    EXPECT_EQ(app.signal, 0);
    EXPECT_EQ(app.status, 1) << app.err;
    if (c.said.empty()) {
      EXPECT_EQ(app.err, "");
    } else {
      EXPECT_EQ(occurrences(app.err, c.said), 1u) << c.said << "\nin:\n" << app.err;
    }
    if (c.fileSizeLimit) {
      // What fitted was written, to the last byte: every dump before the
      // one cut, whole. The run stopped there.
      EXPECT_EQ(app.out.size(), *c.fileSizeLimit);
      const size_t line = app.out.find('\n') + 1;
      EXPECT_EQ(app.dumps().size(), app.out.size() / line);
    }
  }
  fs::remove_all(folder);
}

}  // namespace

}  // namespace StandardOutputTests
