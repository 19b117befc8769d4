// Lists whose rows' app code fails or gives no cell, end to end
// (tests/fixtures/apps/failing-cells). Each screen holds a list "List" of 40
// rows or items, 60 points high, seven showing at a time, and a label
// "Picked" that the list's "On Select" fills with the selected row's "name".
//
// Bound lists: a list of texts whose every third element ("bad 2",
// "bad 5", ...), or every element, is bad. The template's label "Name" is
// bound to its variable "name"; its "didSet name" fails on a bad element,
// before its statement (which shows the name in the label too) or after it.
// "UnboundTable"'s template has no binding: only its "didSet name" shows
// the name, and fails before it on a bad element.
//
// Lists fed by the screen's functions: a count of 40, and a cell function
// that gives a copy of the template with "name" set to the row's number,
// except from row 20 on, where it fails or gives nothing. A selection shows
// the row and the section in "PickedRow" and "PickedSection": through the
// list's "On Select", which fills "Picked" with the row's "name" too, as
// its second action, a call of the label's "setText:", does, or through the
// screen's did-select function.
//
// The failures are sends of `addObject:` to a text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace FailingCellsEndToEndTests {

namespace {

using Texts = std::vector<std::string>;

/// The texts a person sees in the view: none of a hidden view.
void visibleTexts(const NSDictionary& view, std::string& texts) {
  if (auto hidden = cast<NSNumber>(view.objectForKey("hidden")); hidden && hidden->boolValue()) return;
  if (auto text = cast<NSString>(view.objectForKey("text"))) texts += (texts.empty() ? "" : " ") + text->UTF8String();
  if (auto subviews = cast<NSArray>(view.objectForKey("subviews")))
    for (const id& subview : *subviews) visibleTexts(*cast<NSDictionary>(subview), texts);
}

struct Row {
  NSInteger row;
  std::string texts;
};

/// The rows (items) of "List" that have a cell, top to bottom, with the
/// texts each cell shows.
std::vector<Row> rowsShown(const NSDictionary& dump) {
  std::vector<Row> rows;
  Ref<NSDictionary> list = Dump::view(dump, "List");
  auto subviews = list ? cast<NSArray>(list->objectForKey("subviews")) : nullptr;
  if (!subviews) return rows;
  for (const id& entry : *subviews) {
    auto cell = cast<NSDictionary>(entry);
    auto path = cast<NSArray>(cell->objectForKey("indexPath"));
    if (!path) continue;
    Row row{cast<NSNumber>(path->objectAtIndex(1))->integerValue(), ""};
    visibleTexts(*cell, row.texts);
    rows.push_back(row);
  }
  return rows;
}

/// "ROW: TEXTS" for each row shown.
Texts described(const std::vector<Row>& rows) {
  Texts lines;
  for (const Row& row : rows) lines.push_back(std::to_string(row.row) + ": " + row.texts);
  return lines;
}

/// Rows `first` to `last`, each as `shows` says it shows.
template <class Shows> Texts expectedRows(NSInteger first, NSInteger last, Shows shows) {
  Texts lines;
  for (NSInteger row = first; row <= last; ++row) lines.push_back(std::to_string(row) + ": " + shows(row));
  return lines;
}

/// The lines of standard error.
Texts linesOf(const std::string& text) {
  Texts lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

AppRun runScreen(const std::string& button, const std::string& commands) {
  return AppRun::run(testFolder("zendry-failing-cells"), AppRun::fixture("failing-cells"),
                     "tap " + button + "\n" + commands);
}

// Bound lists whose cells' "didSet" fails ----------------------------------------

struct DidSetCase {
  const char* name;
  const char* button;
  bool everyRowBad;
  /// Whether the label is bound to the variable: else a bad row shows
  /// nothing, neither its element (its "didSet" stopped before showing it)
  /// nor, on a reused cell, the element of the row the cell showed before.
  bool bound = true;
};

void PrintTo(const DidSetCase& c, std::ostream* out) { *out << c.name; }

const DidSetCase kDidSetCases[] = {
    {"TableBefore", "BoundTableBefore", false},
    {"TableAfter", "BoundTableAfter", false},
    {"GridBefore", "BoundGridBefore", false},
    {"GridAfter", "BoundGridAfter", false},
    {"TableEveryRow", "BoundTableEvery", true},
    {"GridEveryRow", "BoundGridEvery", true},
    {"UnboundTableBefore", "UnboundTable", false, false},
};

class BoundCellWhoseDidSetFails : public ::testing::TestWithParam<DidSetCase> {};

}  // namespace

TEST_P(BoundCellWhoseDidSetFails, ShowsItsOwnElement) {
  const DidSetCase& c = GetParam();
  const auto element = [&](NSInteger row) {
    if (!c.everyRowBad && row % 3 != 2) return std::to_string(row);
    return c.bound ? "bad " + std::to_string(row) : std::string();
  };
  // Rows 0 to 6 show first; at 1080 points down rows 18 to 24 take the
  // cells rows 0 to 6 left; the selection of row 26 brings it into view.
  AppRun app = runScreen(c.button, "dump --json\nscroll List 1080\ndump --json\nselect List 26\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3u) << app.out << app.err;

  EXPECT_EQ(described(rowsShown(*dumps[0])), expectedRows(0, 6, element));
  EXPECT_EQ(described(rowsShown(*dumps[1])), expectedRows(18, 24, element));
  EXPECT_EQ(described(rowsShown(*dumps[2])), expectedRows(20, 26, element));
  EXPECT_EQ(Dump::textOf(*dumps[2], "Picked"), "bad 26");

  // Named once for each command that laid out bad rows: the first dump
  // (the list's first layout), the scroll and the selection.
  const Texts lines = linesOf(app.err);
  ASSERT_EQ(lines.size(), 3u) << app.err;
  const int commands[] = {2, 3, 5};
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(lines[i].starts_with("line " + std::to_string(commands[i]) + ": " + kAddObjectToTextFailure))
        << lines[i];
}

INSTANTIATE_TEST_SUITE_P(Lists, BoundCellWhoseDidSetFails, ::testing::ValuesIn(kDidSetCases),
                         [](const ::testing::TestParamInfo<DidSetCase>& info) { return std::string(info.param.name); });

// Lists fed by functions that give no cell model ---------------------------------------

namespace {

struct FedCase {
  const char* name;
  const char* button;
  /// What the list calls a row: "row" or "item".
  const char* rowWord;
  /// Whether the cell function fails (else it gives nothing).
  bool fails;
  /// Whether the selection fires the list's select-item actions, which
  /// take the row, the section and the cell model's "name" (else the
  /// screen's did-select function runs with the row and the section).
  bool action;
};

void PrintTo(const FedCase& c, std::ostream* out) { *out << c.name; }

const FedCase kFedCases[] = {
    {"TableWhoseCellFunctionFails", "RowsFailing", "row", true, true},
    {"TableWithoutCellModel", "RowsWithout", "row", false, true},
    {"GridWhoseCellFunctionFails", "ItemsFailing", "item", true, true},
    {"GridWithoutCellModel", "ItemsWithout", "item", false, true},
    {"TableWhoseCellFunctionFailsToDidSelect", "RowsFailingDidSelect", "row", true, false},
    {"TableWithoutCellModelToDidSelect", "RowsWithoutDidSelect", "row", false, false},
    {"GridWhoseCellFunctionFailsToDidSelect", "ItemsFailingDidSelect", "item", true, false},
    {"GridWithoutCellModelToDidSelect", "ItemsWithoutDidSelect", "item", false, false},
};

class ListFedByFunctions : public ::testing::TestWithParam<FedCase> {};

}  // namespace

TEST_P(ListFedByFunctions, ARowWithoutCellModelIsSelectedAndHandsNoOtherRowsElement) {
  const FedCase& c = GetParam();
  // Rows from 20 on have no cell model. 1080 points down, the rows around
  // row 20 take the cells that rows 0 to 6 left; then row 19 is selected,
  // and row 22.
  AppRun app = runScreen(c.button,
                         "dump --json\nscroll List 1080\ndump --json\nselect List 19\ndump --json\n"
                         "select List 22\ndump --json\n");
  EXPECT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 4u) << app.out << app.err;

  const auto shows = [](NSInteger row) { return row < 20 ? std::to_string(row) : std::string(); };
  EXPECT_EQ(described(rowsShown(*dumps[0])), expectedRows(0, 6, shows));
  for (size_t d = 1; d < dumps.size(); ++d) {
    const std::vector<Row> rows = rowsShown(*dumps[d]);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.front().row, d == 1 ? 20 : 19);
    EXPECT_GT(rows.back().row, 22);
    EXPECT_EQ(described(rows), expectedRows(rows.front().row, rows.back().row, shows));
  }

  // Both rows are selected as a person taps them: the action or the
  // did-select function gets each one's row and section.
  EXPECT_EQ(Dump::textOf(*dumps[2], "PickedRow"), "19");
  EXPECT_EQ(Dump::textOf(*dumps[3], "PickedRow"), "22");
  EXPECT_EQ(Dump::textOf(*dumps[2], "PickedSection"), "0");
  EXPECT_EQ(Dump::textOf(*dumps[3], "PickedSection"), "0");
  // Row 22's cell model's "name" is no value: not row 19's, nor that of a
  // row whose cell its plain cell took.
  EXPECT_EQ(Dump::textOf(*dumps[2], "Picked"), c.action ? "19" : "-");
  EXPECT_EQ(Dump::textOf(*dumps[3], "Picked"), c.action ? "(none)" : "-");

  // A failing cell function is named for the scroll that shows its rows;
  // each value the actions do not get is said once, by the parameter's
  // name: the function's argument, then the described method's.
  Texts expected;
  if (c.fails) expected.push_back("line 3: " + kAddObjectToTextFailure);
  for (const char* parameter : {"\"name\"", "argument 1 of VXLabel|setText:|view"})
    if (c.action)
      expected.push_back(std::string(c.rowWord) + " 22 of section 0 of \"List\" has no cell model: " + parameter +
                         ", bound to a variable of the selected " + c.rowWord + "'s cell model, gets no value");
  const Texts lines = linesOf(app.err);
  ASSERT_EQ(lines.size(), expected.size()) << app.err;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with(expected[i])) << lines[i];
}

INSTANTIATE_TEST_SUITE_P(Lists, ListFedByFunctions, ::testing::ValuesIn(kFedCases),
                         [](const ::testing::TestParamInfo<FedCase>& info) { return std::string(info.param.name); });

}  // namespace FailingCellsEndToEndTests
