// Lists whose cells run failing app code, end to end
// (tests/fixtures/apps/unwind-cells): the failure stops the app's code and
// is named once for the command, and every row still gets its cell and
// shows its own element.
//
// The fixture's failing functions send `addObject:` to a text. Its screens
// each hold a list "List" of 40 rows or items, 60 points high, of which
// seven show at a time, and a label "Picked" that the list's "On Select"
// fills with the selected row's "name": "Table" and "Grid" are bound to a
// list of the texts "0" to "39"; "Rows" and "Items" are fed by the screen's
// functions, whose cell function returns a new copy of the template with
// "name" set to the row's number. The templates' "prepareForReuse" fails,
// so every reuse of a cell fails. "BadRows" and "BadItems" are fed by a
// count of 40 and a cell function that fails; "BadItems" lays its items out
// one a line, 60 points apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace UnwindThroughCellsEndToEndTests {

namespace {

using Texts = std::vector<std::string>;

void collectTexts(const NSDictionary& view, std::string& texts) {
  if (auto text = cast<NSString>(view.objectForKey("text"))) texts += (texts.empty() ? "" : " ") + text->UTF8String();
  if (auto subviews = cast<NSArray>(view.objectForKey("subviews")))
    for (const id& subview : *subviews) collectTexts(*cast<NSDictionary>(subview), texts);
}

/// The rows (items) of the list "List" that have a cell, top to bottom, as
/// "ROW: TEXTS" (the texts the cell shows).
Texts rowsShown(const NSDictionary& dump) {
  Texts rows;
  Ref<NSDictionary> list = Dump::view(dump, "List");
  auto subviews = list ? cast<NSArray>(list->objectForKey("subviews")) : nullptr;
  if (!subviews) return rows;
  for (const id& entry : *subviews) {
    auto cell = cast<NSDictionary>(entry);
    auto path = cast<NSArray>(cell->objectForKey("indexPath"));
    if (!path) continue;
    std::string texts;
    collectTexts(*cell, texts);
    rows.push_back(std::to_string(cast<NSNumber>(path->objectAtIndex(1))->integerValue()) + ": " + texts);
  }
  return rows;
}

/// Rows `first` to `last`, each showing its own number.
Texts ownNumbers(int first, int last) {
  Texts rows;
  for (int row = first; row <= last; ++row) rows.push_back(std::to_string(row) + ": " + std::to_string(row));
  return rows;
}

/// Rows `first` to `last`, each with a cell that shows nothing.
Texts emptyCells(int first, int last) {
  Texts rows;
  for (int row = first; row <= last; ++row) rows.push_back(std::to_string(row) + ": ");
  return rows;
}

AppRun runScreen(const std::string& button, const std::string& commands) {
  return AppRun::run(testFolder("zendry-unwind-cells"), AppRun::fixture("unwind-cells"),
                     "tap " + button + "\n" + commands);
}

// Reused cells ----------------------------------------------------------------

struct ReuseCase {
  const char* name;
  const char* button;
};

void PrintTo(const ReuseCase& c, std::ostream* out) { *out << c.name; }

const ReuseCase kReuseCases[] = {
    {"BoundTable", "Table"},
    {"BoundGrid", "Grid"},
    {"TableFromFunctions", "Rows"},
    {"GridFromFunctions", "Items"},
};

class ReusedCells : public ::testing::TestWithParam<ReuseCase> {};

}  // namespace

TEST_P(ReusedCells, ACellWhosePrepareForReuseFailsShowsItsNewRow) {
  const ReuseCase& c = GetParam();
  // Rows 0 to 6 are shown first; at 1080 points down, rows 18 to 24 take
  // their cells; the selection of row 25 brings it into view, on the cell
  // row 18 leaves.
  AppRun app = runScreen(c.button, "dump --json\nscroll List 1080\ndump --json\nselect List 25\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3u) << app.out << app.err;

  EXPECT_EQ(rowsShown(*dumps[0]), ownNumbers(0, 6));
  EXPECT_EQ(rowsShown(*dumps[1]), ownNumbers(18, 24));
  EXPECT_EQ(rowsShown(*dumps[2]), ownNumbers(19, 25));
  EXPECT_EQ(Dump::textOf(*dumps[2], "Picked"), "25");

  // Named once for each command whose reuses failed: the scroll and the
  // selection.
  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), 2u) << app.err;
  EXPECT_EQ(occurrences(app.err, "\n"), 2u) << app.err;
}

INSTANTIATE_TEST_SUITE_P(Lists, ReusedCells, ::testing::ValuesIn(kReuseCases),
                         [](const ::testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

// A cell function that fails --------------------------------------------------------

namespace {

struct FailingCellCase {
  const char* name;
  const char* button;
  /// The rows with cells at the top, and 1080 points down.
  Texts atTop, scrolled;
};

void PrintTo(const FailingCellCase& c, std::ostream* out) { *out << c.name; }

// A table row without a cell model takes a plain cell (44 points high); a
// grid item an empty host cell at the layout's own size.
const FailingCellCase kFailingCellCases[] = {
    {"Table", "BadRows", emptyCells(0, 8), emptyCells(24, 33)},
    {"Grid", "BadItems", emptyCells(0, 6), emptyCells(18, 24)},
};

class FailingCellFunction : public ::testing::TestWithParam<FailingCellCase> {};

}  // namespace

TEST_P(FailingCellFunction, EveryRowStillGetsACell) {
  const FailingCellCase& c = GetParam();
  AppRun app = runScreen(c.button, "dump --json\nscroll List 1080\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out << app.err;

  EXPECT_EQ(rowsShown(*dumps[0]), c.atTop);
  EXPECT_EQ(rowsShown(*dumps[1]), c.scrolled);
  // Named once as the list is first laid out, and once for the scroll.
  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), 2u) << app.err;
  EXPECT_EQ(occurrences(app.err, "\n"), 2u) << app.err;
}

INSTANTIATE_TEST_SUITE_P(Lists, FailingCellFunction, ::testing::ValuesIn(kFailingCellCases),
                         [](const ::testing::TestParamInfo<FailingCellCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace UnwindThroughCellsEndToEndTests
