// The app started at a terminal greets the person and prompts for each
// command; started with a script it prints only what the commands print.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace TerminalTests {

namespace fs = std::filesystem;

namespace {

/// What a person at a terminal sees while typing `typed` into the app
/// (the launch fixture): everything it printed, and its exit status.
struct Session {
  std::string shown;
  int status = -1;
};

Session typeAtATerminal(const std::string& typed) {
  const fs::path data = testFolder("zendry-terminal");
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return {};
  if (child == 0) {
    const std::string bundle = AppRun::fixture("launch").string(), dataDir = data.string();
    execl(ZENDRY_EXPORT_PATH, ZENDRY_EXPORT_PATH, "--virtual-clock", "--bundle", bundle.c_str(), "--data-dir",
          dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Session session;
  if (write(terminal, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size())) {
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
      session.shown.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  fs::remove_all(data);
  if (WIFEXITED(status)) session.status = WEXITSTATUS(status);
  return session;
}

TEST(Terminal, APersonAtATerminalIsGreetedPromptedAndHelped) {
  const Session session = typeAtATerminal("help\nquit\n");
  const std::string& shown = session.shown;
  EXPECT_EQ(session.status, 0) << shown;
  EXPECT_NE(shown.find("is running. Type help for the commands.\r\n> "), std::string::npos) << shown;
  EXPECT_NE(shown.find("share save PATH"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Targets:"), std::string::npos) << "help lists the commands only";
}

TEST(Terminal, AFailedCommandAtATerminalSaysWhyAndThePromptComesBack) {
  const Session session = typeAtATerminal("frob\ntap Nobody\ndump\nquit\n");
  const std::string& shown = session.shown;
  EXPECT_EQ(session.status, 0) << shown;
  const size_t typo = shown.find("line 1: frob: unknown command 'frob' (type help for the commands)\r\n> ");
  const size_t target = shown.find("line 2: tap Nobody: no view is named 'Nobody'\r\n> ");
  EXPECT_NE(typo, std::string::npos) << shown;
  EXPECT_NE(target, std::string::npos) << shown;
  EXPECT_NE(shown.find("Hello", target), std::string::npos) << "the dump after the failures runs\n" << shown;
  EXPECT_EQ(shown.find("--help"), std::string::npos) << shown;
  // A script, or commands piped in, still stops at its first failure.
  for (const bool piped : {false, true}) {
    AppRun app = AppRun::run(testFolder("zendry-terminal-failure"), AppRun::fixture("launch"), "frob\ndump --json\n",
                             {.scriptOnStandardInput = piped, .dataDirectory = std::nullopt, .arguments = {}});
    EXPECT_EQ(app.status, 1) << piped;
    EXPECT_NE(app.err.find("line 1: frob: unknown command 'frob' (see --help)"), std::string::npos) << app.err;
    EXPECT_TRUE(app.dumps().empty()) << app.out;
  }
}

TEST(Terminal, EveryLineOfTheHelpFitsEightyColumnsInOneLayout) {
  // The backend app: its library, once loaded, lists its commands itself.
  const fs::path folder = testFolder("zendry-terminal-help");
  const AppRun options =
      AppRun::run(folder, AppRun::fixture("backend"), "", {.dataDirectory = std::nullopt, .arguments = {"--help"}});
  const AppRun commands = AppRun::run(folder, AppRun::fixture("backend"), "help\n");
  ASSERT_EQ(options.status, 0) << options.err;
  ASSERT_EQ(commands.status, 0) << commands.err;
  EXPECT_NE(options.out.find("\n  --print-runtime-faces "), std::string::npos) << options.out;
  constexpr size_t Column = 28;  // where every option's and command's text starts
  for (const std::string* text : {&options.out, &commands.out}) {
    std::istringstream lines(*text);
    bool listing = false;  // in a list of options or commands
    for (std::string line; std::getline(lines, line);) {
      SCOPED_TRACE(line);
      EXPECT_LE(line.size(), 80U);
      if (!line.empty() && line[0] != ' ')
        listing = line.ends_with("Options:") || line.starts_with("Commands") || line.starts_with("Added by");
      if (!listing || !line.starts_with("  ")) continue;
      const size_t text = line.find_first_not_of(' ');
      if (text > 2) {
        EXPECT_EQ(text, Column) << "a text goes on at the column";
        continue;
      }
      // A name, then its text at the column; or a name alone on its line.
      const size_t gap = line.find("  ", 2);
      if (gap != std::string::npos) { EXPECT_EQ(line.find_first_not_of(' ', gap), Column); }
    }
  }
  fs::remove_all(folder);
}

TEST(Terminal, AScriptStaysSilentButForItsCommands) {
  AppRun app = AppRun::run(testFolder("zendry-terminal-script"), AppRun::fixture("launch"), "help\n");
  ASSERT_EQ(app.status, 0) << app.err;
  EXPECT_TRUE(app.out.starts_with("Commands")) << app.out;
  EXPECT_EQ(app.out.find("> "), std::string::npos);
  EXPECT_EQ(app.out.find("Type help"), std::string::npos);
}

}  // namespace

}  // namespace TerminalTests
