#pragma once
// Runs the built app as a child process through the headless host, with a
// script, a bundle folder and a data folder of the test's own, and reads
// what it printed.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/Ref.h"

class NSDictionary;

/// How AppRun runs the app.
struct AppRunOptions {
  /// The script reaches the app as a file (--script), else on standard input.
  bool scriptOnStandardInput = false;
  /// The data folder; none: a new one under the run's folder.
  std::optional<std::filesystem::path> dataDirectory;
  /// Further arguments, after the others.
  std::vector<std::string> arguments;
  /// Further environment variables ("NAME=VALUE"), beside this process's.
  std::vector<std::string> environment = {};
  /// The app's working folder; none: this process's.
  std::optional<std::filesystem::path> workingDirectory = std::nullopt;
  /// The app's executable; none: the one built.
  std::optional<std::filesystem::path> program = std::nullopt;
  /// Shell commands that run first in the app's process, which then
  /// becomes the app (`exec`), as a wrapper script's do: what they start in
  /// the background is the app's child. `started` gets the shell's pid,
  /// the app's.
  std::string wrapper = {};
  /// The largest file, in bytes, the app may write (none: no limit): a
  /// write past it fails ("File too large") as one on a full disk does;
  /// with `killedPastFileSizeLimit`, SIGXFSZ ends the app there instead,
  /// as if killed mid-write.
  std::optional<unsigned long> fileSizeLimit = std::nullopt;
  bool killedPastFileSizeLimit = false;
  /// Turns the test's own main loop while the app runs, instead of
  /// blocking: called with what it waits for, it returns once that holds or
  /// its own limit passed (a loopback server's pumpUntil, which serves the
  /// app meanwhile). None: the run blocks until the app exits.
  std::function<void(const std::function<bool()>& until)> pump = {};
  /// The script in parts, on standard input (a pipe), in place of `script`:
  /// before each part but the first, the run waits (through `pump`) until
  /// the app printed the `dump --json` lines of the parts before it, then
  /// calls `beforePart` with the part's index.
  std::vector<std::string> scriptParts = {};
  std::function<void(size_t part)> beforePart = {};
  /// Called with the app's process id once it is started, for a test that
  /// signals the app itself. The run still waits for it and reports its end.
  std::function<void(pid_t app)> started = {};
  /// The run uses the virtual clock (--virtual-clock); false: the system's.
  bool virtualClock = true;
};

struct AppRun {
  int status = -1;  // the exit status; -1 when the app did not exit normally
  int signal = 0;   // the signal that ended the app; 0 when none did
  std::string out;
  std::string err;
  /// The most memory the app held at once; never below what the test
  /// process held when it started the app (the system counts the app from
  /// there), so a figure for comparisons between runs, not for reports.
  long peakResidentKiB = 0;

  /// Runs the app on the script. `bundle`: the folder holding
  /// "VXApplication.bundle" (none: the app's own folder). The run uses the
  /// virtual clock unless told otherwise; `folder` is made afresh for it.
  static AppRun run(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& bundle,
                    const std::string& script, const AppRunOptions& options = {});
  /// The folder of a fixture app under tests/fixtures/apps.
  static std::filesystem::path fixture(const std::string& name);

  /// Every `dump --json` line of the output, in order.
  std::vector<Ref<NSDictionary>> dumps() const;
};

/// Reads an exported contacts CSV back with Python's csv module and the
/// address book with vobject (tests/Zendry_Export/contacts_csv_check.py):
/// empty when every contact has its one row with each field in its column,
/// else what differs. `scratch` is a file path the check may use.
std::string contactsCsvProblems(const std::filesystem::path& csv, const std::filesystem::path& addressBook,
                                const std::filesystem::path& scratch);

/// How many times `part` occurs in `text`, not overlapping.
size_t occurrences(const std::string& text, const std::string& part);

/// What the host names when the app's code sends `addObject:` to a text,
/// the failure the fixtures of failing functions raise.
inline const std::string kAddObjectToTextFailure =
    "uncaught exception NSInvalidArgumentException: -[NSString addObject:]: unrecognized selector sent to instance";

/// A mail file as Python's email package reads it: its address headers and
/// subject, "Body (TYPE): ..." and one "Attachment NAME (TYPE)" a file, one
/// a line. The attachments are saved into the folder `attachments`.
std::string emlSummary(const std::filesystem::path& eml, const std::filesystem::path& attachments,
                       const std::filesystem::path& scratch);

/// Reading a dump.
namespace Dump {
/// The "uniqueId" of each screen, root first.
std::vector<std::string> screenIds(const NSDictionary& dump);
/// The "class" of each screen, root first.
std::vector<std::string> screenClasses(const NSDictionary& dump);
/// The first view, depth first, whose model has that display name; none
/// when no view has.
Ref<NSDictionary> view(const NSDictionary& dump, const std::string& displayName);
/// The "text" of the first view with that display name; "(none)" when the
/// view or its text is missing.
std::string textOf(const NSDictionary& dump, const std::string& displayName);
/// The "text" of every view that has one, depth first.
std::vector<std::string> texts(const NSDictionary& dump);
}  // namespace Dump

/// A journey through the app as data: host commands, each with what the
/// dump after it shows.
namespace Journey {
struct Shown {
  const char* view;  // display name
  const char* key;
  std::optional<std::string> value;  // none: the view or the key is missing
};
struct Step {
  std::string command;  // empty: the launch itself
  std::vector<Shown> shown;
};
/// How a test reads a view's key from a dump.
using Field =
    std::function<std::optional<std::string>(const NSDictionary& dump, const std::string& view, const char* key)>;
/// Each command, then "dump --json".
std::string script(const std::vector<Step>& steps);
/// Checks the run's dumps, one a step, against what each step shows.
void check(const AppRun& app, const std::vector<Step>& steps, const Field& field);
}  // namespace Journey
