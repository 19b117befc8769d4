/*
 * Starts the built app as a child process with posix_spawn and captures what it prints. run writes
 * the script into the run's folder, builds the argument list and environment, and points standard
 * input at the script, at /dev/null or at a pipe, with standard output and error going to out.txt
 * and err.txt. It then waits with wait4 for the exit status, the ending signal and the peak
 * memory. When the script comes in parts, run feeds them through the pipe and waits between parts
 * for the app's dump lines. dumps parses those JSON lines, the Dump functions search one parsed
 * dump's screens and view tree, and Journey pairs a script of commands and dumps with the values
 * each dump must show.
 */
#include "tests/Zendry_Export/AppRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSString.h"
#include "tests/FileSizeLimit.h"

// The test process's environment, a null-terminated array; run copies its pointers so that the app
// inherits every variable.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes in one go; a file that cannot be opened gives an empty string, which
// the dump-line poll then counts as zero lines.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// An empty string stands both for a missing key and for a value that is not a string, so callers
// cannot tell either apart from an empty text.
std::string textOf(const NSDictionary& dictionary, std::string_view key) {
  auto text = cast<NSString>(dictionary.objectForKey(key));
  return text ? text->UTF8String() : std::string();
}

// Gives one value for each dictionary in the dump's "screens" array, in array order. An entry that
// is not a dictionary is skipped, while a screen without the key still adds an empty string. A
// dump with no "screens" array gives an empty list.
std::vector<std::string> screenKey(const NSDictionary& dump, std::string_view key) {
  std::vector<std::string> values;
  if (auto screens = cast<NSArray>(dump.objectForKey("screens")))
    for (const id& screen : *screens)
      if (auto dictionary = cast<NSDictionary>(screen)) values.push_back(textOf(*dictionary, key));
  return values;
}

// Searches depth first, checking the view before its subviews and earlier subviews before later
// ones, so the outermost and earliest match wins. A subview that is not a dictionary arrives as
// null and ends its branch.
Ref<NSDictionary> findView(const Ref<NSDictionary>& view, const std::string& displayName) {
  if (!view) return nullptr;
  if (textOf(*view, "displayName") == displayName) return view;
  if (auto subviews = cast<NSArray>(view->objectForKey("subviews")))
    for (const id& subview : *subviews)
      if (auto found = findView(cast<NSDictionary>(subview), displayName)) return found;
  return nullptr;
}

// Appends in the same preorder as findView, so a view's own text comes before the texts of its
// subviews; a view whose "text" is not a string adds nothing.
void collectTexts(const Ref<NSDictionary>& view, std::vector<std::string>& texts) {
  if (!view) return;
  if (auto text = cast<NSString>(view->objectForKey("text"))) texts.push_back(text->UTF8String());
  if (auto subviews = cast<NSArray>(view->objectForKey("subviews")))
    for (const id& subview : *subviews) collectTexts(cast<NSDictionary>(subview), texts);
}

/// The `dump --json` lines an app printed so far.
size_t countDumpLines(const std::string& out) {
  size_t count = 0;
  std::istringstream lines(out);
  // Any line beginning with '{' counts, so JSON answers other than dumps count as well; for
  // example, the output "ok\n{...}\n{...}\n" gives 2.
  for (std::string line; std::getline(lines, line);) count += line.starts_with('{') ? 1 : 0;
  return count;
}

}  // namespace

AppRun AppRun::run(const fs::path& folder, const std::optional<fs::path>& bundle, const std::string& script,
                   const AppRunOptions& options) {
  // Wiping and remaking the folder keeps the out.txt, err.txt and default data folder of an
  // earlier run out of this one.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path scriptPath = folder / "script.txt", outPath = folder / "out.txt", errPath = folder / "err.txt";
  // Given parts replace `script`. The joined parts are still written to script.txt, but the app
  // then reads them from the pipe and gets no --script.
  const bool inParts = !options.scriptParts.empty();
  std::string wholeScript = script;
  if (inParts) {
    wholeScript.clear();
    for (const std::string& part : options.scriptParts) wholeScript += part;
  }
  std::ofstream(scriptPath) << wholeScript;

  // The first element is both argv[0] and the path posix_spawn runs, so `program` must be a path,
  // not a name to look up. The data folder defaults to folder/data.
  std::vector<std::string> arguments = {options.program.value_or(ZENDRY_EXPORT_PATH).string(), "--data-dir",
                                        options.dataDirectory.value_or(folder / "data").string()};
  // Inserted straight after the program path, ahead of every other option.
  if (options.virtualClock) arguments.insert(arguments.begin() + 1, "--virtual-clock");
  // Only the file route passes --script; standard input and parts both reach the app on descriptor
  // 0.
  if (!options.scriptOnStandardInput && !inParts) arguments.insert(arguments.end(), {"--script", scriptPath.string()});
  if (bundle) arguments.insert(arguments.end(), {"--bundle", bundle->string()});
  // The network is reachable, whatever this machine's state, unless the
  // test decides it.
  const auto decidesNetwork = [](const std::string& a) {
    return a == "--offline" || a == "--network" || a == "--route-table";
  };
  // For example, test arguments {"--offline"} add nothing here, while empty test arguments append
  // "--network on". In both cases the test's own arguments follow, last.
  if (std::ranges::none_of(options.arguments, decidesNetwork)) arguments.insert(arguments.end(), {"--network", "on"});
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  // The shell runs the wrapper, then execs "$0" with "$@". The words after the -c text become $0
  // (the app's path) and its arguments, so the app replaces the shell under the same pid. argv[0]
  // is then /bin/sh, which is what posix_spawn runs.
  if (!options.wrapper.empty())
    arguments.insert(arguments.begin(), {"/bin/sh", "-c", options.wrapper + "\nexec \"$0\" \"$@\""});
  std::vector<char*> argv;
  // These pointers point into the strings of `arguments`, so `arguments` must not change until the
  // spawn is done.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Copied so that data() gives the non-const char* that envp needs; the added variables follow
  // the inherited ones.
  std::vector<std::string> added = options.environment;
  std::vector<char*> envp;
  for (char** variable = environ; *variable; ++variable) envp.push_back(*variable);
  for (std::string& variable : added) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  int scriptPipe[2] = {-1, -1};
  if (inParts) {
    // O_CLOEXEC keeps both pipe ends out of the app except the copy dup2 makes at descriptor 0,
    // which does not carry the flag. Since the write end then lives only in this process, the app
    // reads end of file once this process closes it.
    if (::pipe2(scriptPipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make the script's pipe");
    posix_spawn_file_actions_adddup2(&files, scriptPipe[0], 0);
  } else {
    // Without a script on standard input the app reads /dev/null, so a read there ends at once
    // instead of waiting on the test's own input.
    posix_spawn_file_actions_addopen(&files, 0, options.scriptOnStandardInput ? scriptPath.c_str() : "/dev/null",
                                     O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so out.txt and err.txt are opened before this
  // chdir, and a relative run folder still resolves against the test's working folder.
  if (options.workingDirectory) posix_spawn_file_actions_addchdir_np(&files, options.workingDirectory->c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The signals that end the app reach it as from a terminal, also when
  // this process ignores them (started in the background, or by nohup).
  sigset_t atDefault;
  sigemptyset(&atDefault);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&atDefault, signal);
  // When SIGXFSZ is left out of this set, it keeps the disposition the child inherits, and a write
  // past the limit fails instead of killing the app.
  if (options.killedPastFileSizeLimit) sigaddset(&atDefault, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &atDefault);
  // Without this flag posix_spawn ignores the default set.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int spawnError = 0;
  {
    // The child takes the limit (and SIGXFSZ ignored) from this process.
    std::optional<ScopedFileSizeLimit> limit;
    // The limit is set only inside this block, which holds nothing but the spawn.
    if (options.fileSizeLimit) limit.emplace(*options.fileSizeLimit);
    spawnError = posix_spawn(&child, argv[0], &files, &attributes, argv.data(), envp.data());
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (spawnError != 0) throw std::runtime_error("cannot start " + std::string(argv[0]));
  // With a wrapper this is the shell's pid, which the app takes over through exec.
  if (options.started) options.started(child);

  int waitStatus = 0;
  struct rusage usage {};
  AppRun result;
  bool ended = false;
  // Polls without blocking and latches. Once wait4 has reaped the child its pid is gone, so
  // `ended` keeps every later poll, and the final blocking wait, from calling wait4 again. The one
  // call that reaps the child fills waitStatus and usage.
  const auto exited = [&] {
    if (!ended && wait4(child, &waitStatus, WNOHANG, &usage) == child) ended = true;
    return ended;
  };
  // Without a pump this polls every millisecond until the condition holds, with no time limit of
  // its own.
  const auto pumpUntil = [&](const std::function<bool()>& until) {
    if (options.pump) options.pump(until);
    else
      while (!until()) ::usleep(1000);
  };
  if (inParts) {
    ::close(scriptPipe[0]);
    // A part written after the app ended must not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    // Counts the "dump --json" occurrences in the parts already written. With parts {"tap A\ndump
    // --json\n", "tap B\n"}, writing part 0 raises it to 1, so part 1 waits until out.txt holds
    // one line starting with '{' or the app has exited.
    size_t dumpsBefore = 0;
    for (size_t i = 0; i < options.scriptParts.size(); ++i) {
      if (i > 0) {
        // out.txt is read again in full on each poll.
        pumpUntil([&] { return exited() || countDumpLines(readFile(outPath)) >= dumpsBefore; });
        if (options.beforePart) options.beforePart(i);
      }
      const std::string& part = options.scriptParts[i];
      // Every occurrence of the text counts, wherever it sits in the part.
      for (size_t at = part.find("dump --json"); at != std::string::npos; at = part.find("dump --json", at + 1))
        ++dumpsBefore;
      // No further part is written once the app has exited, and a failed write, such as one on a
      // pipe whose reader is gone, stops the feeding. Closing the write end below then gives the
      // app end of file.
      if (!ended && ::write(scriptPipe[1], part.data(), part.size()) < 0) break;
    }
    ::close(scriptPipe[1]);
  }
  // Each round lasts until the app exits or the pump's own limit passes. After four rounds a live
  // app is killed, and the blocking wait below reaps it.
  if (options.pump) {
    // Served until it exits; one that hangs is ended.
    for (int round = 0; round < 4 && !exited(); ++round) options.pump(exited);
    if (!exited()) ::kill(child, SIGKILL);
  }
  // Uses the status from an earlier poll that reaped the child, or else blocks. If wait4 fails,
  // status stays -1 and signal stays 0.
  if (ended || wait4(child, &waitStatus, 0, &usage) == child) {
    if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) result.signal = WTERMSIG(waitStatus);
    // On Linux, ru_maxrss is given in kilobytes.
    result.peakResidentKiB = usage.ru_maxrss;
  }
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

fs::path AppRun::fixture(const std::string& name) { return fs::path(VX_FIXTURES_DIR) / "apps" / name; }

// Lines not starting with '{' are skipped, and a line that does not parse to a dictionary is
// dropped without notice, so the list may hold fewer entries than the script had dump commands.
std::vector<Ref<NSDictionary>> AppRun::dumps() const {
  std::vector<Ref<NSDictionary>> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with('{')) continue;
    if (auto dump = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(line))) dumps.push_back(dump);
  }
  return dumps;
}

namespace {

/// Runs one of the Python checks beside this file; answers its exit status
/// and what it printed.
std::pair<int, std::string> runPython(const char* script, const std::string& arguments, const fs::path& scratch) {
  // The script's output and errors both go to the scratch file, which is read back and then
  // removed, so `printed` holds both.
  const std::string command = "/usr/bin/python3 " +
                              (fs::path(VX_SOURCE_DIR) / "tests/Zendry_Export" / script).string() + " " + arguments +
                              " > " + scratch.string() + " 2>&1";
  // std::system returns a wait status, not the exit code: on Linux, a script exiting with 1 gives
  // 256, and that is the number the callers print.
  const int status = std::system(command.c_str());
  std::string printed = readFile(scratch);
  fs::remove(scratch);
  return {status, printed};
}

}  // namespace

std::string contactsCsvProblems(const fs::path& csv, const fs::path& addressBook, const fs::path& scratch) {
  auto [status, problems] = runPython("contacts_csv_check.py", csv.string() + " " + addressBook.string(), scratch);
  // A failing check that printed nothing still yields a non-empty answer, while a passing check
  // answers empty even if it printed something.
  if (status != 0 && problems.empty()) problems = "the check exited with status " + std::to_string(status);
  return status == 0 ? "" : problems;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Each search restarts after the whole match, so "aa" in "aaaa" counts 2, not 3.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::string emlSummary(const fs::path& eml, const fs::path& attachments, const fs::path& scratch) {
  auto [status, summary] = runPython("eml_summary.py", eml.string() + " " + attachments.string(), scratch);
  // A failed read keeps what the script printed after the prefix.
  return status == 0 ? summary : "the mail cannot be read (status " + std::to_string(status) + "): " + summary;
}

std::vector<std::string> Dump::screenIds(const NSDictionary& dump) { return screenKey(dump, "uniqueId"); }

std::vector<std::string> Dump::screenClasses(const NSDictionary& dump) { return screenKey(dump, "class"); }

Ref<NSDictionary> Dump::view(const NSDictionary& dump, const std::string& displayName) {
  // The tree starts at the dump's "views" dictionary; a dump without one gives none.
  return findView(cast<NSDictionary>(dump.objectForKey("views")), displayName);
}

std::string Dump::textOf(const NSDictionary& dump, const std::string& displayName) {
  auto found = view(dump, displayName);
  auto text = found ? cast<NSString>(found->objectForKey("text")) : nullptr;
  // "(none)" keeps a missing view or a missing text apart from an empty text.
  return text ? text->UTF8String() : "(none)";
}

std::vector<std::string> Dump::texts(const NSDictionary& dump) {
  std::vector<std::string> texts;
  collectTexts(cast<NSDictionary>(dump.objectForKey("views")), texts);
  return texts;
}

std::string Journey::script(const std::vector<Step>& steps) {
  std::string script;
  // An empty command adds only the dump: steps {"", "tap A"} give "dump --json\ntap A\ndump
  // --json\n", one dump per step, as check expects.
  for (const Step& step : steps) script += (step.command.empty() ? "" : step.command + "\n") + "dump --json\n";
  return script;
}

void Journey::check(const AppRun& app, const std::vector<Step>& steps, const Field& field) {
  // These ASSERTs return from check only; the calling test then continues.
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), steps.size()) << app.out;
  for (size_t i = 0; i < dumps.size(); ++i) {
    // Names the step in every failure below, with "launch" for the step that has no command.
    SCOPED_TRACE(steps[i].command.empty() ? "launch" : steps[i].command);
    for (const Shown& shown : steps[i].shown)
      EXPECT_EQ(field(*dumps[i], shown.view, shown.key), shown.value) << shown.view << " " << shown.key;
  }
}
