// The app started at a terminal greets the person and prompts for each
// command; started with a script it prints only what the commands print.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace TerminalTests {

namespace fs = std::filesystem;

namespace {

TEST(Terminal, APersonAtATerminalIsGreetedPromptedAndHelped) {
  const fs::path data = testFolder("zendry-terminal");
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string bundle = AppRun::fixture("launch").string(), dataDir = data.string();
    execl(ZENDRY_EXPORT_PATH, ZENDRY_EXPORT_PATH, "--virtual-clock", "--bundle", bundle.c_str(), "--data-dir",
          dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string typed = "help\nquit\n";
  ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(n));
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  fs::remove_all(data);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  EXPECT_NE(shown.find("is running. Type help for the commands.\r\n> "), std::string::npos) << shown;
  EXPECT_NE(shown.find("share save PATH"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Targets:"), std::string::npos) << "help lists the commands only";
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
