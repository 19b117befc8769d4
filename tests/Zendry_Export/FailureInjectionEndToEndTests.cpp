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
//      statement: the status, every field of every dump and every file the
//      app left are the clean run's, except in what the part's answer
//      decides, where its place asks a question (kAnswers): there the run
//      shows the answer's documented default;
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
// runs a form (default 4). VX_INJECTION_RUNS=all runs every part in both
// forms (scripts/inject-failures.sh).
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sched.h>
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
#include <string_view>
#include <thread>
#include <vector>

#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace FailureInjectionEndToEndTests {

namespace {

namespace fs = std::filesystem;

/// Files a run makes anew whatever the app does.
const std::regex kRunOwnFile("(^|/)\\.lock$|\\.sqlite(-shm|-wal)?$|token$");
/// A time in seconds read off the clock: since 1970 or since 2001.
const std::regex kClockTime("\\b[0-9]{9,10}\\.[0-9]+\\b");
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

// --- Places whose part answers a question -------------------------------
//
// Where the platform asks the app's code a question (a count, a height, a
// cell, a title, a decision), a part that fails leaves the platform to take
// the answer's documented default, and what the user sees differs from the
// clean run there, by design. Such a place is exempt from the whole-dump
// comparison of rule e only in what its answer decides, and only where the
// run shows that default.

using Json = rapidjson::Value;

/// What a check reads besides the dumps: the ids of the views that the
/// app's cell templates bind to the element a bound list sets (a cell
/// showing its element through them shows it whatever its "didSet" did).
struct AppFacts {
  std::set<std::string> boundCellViews;
};

bool isList(const Json& view) { return view.HasMember("contentSize"); }
/// A difference in where a list's content ends or is scrolled to, which
/// follows from how many rows it had, or how high they were, when scrolled.
bool geometry(const std::string& rest) {
  return rest.starts_with(".contentSize") || rest.starts_with(".contentOffset");
}
bool isCell(const Json& view) { return view.HasMember("indexPath"); }
bool isPicker(const Json& view) {
  return view.HasMember("state") && view.HasMember("class") && view["class"].IsString() &&
         std::string(view["class"].GetString()).find("Picker") != std::string::npos;
}
bool hidden(const Json& view) { return view.HasMember("hidden") && view["hidden"].IsTrue(); }

void collectCells(const Json& view, std::vector<const Json*>& cells) {
  if (!view.IsObject() || hidden(view)) return;
  if (isCell(view)) {
    cells.push_back(&view);
    return;
  }
  if (view.HasMember("subviews") && view["subviews"].IsArray())
    for (const auto& subview : view["subviews"].GetArray()) collectCells(subview, cells);
}

/// The cells a list shows, whole or not hidden.
std::vector<const Json*> cellsOf(const Json& list) {
  std::vector<const Json*> cells;
  if (list.HasMember("subviews") && list["subviews"].IsArray())
    for (const auto& subview : list["subviews"].GetArray()) collectCells(subview, cells);
  return cells;
}

std::string textsOf(const Json& view) {
  std::string texts;
  collectTexts(view, texts);
  return texts;
}

bool holdsViewOf(const Json& view, const std::set<std::string>& ids) {
  if (!view.IsObject()) return false;
  if (view.HasMember("uniqueId") && view["uniqueId"].IsString() && ids.contains(view["uniqueId"].GetString()))
    return true;
  if (view.HasMember("subviews") && view["subviews"].IsArray())
    for (const auto& subview : view["subviews"].GetArray())
      if (holdsViewOf(subview, ids)) return true;
  return false;
}

/// The entry `key[i]` that `rest` (".key[i]...") names, or -1.
int entryOf(const std::string& rest, const std::string& key) {
  const std::string prefix = "." + key + "[";
  if (!rest.starts_with(prefix)) return -1;
  return std::atoi(rest.c_str() + prefix.size());
}

/// Whether a list shows a failed count's default: fewer rows than the clean
/// run (none at all for a section count), or, once a later load counted them
/// again, as many, with only its content's end or offset left by the scroll
/// made over fewer.
std::string fewerRows(const Json& run, const Json& clean, const std::string& rest, bool none) {
  const size_t rows = cellsOf(run).size(), cleanRows = cellsOf(clean).size();
  if ((none ? rows == 0 : rows < cleanRows) || (geometry(rest) && rows <= cleanRows)) return "";
  return "the list shows " + std::to_string(rows) + " rows, the clean run " + std::to_string(cleanRows);
}

/// The sizes of the cells a list shows ("WxH").
std::set<std::string> cellSizes(const Json& list) {
  std::set<std::string> sizes;
  for (const Json* cell : cellsOf(list))
    if (cell->HasMember("frame") && (*cell)["frame"].IsArray() && (*cell)["frame"].Size() == 4)
      sizes.insert(json((*cell)["frame"][2]) + "x" + json((*cell)["frame"][3]));
  return sizes;
}

/// Whether a list shows at most one cell size the clean run's does not: the
/// default a failed height or size takes.
std::string oneSizeMore(const Json& run, const Json& clean) {
  const std::set<std::string> sizes = cellSizes(run), cleanSizes = cellSizes(clean);
  std::vector<std::string> more;
  std::ranges::set_difference(sizes, cleanSizes, std::back_inserter(more));
  if (more.size() <= 1) return "";
  std::string shown;
  for (const std::string& size : more) shown += " " + size;
  return "cells of sizes the clean run does not show:" + shown;
}

/// Whether a list shows its rows without a gap, and, of the rows the clean
/// run's list shows too, each with that row's texts or nothing (a plain
/// cell): a plain cell takes its own height, which moves the rows after it,
/// so the list may show other rows than the clean run (which of their texts
/// are their own, check d says), but no row goes without a cell.
std::string ownRowsOrNothing(const Json& run, const Json& clean) {
  std::map<std::string, std::string> cleanTexts;
  for (const Json* cell : cellsOf(clean)) cleanTexts[json((*cell)["indexPath"])] = textsOf(*cell);
  std::set<std::pair<int, int>> shown;
  for (const Json* cell : cellsOf(run)) {
    const Json& path = (*cell)["indexPath"];
    if (path.IsArray() && path.Size() == 2 && path[0].IsInt() && path[1].IsInt())
      shown.insert({path[0].GetInt(), path[1].GetInt()});
  }
  for (auto at = shown.begin(); at != shown.end() && std::next(at) != shown.end(); ++at)
    if (std::next(at)->first == at->first && std::next(at)->second != at->second + 1)
      return "the list shows no cell for row " + std::to_string(at->second + 1) + " of section " +
             std::to_string(at->first);
  for (const Json* cell : cellsOf(run)) {
    const std::string texts = textsOf(*cell);
    const auto own = cleanTexts.find(json((*cell)["indexPath"]));
    if (!texts.empty() && own != cleanTexts.end() && own->second != texts)
      return "the row " + own->first + " shows '" + texts + "', not '" + own->second + "'";
  }
  return "";
}

/// What a failed cell leaves: a plain cell showing nothing; its own size
/// moves the list's content and the cells after it.
bool withinCell(const Json& view, const std::string& rest) {
  return isCell(view) || (isList(view) && (geometry(rest) || rest == ".subviews"));
}
std::string plainCellShown(const Json& run, const Json& clean, const std::string& rest) {
  if (isList(run)) return rest == ".subviews" ? ownRowsOrNothing(run, clean) : "";
  const std::string texts = rest.find(".frame[") == std::string::npos ? textsOf(run) : "";
  return texts.empty() ? std::string() : "the cell shows '" + texts + "'";
}

struct Answer {
  const char* place;
  const char* defaultTaken;
  /// Whether a difference found at `rest` (the path from `view`, ".key…")
  /// lies in what the answer decides.
  bool (*within)(const Json& view, const std::string& rest);
  /// Of a view `within` holds: empty where the run shows the default, else
  /// what it shows instead.
  std::string (*defaultShown)(const Json& run, const Json& clean, const std::string& rest, const AppFacts& facts);
};

/// Where a count or a size decides: the list around the difference.
bool inList(const Json& view, const std::string&) { return isList(view); }
std::string noSections(const Json& run, const Json& clean, const std::string& rest, const AppFacts&) {
  return fewerRows(run, clean, rest, true);
}
std::string fewerRowsShown(const Json& run, const Json& clean, const std::string& rest, const AppFacts&) {
  return fewerRows(run, clean, rest, false);
}
std::string oneSizeShownMore(const Json& run, const Json& clean, const std::string&, const AppFacts&) {
  return oneSizeMore(run, clean);
}

const Answer kAnswers[] = {
    {"a table's load: the data source's section count", "no sections", inList, noSections},
    {"a grid's load: the data source's section count", "no sections", inList, noSections},
    {"a table's load: the data source's row count", "no rows in the section", inList, fewerRowsShown},
    {"a grid's load: the data source's item count", "no items in the section", inList, fewerRowsShown},
    // A row (an item) whose height (size) failed takes the one the table
    // (the layout) has: the run shows no more than that one size beyond
    // the clean run's.
    {"a table's load: the delegate's row height", "the table's row height", inList, oneSizeShownMore},
    // Rows not yet shown keep the table's own estimate until they are laid
    // out: only where the content ends, the scroll to a row and where the
    // rows shown then sit follow it.
    {"a table's load: the delegate's estimated row height", "the table's own estimate",
     [](const Json& view, const std::string& rest) {
       return (isList(view) && geometry(rest)) || (isCell(view) && rest.find(".frame[") != std::string::npos);
     },
     [](const Json& run, const Json& clean, const std::string&, const AppFacts&) {
       const size_t rows = cellsOf(run).size(), cleanRows = cellsOf(clean).size();
       return !isList(run) || rows == cleanRows
                  ? std::string()
                  : "the list shows " + std::to_string(rows) + " rows, the clean run " + std::to_string(cleanRows);
     }},
    {"a grid's layout: the delegate's item size", "the layout's item size", inList, oneSizeShownMore},
    {"a table's row shown: the data source's cell", "a plain cell", withinCell,
     [](const Json& run, const Json& clean, const std::string& rest, const AppFacts&) {
       return plainCellShown(run, clean, rest);
     }},
    {"a grid's item shown: the data source's cell", "a plain cell", withinCell,
     [](const Json& run, const Json& clean, const std::string& rest, const AppFacts&) {
       return plainCellShown(run, clean, rest);
     }},
    // A cell whose variable's "didSet" failed shows its element through its
    // binding; a reused cell that shows it only through that function
    // cannot be said to show it, and shows nothing.
    {"a bound list's cell: the element set into the template's variable",
     "the element through the binding, or nothing in a reused cell without one",
     [](const Json& view, const std::string&) { return isCell(view); },
     [](const Json& run, const Json&, const std::string& rest, const AppFacts& facts) {
       if (holdsViewOf(run, facts.boundCellViews)) return "a cell that binds its element differs at " + rest;
       return textsOf(run).empty() ? std::string() : "the cell shows '" + textsOf(run) + "'";
     }},
    {"a picker's load: the data source's wheel count", "no wheels",
     [](const Json& view, const std::string& rest) { return isPicker(view) && rest.starts_with(".state"); },
     [](const Json& run, const Json&, const std::string&, const AppFacts&) {
       const Json& rows = run["state"]["selectedRows"];
       return rows.IsArray() && rows.Empty() ? std::string() : "the picker shows wheels " + json(rows);
     }},
    {"a picker's load: the data source's row count", "no rows in the wheel",
     [](const Json& view, const std::string& rest) { return isPicker(view) && rest.starts_with(".state"); },
     [](const Json& run, const Json&, const std::string&, const AppFacts&) {
       const Json& titles = run["state"]["titles"];
       if (titles.IsArray())
         for (const auto& title : titles.GetArray())
           if (title.IsNull()) return std::string();
       return "every wheel shows a row: " + json(run["state"]);
     }},
    {"a picker's row title asked: the delegate's title", "no title",
     [](const Json& view, const std::string& rest) { return isPicker(view) && rest.starts_with(".state.titles["); },
     [](const Json& run, const Json&, const std::string& rest, const AppFacts&) {
       const int wheel = entryOf(rest, "state.titles");
       const Json& titles = run["state"]["titles"];
       return wheel >= 0 && titles.IsArray() && static_cast<rapidjson::SizeType>(wheel) < titles.Size() &&
                      titles[wheel].IsNull()
                  ? std::string()
                  : "the wheel's title is " + json(titles);
     }},
    {"a dump: a map annotation's title", "no title (null)",
     [](const Json& view, const std::string& rest) {
       return view.HasMember("annotations") && entryOf(rest, "annotations") >= 0;
     },
     [](const Json& run, const Json&, const std::string& rest, const AppFacts&) {
       const Json& title = run["annotations"][entryOf(rest, "annotations")];
       return title.IsNull() ? std::string() : "the pin's title is " + json(title);
     }},
    {"a map's annotation added: the delegate's annotation view", "a view without an image, with its callout",
     [](const Json& view, const std::string& rest) {
       return view.HasMember("annotationViews") && entryOf(rest, "annotationViews") >= 0;
     },
     [](const Json& run, const Json& clean, const std::string& rest, const AppFacts&) {
       const int i = entryOf(rest, "annotationViews");
       const Json& shown = run["annotationViews"][i];
       const Json& cleanShown = clean["annotationViews"][i];
       const bool plain = !shown.HasMember("image") && shown["kind"] == cleanShown["kind"] &&
                          shown["callout"] == cleanShown["callout"];
       return plain ? std::string() : "the pin shows " + json(shown);
     }},
    {"a text input's edit by the user: the delegate's should-change", "the edit is made",
     [](const Json&, const std::string& rest) { return rest == ".value" || rest == ".text"; },
     [](const Json& run, const Json& clean, const std::string& rest, const AppFacts&) {
       const Json& text = run[rest.c_str() + 1];
       const Json& cleanText = clean[rest.c_str() + 1];
       return text.IsString() && cleanText.IsString() && text.GetStringLength() > cleanText.GetStringLength()
                  ? std::string()
                  : "the text is " + json(text) + ", no longer than the clean run's";
     }},
    {"a web view's navigation: the delegate's policy decision", "the link opens",
     [](const Json& view, const std::string&) { return view.HasMember("url") && view.HasMember("loading"); },
     [](const Json& run, const Json& clean, const std::string&, const AppFacts&) {
       return run.HasMember("url") && (!clean.HasMember("url") || run["url"] != clean["url"])
                  ? std::string()
                  : "the page is the clean run's, yet the view differs";
     }},
};

const Answer* answerAt(const std::string& place) {
  for (const Answer& answer : kAnswers)
    if (place == answer.place) return &answer;
  return nullptr;
}

/// The views each cell template of an app binds to the variable that a
/// bound list sets to the row's element: its first variable, in text order
/// of the names, or a field of it (the template's "dataBinderHelper").
AppFacts factsOf(const std::string& description) {
  AppFacts facts;
  rapidjson::Document app;
  if (app.Parse(description.c_str()).HasParseError() || !app.IsObject() || !app.HasMember("archivedCellsIndexer") ||
      !app["archivedCellsIndexer"].IsObject())
    return facts;
  for (const auto& entry : app["archivedCellsIndexer"].GetObject()) {
    const Json& cell = entry.value;
    if (!cell.IsObject() || !cell.HasMember("variablesSet") || !cell["variablesSet"].IsArray() ||
        !cell.HasMember("dataBinderHelper") || !cell["dataBinderHelper"].IsObject())
      continue;
    std::map<std::string, std::string> variables;  // name → id
    for (const auto& variable : cell["variablesSet"].GetArray())
      if (variable.IsObject() && variable.HasMember("displayName") && variable["displayName"].IsString() &&
          variable.HasMember("uniqueId") && variable["uniqueId"].IsString())
        variables[variable["displayName"].GetString()] = variable["uniqueId"].GetString();
    if (variables.empty()) continue;
    const std::string& element = variables.begin()->second;
    for (const auto& binding : cell["dataBinderHelper"].GetObject()) {
      const std::string key = binding.name.GetString();
      if (!key.starts_with(element) || (key.size() > element.size() && key[element.size()] != '|') ||
          !binding.value.IsArray())
        continue;
      for (const auto& view : binding.value.GetArray())
        if (view.IsString()) facts.boundCellViews.insert(view.GetString());
    }
  }
  return facts;
}

/// Every place where two dumps differ, with the views around it (outermost
/// first, as pairs of the run's and the clean run's) and where in the path
/// each starts.
struct Difference {
  std::string path;
  std::string what;
  std::vector<std::pair<const Json*, const Json*>> views;
  std::vector<size_t> viewStarts;
};

void differences(const Json& a, const Json& b, const std::string& at, Difference& around,
                 std::vector<Difference>& found) {
  const auto add = [&](const std::string& path, const std::string& what) {
    Difference difference = around;
    difference.path = path;
    difference.what = what;
    found.push_back(std::move(difference));
  };
  if (a.GetType() != b.GetType() || (!a.IsObject() && !a.IsArray() && a != b))
    return add(at.empty() ? "the dump" : at, json(a).substr(0, 120) + " != " + json(b).substr(0, 120));
  if (a.IsArray()) {
    if (a.Size() != b.Size()) return add(at, std::to_string(a.Size()) + " entries != " + std::to_string(b.Size()));
    for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
      differences(a[i], b[i], at + "[" + std::to_string(i) + "]", around, found);
  }
  if (a.IsObject()) {
    const bool view = a.HasMember("class");
    if (view) {
      around.views.emplace_back(&a, &b);
      around.viewStarts.push_back(at.size());
    }
    for (const auto& member : a.GetObject()) {
      const std::string key = at + (at.empty() ? "" : ".") + member.name.GetString();
      if (!b.HasMember(member.name)) add(key, "only in this run");
      else differences(member.value, b[member.name], key, around, found);
    }
    for (const auto& member : b.GetObject())
      if (!a.HasMember(member.name)) add(at + (at.empty() ? "" : ".") + member.name.GetString(), "missing");
    if (view) {
      around.views.pop_back();
      around.viewStarts.pop_back();
    }
  }
}

/// Whether `answer` is a cell's: a failed one leaves its row (item) a plain
/// cell, without the cell model that the app's functions gave.
bool answersACell(const Answer* answer) {
  return answer && std::string_view(answer->place).ends_with(": the data source's cell");
}

/// A view outside the lists that shows nothing where the clean run shows
/// something: what an action shows of a value that is none.
bool showsNothingOutsideLists(const Difference& difference) {
  for (const auto& [run, clean] : difference.views)
    if (isList(*run) || isCell(*run)) return false;
  if (difference.views.empty()) return false;
  const auto [run, clean] = difference.views.back();
  return textsOf(*run).empty() && !textsOf(*clean).empty();
}

/// What differs between a run's dump and the clean run's that `answer`
/// (if any) does not decide, or where it decides but the run does not show
/// its default: one line, or empty. `selectedWithoutModel`: the run, not
/// the clean one, selected a row or an item that had no cell model, and
/// the select's action said its value of the cell model is none.
std::string undecidedDifference(const std::string& run, const std::string& clean, const Answer* answer,
                                const AppFacts& facts, bool selectedWithoutModel) {
  rapidjson::Document x, y;
  x.Parse(run.c_str());
  y.Parse(clean.c_str());
  std::vector<Difference> found;
  Difference around;
  differences(x, y, "", around, found);
  for (const Difference& difference : found) {
    std::string plain = difference.path + ": " + difference.what;
    if (!answer) return plain;
    // The plain cell a failed cell answer leaves has no cell model: a
    // select of it gives its action none, which shows nothing.
    if (selectedWithoutModel && answersACell(answer) && showsNothingOutsideLists(difference)) continue;
    bool decided = false;
    for (size_t v = difference.views.size(); v-- > 0 && !decided;) {
      const auto [runView, cleanView] = difference.views[v];
      const std::string rest = difference.path.substr(difference.viewStarts[v]);
      if (!answer->within(*runView, rest)) continue;
      if (std::string shown = answer->defaultShown(*runView, *cleanView, rest, facts); !shown.empty())
        return plain + " (the default, " + answer->defaultTaken + ", is not what it shows: " + shown + ")";
      decided = true;
    }
    if (!decided) return plain;
  }
  return "";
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
  AppFacts facts;
};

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
    run.facts = factsOf(text);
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
  const Answer* answer = answerAt(innermostPlace(starter));
  const bool decides = answer != nullptr;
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
  if (alone) {
    // Every field of every dump but what the part's answer decides, and
    // every file the app left.
    const auto withoutModel = [](const std::string& text) { return occurrences(text, "has no cell model: "); };
    const bool selectedWithoutModel = withoutModel(err) > withoutModel(clean.app.err);
    for (size_t i = 0; i < std::min(run.dumps.size(), clean.dumps.size()); ++i)
      if (run.dumps[i] != clean.dumps[i])
        if (const std::string difference =
                undecidedDifference(run.dumps[i], clean.dumps[i], answer, clean.facts, selectedWithoutModel);
            !difference.empty())
          found.push_back("dump " + std::to_string(i + 1) + " differs: " + difference);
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

/// How many runs go side by side: one for each core this process may use
/// (not the machine's: under taskset more would only wait their turn).
unsigned runsAtOnce() {
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
}

class FailureInjection : public ::testing::TestWithParam<std::string> {};

TEST_P(FailureInjection, EveryPartFailsAndTheAppStaysWhole) {
  ScopedTestFolder folder("zendry-injection");
  const char* runs = std::getenv("VX_INJECTION_RUNS");
  const bool all = runs && std::string(runs) == "all";
  const size_t budget = runs && !all ? std::stoul(runs) : 4;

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
  for (unsigned w = 0, count = runsAtOnce(); w < count; ++w) workers.emplace_back(work);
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
  for (unsigned w = 0, count = runsAtOnce(); w < count; ++w) workers.emplace_back(work);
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
