// The app started at a terminal greets the person and prompts for each
// command; started with a script it prints only what the commands print.
// What it writes for a person never holds a control character a terminal
// would act on: the app's texts, a file's and the script's are shown with
// them escaped.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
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

/// The first control character a terminal would act on (C0 but the line
/// feed, DEL, C1 in UTF-8), as its offset; npos when there is none.
size_t controlCharacterIn(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return i;
    if (byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) return i;
  }
  return std::string::npos;
}

TEST(Terminal, ControlCharactersOfTheAppsTheFilesAndTheScriptsTextsAreShownEscaped) {
  struct Case {
    const char* name;
    std::string addressBook;  // the data folder's contacts.vcf
    std::string script;
    std::string shown;  // on standard output or error
  };
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ames\x1B[31m;Ada\xC2\x9B\x7F;;;\r\nEND:VCARD\r\n";
  const Case cases[] = {
      // The text dump of a contact's name (the JSON one escapes it as JSON does).
      {"name in the text dump", card, "alert OK\ndump\n", R"(text "Ada\u009B\u007F Ames\u001B[31m")"},
      // Text outside a card, quoted in the message that passes it over.
      {"stray text of a file", "\x1B]0;title\x07\r\n" + card, "alert OK\n",
       R"(text outside a card passed over: \u001B]0;title\u0007)"},
      // A script line, named in the message of its failure, whole.
      {"NUL in a script line", card, std::string("alert\0 OK\n", 10),
       R"(line 1: alert\u0000 OK: unknown command 'alert\u0000' (see --help))"},
      {"target named by the script", card, "alert OK\ntap \x1B[2J\n",
       R"(line 2: tap \u001B[2J: no view is named '\u001B[2J')"},
  };
  const fs::path folder = testFolder("zendry-terminal-controls"), data = folder.string() + "-data";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "contacts.vcf", std::ios::binary) << c.addressBook;
    const AppRun app =
        AppRun::run(folder, std::nullopt, c.script + "dump --json\n", {.dataDirectory = data, .arguments = {}});
    EXPECT_NE((app.out + app.err).find(c.shown), std::string::npos) << c.shown << "\nin:\n" << app.out << app.err;
    // The JSON dump, for programs, is JSON: it escapes what JSON does.
    std::string textOut;
    std::istringstream lines(app.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.starts_with('{')) textOut += line + "\n";
    EXPECT_EQ(controlCharacterIn(textOut), std::string::npos) << textOut;
    EXPECT_EQ(controlCharacterIn(app.err), std::string::npos) << app.err;
    // The text itself is the app's as it was: JSON carries it whole.
    for (const auto& dump : app.dumps())
      if (Dump::view(*dump, "Name")) { EXPECT_EQ(Dump::textOf(*dump, "Name"), "Ada\xC2\x9B\x7F Ames\x1B[31m"); }
  }
  fs::remove_all(folder);
  fs::remove_all(data);
}

}  // namespace

}  // namespace TerminalTests
