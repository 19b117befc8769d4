// Every part of the app's code fails in turn, end to end: each fixture app
// with a journey (tests/fixtures/injection/NAME.txt) runs once cleanly,
// counting its parts (user functions and blocks), then once for each part
// and each form of the failure (VX_FAIL_PART=before:N and after:N; see
// Platform/Runtime/FailureInjection.h), and each run is held against the
// clean one. The clean run itself ends with the journey's expected status
// and standard error (#expect-status:, #expect-stderr:).
//
//   a. the host ends as the clean run did: no signal, no sanitizer report,
//      no broken invariant, nothing of the app left running; its status
//      differs only where a later command is refused with its reason, and
//      only where the failure stopped a run around the part;
//   b. every dump the clean run printed is printed whole;
//   c. the injected failure is named on standard error, once;
//   d. each dump agrees with itself: the screens list ends with the
//      screen the window shows (the top of its navigation stack or the one
//      presented), every visible cell shows its own row's element (never
//      texts the clean run showed only in another row), and no progress
//      overlay is left that the clean run's dump does not show;
//   e. after a part with no run of the app's code around it (no calling
//      part, no action of an event to come) fails after its last
//      statement: the status, the screens, the lists' rows and cells, the
//      web pages, the maps' regions, the pickers and the system screens
//      shown are the clean run's, except where the part's own answer
//      decides them (kAnswers, kDecidingPlaces);
//   f. the failing run stops: no statement of the failing part or of a
//      part that called it, and no later action of the events around it,
//      runs after the failure (the switch tells where one does).
//
// And once over all journeys (FailureInjectionPlaces): every part starts
// at a named place (a FailureInjection::NativePlace), none within work
// posted from where no place is named, and every named place of the code
// (scripts/list-injection-places.py) is reached by a journey, but those
// docs/failure-injection.md lists, with why, as reached by none.
//
// In a test run, each app runs a sample of its parts: every distinct
// named place once, then parts spread evenly, up to VX_INJECTION_RUNS
// runs a form (default 12). VX_INJECTION_RUNS=all runs every part in both
// forms (scripts/inject-failures.sh).
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace FailureInjectionEndToEndTests {

namespace {

namespace fs = std::filesystem;

/// Where a part's own answer decides what the user sees: a failed answer
/// takes the default, so these differ from the clean run by design.
const char* const kAnswers[] = {
    "numberOfSectionsInTableView:",                                // no sections
    "tableView:numberOfRowsInSection:",                            // no rows
    "tableView:heightForRowAtIndexPath:",                          // the table's row height
    "tableView:cellForRowAtIndexPath:",                            // a plain cell
    "numberOfSectionsInCollectionView:",                           // no sections
    "collectionView:numberOfItemsInSection:",                      // no items
    "collectionView:cellForItemAtIndexPath:",                      // a plain cell
    "collectionView:layout:sizeForItemAtIndexPath:",               // the layout's item size
    "numberOfComponentsInPickerView:",                             // no wheels
    "pickerView:numberOfRowsInComponent:",                         // no rows
    "pickerView:titleForRow:forComponent:",                        // no title
    "textField:shouldChangeCharactersInRange:replacementString:",  // the change is made
    "webview:handleOpenOfUrl:",                                    // the link opens
    "mapView:viewForAnnotation:",                                  // no image
};

/// Files a run makes anew whatever the app does.
const std::regex kRunOwnFile("(^|/)\\.lock$|\\.sqlite(-shm|-wal)?$|token$");
/// A time in seconds read off the clock: since 1970 or since 2001.
const std::regex kClockTime("\\b[0-9]{9,10}\\.[0-9]+\\b");
/// Named places whose part's failure decides what the user sees, by design:
/// a bound list's cell whose element could not be shown shows nothing; a
/// dump reads answers too.
const char* const kDecidingPlaces[] = {
    "a bound list's cell: the element set into the template's variable",
    "a dump: a map annotation's title",  // the pin's title shows as null
};

/// An object id made at random: the class's name, "_", 32 hex digits.
const std::regex kObjectId("_[0-9A-F]{32}\\b");

struct Journey {
  std::string name;
  std::string script;
  std::vector<std::string> arguments;
  /// A folder whose files the data folder holds as the app starts (the
  /// backend's functions, say); none: the data folder starts empty.
  std::optional<fs::path> startingData;
  bool delivered = false;  // the app beside the executable, not a fixture
  /// What the clean run must end with: its status and every line of its
  /// standard error (but the switch's own), in order.
  int expectedStatus = 0;
  std::vector<std::string> expectedErr;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> journeyNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(VX_FIXTURES_DIR) / "injection"))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::ranges::sort(names);
  return names;
}

Journey readJourney(const std::string& name, const fs::path& data) {
  Journey journey;
  journey.name = name;
  journey.delivered = name == "delivered";
  std::ifstream file(fs::path(VX_FIXTURES_DIR) / "injection" / (name + ".txt"));
  for (std::string line; std::getline(file, line);) {
    line = replaced(replaced(line, "@ROOT@", VX_SOURCE_DIR), "@DATA@", data.string());
    if (line.starts_with("#options:")) {
      std::istringstream words(line.substr(9));
      for (std::string word; words >> word;) journey.arguments.push_back(word);
    } else if (line.starts_with("#data: ")) {
      journey.startingData = line.substr(7);
    } else if (line.starts_with("#expect-stderr: ")) {
      journey.expectedErr.push_back(line.substr(16));
    } else if (line.starts_with("#expect-status: ")) {
      journey.expectedStatus = std::stoi(line.substr(16));
    }
    // A comment stays as an empty line, so that the host numbers each
    // command as the journey's file does.
    journey.script += (line.starts_with('#') ? "" : line) + "\n";
  }
  return journey;
}

/// A path in single quotes, for the shell.
std::string quoted(const std::string& path) { return "'" + replaced(path, "'", "'\\''") + "'"; }

/// The lines of the standard error that start with `prefix`, the prefix cut.
std::vector<std::string> linesAfter(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
  return found;
}

/// The lines of the standard error but the switch's own.
std::vector<std::string> appErrLines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with("failure injection: ")) found.push_back(line);
  return found;
}

/// "started by PLACE (THROUGH < ...), within ..." → PLACE: the named place
/// (a native frame's, "the app's code" or "an unnamed place").
std::string innermostPlace(const std::string& starter) {
  return starter.substr(0, std::min(starter.find(" ("), starter.find(", within ")));
}

/// "PLACE (THROUGH < ...), within ..." → the messages and blocks between the
/// named place and the part, innermost first ("-[Class sel:] < ..."), or empty.
std::string throughOf(const std::string& starter) {
  const size_t open = starter.find(" (");
  if (open == std::string::npos || open > starter.find(", within ")) return "";
  const size_t close = starter.find("), within ", open);
  return starter.substr(open + 2, (close == std::string::npos ? starter.size() - 1 : close) - open - 2);
}

/// The selector of a native place ("-[Class sel:]", "a block passed to
/// -[Class sel:]"), or empty.
std::string selectorOf(const std::string& place) {
  size_t open = place.find("-[");
  if (open == std::string::npos) open = place.find("+[");
  if (open == std::string::npos) return "";
  const size_t blank = place.find(' ', open), close = place.find(']', open);
  return blank == std::string::npos || close == std::string::npos ? "" : place.substr(blank + 1, close - blank - 1);
}

std::string json(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

/// What a user sees of one dump, as far as the rules above compare it.
struct Seen {
  std::vector<std::string> screens;
  std::map<std::string, std::string> systemScreens;  // "alerts", "shareSheets", ...
  /// (list, "section:row") → the texts its cell shows.
  std::map<std::pair<std::string, std::string>, std::string> cells;
  /// (view, key) → value: web pages, map regions, pickers.
  std::map<std::pair<std::string, std::string>, std::string> states;
  bool topScreenShown = true;
  /// How many progress overlays the views show: each stands for a request
  /// under way.
  size_t overlays = 0;
};

void collectTexts(const rapidjson::Value& view, std::string& texts) {
  if (!view.IsObject() || (view.HasMember("hidden") && view["hidden"].IsTrue())) return;
  for (const char* key : {"text", "title"})
    if (view.HasMember(key) && view[key].IsString()) texts += std::string(view[key].GetString()) + "|";
  if (view.HasMember("subviews") && view["subviews"].IsArray())
    for (const auto& subview : view["subviews"].GetArray()) collectTexts(subview, texts);
}

std::string idOf(const rapidjson::Value& view) {
  if (view.HasMember("uniqueId") && view["uniqueId"].IsString()) return view["uniqueId"].GetString();
  return view.HasMember("class") && view["class"].IsString() ? view["class"].GetString() : "?";
}

void collectViews(const rapidjson::Value& view, const std::string& list, Seen& seen, std::set<std::string>& ids) {
  if (!view.IsObject()) return;
  const std::string id = idOf(view);
  ids.insert(id);
  if (view.HasMember("progressOverlay") && view["progressOverlay"].IsUint())
    seen.overlays += view["progressOverlay"].GetUint();
  if (view.HasMember("indexPath") && !list.empty()) {
    std::string texts;
    collectTexts(view, texts);
    seen.cells[{list, json(view["indexPath"])}] = texts;
  }
  for (const char* key : {"url", "region", "state"})
    if (view.HasMember(key) && (std::string(key) != "state" || id.find("Picker") != std::string::npos))
      seen.states[{id, key}] = json(view[key]);
  const bool isList = view.HasMember("contentSize") && view.HasMember("subviews");
  if (view.HasMember("subviews") && view["subviews"].IsArray())
    for (const auto& subview : view["subviews"].GetArray()) collectViews(subview, isList ? id : list, seen, ids);
}

Seen seenIn(const rapidjson::Document& dump) {
  Seen seen;
  if (dump.HasMember("screens") && dump["screens"].IsArray()) {
    const auto& screens = dump["screens"].GetArray();
    for (const auto& screen : screens) {
      const bool named = screen.HasMember("uniqueId") && screen["uniqueId"].IsString();
      seen.screens.push_back(named ? screen["uniqueId"].GetString() : "?");
    }
    // The list ends with the screen on top, which the window shows.
    seen.topScreenShown = screens.Empty() || (screens[screens.Size() - 1].HasMember("shown") &&
                                              screens[screens.Size() - 1]["shown"].IsTrue());
  }
  for (const auto& member : dump.GetObject()) {
    const std::string key = member.name.GetString();
    if (key == "alerts" || key == "shareSheets" || key.find("icker") != std::string::npos ||
        key.find("omposer") != std::string::npos || key.find("canner") != std::string::npos)
      seen.systemScreens[key] = json(member.value);
  }
  std::set<std::string> ids;
  if (dump.HasMember("views")) collectViews(dump["views"], "", seen, ids);
  return seen;
}

struct InjectedRun {
  AppRun app;
  std::vector<Seen> seen;
  std::vector<std::string> dumps;  // each dump as printed, ids and the run's folder made alike
  size_t dumpLines = 0;
  std::vector<std::string> unparsed;
  /// What the app left in its data folder: each file's path, and its
  /// contents with the run's folder made alike.
  std::map<std::string, std::string> files;
  /// The app's own code hides progress overlays (ProgressOverlay's
  /// methods): an overlay is left where such a statement is stopped.
  bool appHidesOverlays = false;
};

/// The first place where two dumps differ ("views.subviews[2].hidden: true
/// != false"), or empty.
std::string firstDifference(const rapidjson::Value& a, const rapidjson::Value& b, const std::string& at) {
  if (a.GetType() != b.GetType() || (!a.IsObject() && !a.IsArray() && a != b))
    return (at.empty() ? "the dump" : at) + ": " + json(a).substr(0, 120) + " != " + json(b).substr(0, 120);
  if (a.IsArray()) {
    if (a.Size() != b.Size()) return at + ": " + std::to_string(a.Size()) + " entries != " + std::to_string(b.Size());
    for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
      if (auto d = firstDifference(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
  }
  if (a.IsObject()) {
    for (const auto& member : a.GetObject()) {
      const std::string key = at + (at.empty() ? "" : ".") + member.name.GetString();
      if (!b.HasMember(member.name)) return key + ": only in this run";
      if (auto d = firstDifference(member.value, b[member.name], key); !d.empty()) return d;
    }
    for (const auto& member : b.GetObject())
      if (!a.HasMember(member.name)) return at + (at.empty() ? "" : ".") + member.name.GetString() + ": missing";
  }
  return "";
}

std::string dumpDifference(const std::string& a, const std::string& b) {
  rapidjson::Document x, y;
  x.Parse(a.c_str());
  y.Parse(b.c_str());
  return firstDifference(x, y, "");
}

InjectedRun runJourney(const Journey& journey, const fs::path& folder, const std::string& failPart) {
  AppRunOptions options;
  options.dataDirectory = folder / "data";
  options.arguments = journey.arguments;
  options.environment = {"VX_FAIL_PART=" + failPart};
  options.workingDirectory = folder;
  // The folder is made afresh as the run starts, so the files are copied
  // there by the app's own process, before it becomes the app.
  if (journey.startingData)
    options.wrapper = "mkdir -p " + quoted(options.dataDirectory->string()) + " && cp -R " +
                      quoted((*journey.startingData / ".").string()) + " " + quoted(options.dataDirectory->string()) +
                      " || exit 125";
  // A run that hangs is ended: the test's limit, not the app's.
  options.pump = [](const std::function<bool()>& until) {
    for (int i = 0; i < 3000 && !until(); ++i) ::usleep(10000);
  };
  InjectedRun run;
  run.app = AppRun::run(folder, journey.delivered ? std::nullopt : std::optional(AppRun::fixture(journey.name)),
                        journey.script, options);
  {
    const fs::path description =
        (journey.delivered ? fs::path(VX_SOURCE_DIR) / "Zendry_Export" : AppRun::fixture(journey.name)) /
        "VXApplication.bundle" / "app.json";
    std::ifstream file(description);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    run.appHidesOverlays = text.find("\"ProgressOverlay|hideFromVxView:") != std::string::npos;
  }
  // What names the run's own folder (a shared file's path), and the ids
  // made at random for objects as the app starts, are the same in every run.
  run.app.out = std::regex_replace(replaced(run.app.out, folder.string(), "RUN"), kObjectId, "_ID");
  std::istringstream lines(run.app.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with('{')) continue;
    ++run.dumpLines;
    run.dumps.push_back(line);
    rapidjson::Document dump;
    if (dump.Parse(line.c_str()).HasParseError() || !dump.IsObject()) {
      run.unparsed.push_back(line.substr(0, 200));
      continue;
    }
    run.seen.push_back(seenIn(dump));
  }
  std::error_code error;
  for (auto at = fs::recursive_directory_iterator(folder / "data", error); !error && at != fs::end(at);
       at.increment(error)) {
    if (!at->is_regular_file()) continue;
    const std::string path = fs::relative(at->path(), folder).string();
    // Made anew by each run whatever it does: the process's lock, the
    // database's own pages (its records are compared through what the
    // dumps show), tokens made at random.
    if (std::regex_search(path, kRunOwnFile)) {
      run.files[path] = "";
      continue;
    }
    std::ifstream file(at->path(), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    // The virtual clock starts at the real time: times read off it differ.
    run.files[path] = std::regex_replace(replaced(contents.str(), folder.string(), "RUN"), kClockTime, "TIME");
  }
  return run;
}

/// The processes alive that are this process's children: the apps'
/// orphans come to it while it is their reaper.
std::vector<pid_t> livingChildren() {
  std::vector<pid_t> children;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream file(task.path() / "children");
    for (pid_t pid; file >> pid;) children.push_back(pid);
  }
  return children;
}

/// Reaps what ended; ends and reaps what is still alive after a grace of
/// two seconds, answering how many were.
size_t endLeftovers() {
  const auto reap = [] {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {}
  };
  for (int i = 0; i < 200; ++i) {
    reap();
    if (livingChildren().empty()) return 0;
    ::usleep(10000);
  }
  const std::vector<pid_t> left = livingChildren();
  for (pid_t pid : left) ::kill(pid, SIGKILL);
  for (pid_t pid : left) ::waitpid(pid, nullptr, 0);
  return left.size();
}

/// What one injected run breaks of the rules, one line each.
std::vector<std::string> problems(const InjectedRun& clean, const InjectedRun& run, const std::string& form,
                                  const std::string& starter) {
  std::vector<std::string> found;
  const std::string& err = run.app.err;
  if (run.app.signal != 0) found.push_back("ended by signal " + std::to_string(run.app.signal));
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "Fatal error", "terminate called"})
    if (err.find(report) != std::string::npos) found.push_back(std::string("standard error holds '") + report + "'");
  // The run stops: nothing of it runs after the failure.
  for (const std::string& line : linesAfter(err, "failure injection: "))
    if (line.find(" went on after the injected failure") != std::string::npos)
      found.push_back("the failing run went on: " + line);
  // Where no run of the app's code is around the part, nothing but the
  // part stops, and what the user sees is the clean run's, whatever later
  // commands do.
  const bool noRunAround = err.find("; stops no run around it") != std::string::npos;
  const bool alone = form == "after" && noRunAround;
  const bool refused = run.app.status != clean.app.status;
  // Where the part's own answer decides what the user sees (a count, a
  // cell), a later command may find less to act on.
  const std::string selector = selectorOf(throughOf(starter));
  const std::string place = innermostPlace(starter);
  const bool decides = std::ranges::any_of(kAnswers, [&](const char* s) { return selector == s; }) ||
                       std::ranges::any_of(kDecidingPlaces, [&](const char* p) { return place == p; });
  if (refused && alone && !decides)
    found.push_back("status " + std::to_string(run.app.status) + ", not " + std::to_string(clean.app.status) +
                    ", though nothing but the part stopped");
  if (refused && (!alone || decides)) {
    bool named = false;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
      named |= line.starts_with("line ") && line.find("uncaught exception") == std::string::npos;
    if (!named)
      found.push_back("status " + std::to_string(run.app.status) + ", not " + std::to_string(clean.app.status) +
                      ", and no command was refused");
  }
  // b. Every dump printed whole.
  for (const std::string& line : run.unparsed) found.push_back("a dump does not parse: " + line);
  if ((!refused || (alone && !decides)) && run.dumpLines != clean.dumpLines)
    found.push_back(std::to_string(run.dumpLines) + " dumps, not " + std::to_string(clean.dumpLines));
  if (refused && run.dumpLines > clean.dumpLines) found.push_back("more dumps than the clean run");
  // c. Named once, where it was raised. A part that fails by itself before
  // its end never reaches the failure injected after it; and where the
  // app's own code fails too, the run that both stopped (a command's
  // layout of many rows) is named by the first failure.
  const size_t named = occurrences(err, "uncaught exception VXInjectedFailure");
  const bool raised = err.find("failure injection: part ") != std::string::npos;
  const bool appFails = clean.app.err.find("uncaught exception") != std::string::npos;
  if (named > 1 || (named == 0 && !appFails && (raised || form == "before")))
    found.push_back("the injected failure is named " + std::to_string(named) + " times");
  // d. Each cell shows its own row's element: never texts that the clean
  // run showed only in other rows of that list (a list's rows may change
  // as the journey goes on: any of a row's clean texts is its own).
  std::map<std::pair<std::string, std::string>, std::set<std::string>> cleanCells;
  for (const Seen& seen : clean.seen)
    for (const auto& [where, texts] : seen.cells) cleanCells[where].insert(texts);
  for (size_t i = 0; i < run.seen.size(); ++i) {
    if (!run.seen[i].topScreenShown && clean.seen.size() > i && clean.seen[i].topScreenShown)
      found.push_back("dump " + std::to_string(i + 1) + ": the screen on top is not the one the window shows");
    // Every request the journey makes ends before its next command: an
    // overlay the clean run does not show is one whose request's end never
    // hid it (unless the app's own code hides overlays: its hiding
    // statement may be what the failure stopped).
    if (!clean.appHidesOverlays && clean.seen.size() > i && run.seen[i].overlays > clean.seen[i].overlays)
      found.push_back("dump " + std::to_string(i + 1) + ": " + std::to_string(run.seen[i].overlays) +
                      " progress overlays, not " + std::to_string(clean.seen[i].overlays) +
                      ": a request's end did not hide its overlay");
    for (const auto& [where, texts] : run.seen[i].cells) {
      const auto own = cleanCells.find(where);
      if (texts.empty() || (own != cleanCells.end() && own->second.contains(texts))) continue;
      for (const auto& [other, otherTexts] : cleanCells)
        if (other.first == where.first && other != where && otherTexts.contains(texts)) {
          found.push_back("dump " + std::to_string(i + 1) + ": the cell at " + where.second + " of " + where.first +
                          " shows the element of " + other.second);
          break;
        }
    }
  }
  // e. After a part with no run around it finished its statements, the
  // user sees what the clean run showed.
  if (alone && !decides) {
    // Every field of every dump, and every file the app left.
    for (size_t i = 0; i < std::min(run.dumps.size(), clean.dumps.size()); ++i)
      if (run.dumps[i] != clean.dumps[i])
        found.push_back("dump " + std::to_string(i + 1) + " differs: " + dumpDifference(run.dumps[i], clean.dumps[i]));
    for (const auto& [path, contents] : clean.files) {
      const auto file = run.files.find(path);
      if (file == run.files.end()) found.push_back("the file " + path + " was not written");
      else if (file->second != contents) found.push_back("the file " + path + " differs");
    }
    for (const auto& [path, contents] : run.files)
      if (!clean.files.contains(path)) found.push_back("the file " + path + " was written, not in the clean run");
  }
  return found;
}

/// Which parts to fail: all, or every distinct place's first part (however
/// many places there are), then parts spread evenly, up to `budget`.
std::vector<size_t> partsToFail(const std::vector<std::string>& starters, size_t budget, bool all) {
  std::vector<size_t> chosen;
  if (all || starters.size() <= budget) {
    for (size_t n = 1; n <= starters.size(); ++n) chosen.push_back(n);
    return chosen;
  }
  std::set<std::string> places;
  for (size_t n = 1; n <= starters.size(); ++n)
    if (places.insert(innermostPlace(starters[n - 1])).second) chosen.push_back(n);
  for (size_t k = 0; chosen.size() < budget && k < budget; ++k) {
    const size_t n = 1 + k * starters.size() / budget;
    if (std::ranges::find(chosen, n) == chosen.end()) chosen.push_back(n);
  }
  std::ranges::sort(chosen);
  return chosen;
}

class FailureInjection : public ::testing::TestWithParam<std::string> {};

TEST_P(FailureInjection, EveryPartFailsAndTheAppStaysWhole) {
  ScopedTestFolder folder("zendry-injection");
  const char* runs = std::getenv("VX_INJECTION_RUNS");
  const bool all = runs && std::string(runs) == "all";
  const size_t budget = runs && !all ? std::stoul(runs) : 12;

  const Journey journey = readJourney(GetParam(), folder.path / "clean" / "data");
  const InjectedRun clean = runJourney(journey, folder.path / "clean", "count");
  ASSERT_EQ(clean.app.signal, 0) << clean.app.err;
  ASSERT_TRUE(clean.unparsed.empty()) << clean.unparsed.front();
  ASSERT_GT(clean.dumpLines, 0u) << "the journey dumps nothing";
  EXPECT_EQ(clean.app.status, journey.expectedStatus) << clean.app.err;
  EXPECT_EQ(appErrLines(clean.app.err), journey.expectedErr) << "the clean run's standard error (#expect-stderr:)";
  const std::vector<std::string> starters = linesAfter(clean.app.err, "failure injection: part ");
  ASSERT_FALSE(starters.empty()) << "no part of the app's code ran";
  std::vector<std::string> places;
  for (const std::string& line : starters) places.push_back(line.substr(line.find("started by ") + 11));

  struct Case {
    size_t part;
    std::string form;
  };
  std::vector<Case> cases;
  for (const char* form : {"before", "after"})
    for (size_t part : partsToFail(places, budget, all)) cases.push_back({part, form});

  std::vector<std::string> report(cases.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i; (i = next++) < cases.size();) {
      const Case& c = cases[i];
      const std::string name = c.form + ":" + std::to_string(c.part);
      const fs::path runFolder = folder.path / (c.form + "-" + std::to_string(c.part));
      const Journey own = readJourney(GetParam(), runFolder / "data");
      const InjectedRun run = runJourney(own, runFolder, name);
      for (const std::string& problem : problems(clean, run, c.form, places[c.part - 1])) report[i] += "\n  " + problem;
      if (!report[i].empty())
        report[i] = name + " (started by " + places[c.part - 1] + ")" + report[i] +
                    "\n  stderr: " + run.app.err.substr(0, 2000);
      std::error_code ignored;
      fs::remove_all(runFolder, ignored);
    }
  };
  // The apps' orphans come here, to be found once every run ended.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < std::max(1u, std::thread::hardware_concurrency()); ++w) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  const size_t leftovers = endLeftovers();
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_EQ(leftovers, 0u) << "processes of the app were left running";

  std::set<std::string> distinct;
  for (const std::string& place : places) distinct.insert(innermostPlace(place));
  RecordProperty("parts", static_cast<int>(places.size()));
  RecordProperty("places", static_cast<int>(distinct.size()));
  RecordProperty("runs", static_cast<int>(cases.size()));
  std::cout << "[ injection ] " << GetParam() << ": " << places.size() << " parts, " << distinct.size() << " places, "
            << cases.size() << " runs\n";
  for (const std::string& entry : report) EXPECT_TRUE(entry.empty()) << entry;
}

INSTANTIATE_TEST_SUITE_P(Apps, FailureInjection, ::testing::ValuesIn(journeyNames()), [](const auto& info) {
  std::string name = info.param;
  std::ranges::replace(name, '-', '_');
  return name;
});

/// Every named place of the code (scripts/list-injection-places.py --names).
std::set<std::string> listedPlaces(std::string& faults) {
  const std::string command = "/usr/bin/python3 " +
                              (fs::path(VX_SOURCE_DIR) / "scripts" / "list-injection-places.py").string() +
                              " --names 2>&1";
  std::set<std::string> names;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    faults = "cannot run " + command;
    return names;
  }
  std::string output;
  char buffer[4096];
  for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  const int status = ::pclose(pipe);
  if (status != 0) faults = "the listing of places fails:\n" + output;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.insert(line);
  return names;
}

/// The places of docs/failure-injection.md's table "Places no journey
/// reaches": its rows' first cells, "`NAME`".
std::set<std::string> excusedPlaces() {
  std::ifstream doc(fs::path(VX_SOURCE_DIR) / "docs" / "failure-injection.md");
  std::set<std::string> names;
  bool inSection = false;
  for (std::string line; std::getline(doc, line);) {
    if (line.starts_with("## ")) inSection = line == "## Places no journey reaches";
    if (!inSection || !line.starts_with("| `")) continue;
    const size_t end = line.find("` |", 3);
    if (end != std::string::npos) names.insert(line.substr(3, end - 3));
  }
  return names;
}

// Every part of every journey starts at a named place, and every named
// place of the code is reached by a journey, but those the documentation
// lists, with why, as reached by none; a place listed there that a journey
// reaches after all is listed no more.
TEST(FailureInjectionPlaces, EveryPartStartsAtANamedPlaceAndEveryPlaceIsReached) {
  std::string listingFaults;
  const std::set<std::string> listed = listedPlaces(listingFaults);
  ASSERT_TRUE(listingFaults.empty()) << listingFaults;
  ASSERT_FALSE(listed.empty()) << "the listing names no place";
  const std::set<std::string> excused = excusedPlaces();

  ScopedTestFolder folder("zendry-injection-places");
  const std::vector<std::string> names = journeyNames();
  std::vector<std::vector<std::string>> starters(names.size());
  std::vector<std::string> broken(names.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i; (i = next++) < names.size();) {
      const fs::path runFolder = folder.path / names[i];
      const InjectedRun run = runJourney(readJourney(names[i], runFolder / "data"), runFolder, "count");
      if (run.app.signal != 0) broken[i] = names[i] + " ended by signal " + std::to_string(run.app.signal);
      for (const std::string& line : linesAfter(run.app.err, "failure injection: part ")) starters[i].push_back(line);
    }
  };
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < std::max(1u, std::thread::hardware_concurrency()); ++w) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  endLeftovers();
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  for (const std::string& failure : broken) EXPECT_TRUE(failure.empty()) << failure;

  std::map<std::string, std::set<std::string>> reached;  // place → journeys
  std::string unnamed, unposted;
  size_t parts = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    for (const std::string& line : starters[i]) {
      ++parts;
      const std::string starter = line.substr(line.find("started by ") + 11);
      const std::string place = innermostPlace(starter);
      if (place == "an unnamed place") unnamed += "\n  " + names[i] + " part " + line;
      else reached[place].insert(names[i]);
      if (starter.find("posted by an unnamed place") != std::string::npos)
        unposted += "\n  " + names[i] + " part " + line;
    }
  }
  std::string unreached, stale;
  for (const std::string& place : listed)
    if (!reached.contains(place) && !excused.contains(place)) unreached += "\n  " + place;
  for (const std::string& place : excused) {
    if (reached.contains(place)) stale += "\n  " + place + " (reached by " + *reached[place].begin() + ")";
    else if (!listed.contains(place)) stale += "\n  " + place + " (no longer named in the code)";
  }
  size_t reachedListed = 0;
  for (const std::string& place : listed) reachedListed += reached.contains(place) ? 1 : 0;
  std::cout << "[ injection ] " << listed.size() << " places named, " << reachedListed << " reached by " << names.size()
            << " journeys (" << parts << " parts), " << excused.size() << " listed as reached by none\n";
  EXPECT_TRUE(unnamed.empty()) << "parts started at an unnamed place (name the native frame that calls the app's "
                                  "code with a FailureInjection::NativePlace):"
                               << unnamed;
  EXPECT_TRUE(unposted.empty()) << "parts within work posted to the main queue from where no place is named (a "
                                   "thread of the runtime's own: carry the place it was started from, "
                                   "FailureInjection::carried):"
                                << unposted;
  EXPECT_TRUE(unreached.empty()) << "named places no journey reaches (add a journey, or list the place with why in "
                                    "docs/failure-injection.md, \"Places no journey reaches\"):"
                                 << unreached;
  EXPECT_TRUE(stale.empty()) << "docs/failure-injection.md lists as reached by no journey:" << stale;
}

}  // namespace

}  // namespace FailureInjectionEndToEndTests
