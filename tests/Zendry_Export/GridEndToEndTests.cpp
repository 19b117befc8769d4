// Grids fed by an array variable through a cell template, end to end: the
// flow layout's geometry, the items that get cells, selection through
// event actions and through the screen's own callback, read back from
// `dump --json`; pickers fed by a list, picked by the host; and the
// selection of a row or item far down a list whose cells size themselves,
// to one size or to sizes far apart.
//
// The fixture app "grid" binds its screen variable "items" (30 texts,
// "Item 1" ... "Item 30") to two collection views of the template "Tile"
// (120 × 80 points, fixed size, whose first variable shows in "Tile name"):
// - "Grid" (390 × 400 at y 100) scrolls vertically with spacings of 10:
//   three tiles a line, the full lines spread to the width (x 0, 135, 270),
//   the last line packed from the left (x 0, 130, 260), lines 90 apart.
//   Its "On Select" action writes the item and its name to the labels
//   "Picked item" and "Picked name".
// - "Numbers" (390 × 120 at y 520) scrolls horizontally with line spacing
//   4 and item spacing 0: one tile a column, centred in the column's
//   height, columns 124 apart. It has no actions, so the running screen is
//   its delegate; the screen's "gridView:didSelectItem:andSection:" writes
//   the item to "Callback".
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace GridEndToEndTests {

namespace {

double numberAt(const NSArray& list, size_t index) { return cast<NSNumber>(list.objectAtIndex(index))->doubleValue(); }

/// The list's numbers, blank-separated.
std::string numbersOf(const NSArray& list) {
  std::ostringstream text;
  for (size_t i = 0; i < list.count(); ++i) text << (i ? " " : "") << numberAt(list, i);
  return text.str();
}

/// A view's key as the steps name it: "text"; "picked" (a picker's
/// components, "ROW TITLE" each); "items" (the visible items,
/// "FIRST-LAST COUNT"); "offset" ("X Y"); "item N" (the item's frame in the
/// window, "X Y W H", none while it has no cell).
std::optional<std::string> field(const NSDictionary& dump, const std::string& name, const char* key) {
  Ref<NSDictionary> view = Dump::view(dump, name);
  if (!view) return std::nullopt;
  const std::string wanted = key;
  if (wanted == "text") {
    auto text = cast<NSString>(view->objectForKey("text"));
    return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
  }
  if (wanted == "picked") {
    // Each component's selected row and its title ("-" without one).
    auto state = cast<NSDictionary>(view->objectForKey("state"));
    auto rows = cast<NSArray>(state->objectForKey("selectedRows"));
    auto titles = cast<NSArray>(state->objectForKey("titles"));
    std::string text;
    for (size_t i = 0; i < rows->count(); ++i) {
      auto title = cast<NSString>(titles->objectAtIndex(i));
      text += (i ? ", " : "") + std::to_string(static_cast<NSInteger>(numberAt(*rows, i))) + " " +
              (title ? title->UTF8String() : "-");
    }
    return text;
  }
  if (wanted == "offset") { return numbersOf(*cast<NSArray>(view->objectForKey("contentOffset"))); }
  std::vector<std::pair<NSInteger, Ref<NSDictionary>>> items;
  if (auto subviews = cast<NSArray>(view->objectForKey("subviews")))
    for (const id& entry : *subviews)
      if (auto path = cast<NSArray>(cast<NSDictionary>(entry)->objectForKey("indexPath")))
        items.emplace_back(static_cast<NSInteger>(numberAt(*path, 1)), cast<NSDictionary>(entry));
  if (wanted == "items") {
    if (items.empty()) return "none";
    return std::to_string(items.front().first) + "-" + std::to_string(items.back().first) + " " +
           std::to_string(items.size());
  }
  const NSInteger item = std::stol(wanted.substr(wanted.find(' ') + 1));
  for (const auto& [index, cell] : items)
    if (index == item) return numbersOf(*cast<NSArray>(cell->objectForKey("frame")));
  return std::nullopt;
}

TEST(GridEndToEndTest, AGridFromAnArrayVariableIsLaidOutAsAFlowAndAnswersSelections) {
  using Journey::Step;
  const std::vector<Step> steps = {
      {"",
       {{"Grid", "items", "0-14 15"},
        {"Grid", "item 0", "0 100 120 80"},
        {"Grid", "item 1", "135 100 120 80"},
        {"Grid", "item 2", "270 100 120 80"},
        {"Grid", "item 3", "0 190 120 80"},
        {"Grid", "item 14", "270 460 120 80"},
        {"Grid", "item 15", std::nullopt},
        {"Numbers", "items", "0-3 4"},
        {"Numbers", "item 0", "0 540 120 80"},
        {"Numbers", "item 3", "372 540 120 80"},
        {"Tile name", "text", "Item 1"},
        {"Picked item", "text", ""},
        {"Callback", "text", ""}}},
      {"select Grid 4",
       {{"Grid", "offset", "0 0"},
        {"Picked item", "text", "4"},
        {"Picked name", "text", "Item 5"},
        {"Callback", "text", ""}}},
      // The last item comes into view at the bottom; the last line is packed.
      {"select Grid 0:29",
       {{"Grid", "offset", "0 490"},
        {"Grid", "items", "15-29 15"},
        {"Grid", "item 27", "0 420 120 80"},
        {"Grid", "item 28", "130 420 120 80"},
        {"Grid", "item 29", "260 420 120 80"},
        {"Picked item", "text", "29"},
        {"Picked name", "text", "Item 30"}}},
      {"scroll Grid 90", {{"Grid", "items", "3-17 15"}, {"Grid", "item 3", "0 100 120 80"}}},
      // The screen's callback, with the item as a number; the last column
      // (item 29) is packed to the top.
      {"select Numbers 5", {{"Callback", "text", "5"}, {"Numbers", "offset", "350 0"}, {"Picked item", "text", "29"}}},
      {"select Numbers 29", {{"Callback", "text", "29"}, {"Numbers", "item 29", "270 520 120 80"}}},
      {"scroll Numbers 248 0", {{"Numbers", "offset", "248 0"}, {"Numbers", "items", "2-5 4"}}},
      // Pickers fed by "colours" (Red, Green, Blue): "Colours" takes its
      // titles from the list; "Sizes" has the screen as its delegate, whose
      // "pickerView:didSelectRow:inComponent:" writes the row to "Callback"
      // and which gives no titles.
      {"select Colours 2", {{"Colours", "picked", "2 Blue"}, {"Sizes", "picked", "0 -"}, {"Callback", "text", "29"}}},
      {"select Sizes 0:1", {{"Sizes", "picked", "1 -"}, {"Callback", "text", "1"}, {"Colours", "picked", "2 Blue"}}},
  };
  AppRun app = AppRun::run(testFolder("zendry-grids"), AppRun::fixture("grid"), Journey::script(steps));
  ASSERT_EQ(app.status, 0) << app.err;
  Journey::check(app, steps, field);
}

TEST(GridEndToEndTest, SelectingOutsideTheItemsOrRowsSaysWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"select Grid 30", "item 30 is out of range (section 0 has 30)"},
      {"select Grid 1:0", "section 1 is out of range (1 sections)"},
      {"select Colours 3", "row 3 is out of range (component 0 has 3)"},
      {"select Colours 1:0", "component 1 is out of range (1 components)"},
      {"scroll Numbers wide 0", "X must be a number"},
  };
  for (const auto& [command, message] : cases) {
    SCOPED_TRACE(command);
    AppRun app = AppRun::run(testFolder("zendry-grids"), AppRun::fixture("grid"), std::string(command) + "\n");
    EXPECT_EQ(app.status, 1);
    EXPECT_NE(app.err.find(message), std::string::npos) << app.err;
  }
}

/// The first text in the view or its subviews; empty without one.
std::string firstText(const NSDictionary& view) {
  if (auto text = cast<NSString>(view.objectForKey("text"))) return text->UTF8String();
  if (auto subviews = cast<NSArray>(view.objectForKey("subviews")))
    for (const id& subview : *subviews)
      if (std::string text = firstText(*cast<NSDictionary>(subview)); !text.empty()) return text;
  return "";
}

/// The cell of "List" for the index path; none while the item has no cell.
Ref<NSDictionary> cellOf(const NSDictionary& dump, NSInteger section, NSInteger item) {
  Ref<NSDictionary> list = Dump::view(dump, "List");
  auto subviews = list ? cast<NSArray>(list->objectForKey("subviews")) : nullptr;
  if (!subviews) return nullptr;
  for (const id& entry : *subviews) {
    auto cell = cast<NSDictionary>(entry);
    auto path = cast<NSArray>(cell->objectForKey("indexPath"));
    if (path && numberAt(*path, 0) == section && numberAt(*path, 1) == item) return cell;
  }
  return nullptr;
}

/// The cell of "List" for the index path: "X Y W H" in the window, then
/// the text it shows; none while the item has no cell.
std::optional<std::string> shownCell(const NSDictionary& dump, NSInteger section, NSInteger item) {
  Ref<NSDictionary> cell = cellOf(dump, section, item);
  if (!cell) return std::nullopt;
  return numbersOf(*cast<NSArray>(cell->objectForKey("frame"))) + " " + firstText(*cell);
}

TEST(GridEndToEndTest, SelectTapsAnItemOfSelfSizingCellsOnlyOnceItShows) {
  // The fixture app "self-sizing-grid": each screen holds a list "List"
  // (390 × 400 at y 100) fed by the screen's functions, whose cell function
  // gives a copy of a template 390 × 60 points with "name" set to 1000 ×
  // section + item; a grid's items size themselves from the template, past
  // an estimate of 50 × 50, one a line. The list's "On Select" shows the
  // selected item's "name", bound to the cell model's variable, in "Picked".
  struct Case {
    const char* screen;
    const char* command;
    NSInteger section, item;
    const char* name;
    const char* offset;
  };
  // Items 60 points apart: the selected one comes into view at the bottom
  // (its top at 440 in the window) and is tapped there.
  const Case cases[] = {
      {"OneSection", "select List 0:300", 0, 300, "300", "0 17660"},  // 600 items
      {"TwoSections", "select List 1:3", 1, 3, "1003", "0 2240"},     // 40 items a section
      {"Table", "select List 0:300", 0, 300, "300", "0 17660"},       // 600 rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + ": " + c.command);
    AppRun app = AppRun::run(testFolder("zendry-self-sizing-grid"), AppRun::fixture("self-sizing-grid"),
                             "tap " + std::string(c.screen) + "\n" + c.command + "\ndump --json\n");
    EXPECT_EQ(app.status, 0);
    EXPECT_EQ(app.err, "");
    const auto dumps = app.dumps();
    ASSERT_EQ(dumps.size(), 1u) << app.out;
    EXPECT_EQ(Dump::textOf(*dumps[0], "Picked"), c.name);
    EXPECT_EQ(shownCell(*dumps[0], c.section, c.item), std::string("0 440 390 60 ") + c.name);
    EXPECT_EQ(field(*dumps[0], "List", "offset"), std::string(c.offset));
  }
}

/// The numbers under a key of a view in the dump: "frame" (X Y W H in the
/// window), "contentOffset" (X Y), "contentSize" (W H).
std::vector<double> numbersUnder(const NSDictionary& view, const char* key) {
  auto list = cast<NSArray>(view.objectForKey(key));
  std::vector<double> numbers;
  for (size_t i = 0; list && i < list->count(); ++i) numbers.push_back(numberAt(*list, i));
  return numbers;
}

/// Whether a cell `length` long from `origin` shows as much of itself as a
/// list `extent` long from `start` holds: all of it inside the list, or,
/// when it is the longer, the list full of it.
bool showsAlong(double origin, double length, double start, double extent) {
  if (length <= extent) return origin >= start && origin + length <= start + extent;
  return origin <= start && origin + length >= start + extent;
}

TEST(GridEndToEndTest, SelectShowsAndTapsTheRowAtItsOwnSizeWhateverTheSizesAroundIt) {
  // The screens "SizesTable", "SizesGrid" and "WideGrid" of the fixture
  // app "self-sizing-grid" hold a list "List" (390 × 400 at y 100) of five
  // sections of 600, 0, 20, 0 and 20 rows: a table, a grid of one item a
  // line and a grid of one item a column that scrolls horizontally. The
  // cell function picks a template 2,000 points long (high; wide in
  // "WideGrid") for row 0 of each section and, in the first, for the rows
  // below 100 and from 200 to 249, and one 1 point long for the others;
  // "name" is 1000 × section + row. Rows without a cell yet are taken to be
  // as long as the first one shown, 2,000 points, so a row far down comes
  // into view among rows that shrink, and the content's end moves up.
  struct Case {
    const char* screen;
    NSInteger section, row;
    double width, height;          // the template's
    const char* offset = nullptr;  // where the scroll must leave the list, when only one offset will do
  };
  const Case cases[] = {
      {"SizesTable", 0, 0, 390, 2000, "0 0"},  // fills the list where it stands: no scrolling
      {"SizesTable", 0, 150, 390, 1},
      {"SizesTable", 0, 300, 390, 1},
      {"SizesTable", 0, 599, 390, 1},
      {"SizesTable", 2, 0, 390, 2000},  // after an empty section
      {"SizesTable", 2, 10, 390, 1},
      {"SizesTable", 4, 19, 390, 1},  // the last row
      {"SizesGrid", 0, 0, 390, 2000, "0 0"},
      {"SizesGrid", 0, 150, 390, 1},
      {"SizesGrid", 0, 599, 390, 1},
      {"SizesGrid", 2, 0, 390, 2000},
      {"SizesGrid", 2, 10, 390, 1},
      {"SizesGrid", 4, 18, 390, 1},
      {"SizesGrid", 4, 19, 390, 1},
      {"WideGrid", 0, 0, 2000, 60, "0 0"},
      {"WideGrid", 0, 150, 1, 60},
      {"WideGrid", 0, 599, 1, 60},
      {"WideGrid", 2, 10, 1, 60},
      {"WideGrid", 4, 19, 1, 60},
  };
  for (const Case& c : cases) {
    const std::string command = "select List " + std::to_string(c.section) + ":" + std::to_string(c.row);
    SCOPED_TRACE(std::string(c.screen) + ": " + command);
    AppRun app = AppRun::run(testFolder("zendry-self-sizing-grid"), AppRun::fixture("self-sizing-grid"),
                             "tap " + std::string(c.screen) + "\n" + command + "\ndump --json\n");
    EXPECT_EQ(app.status, 0);
    EXPECT_EQ(app.err, "");
    const auto dumps = app.dumps();
    if (dumps.size() != 1) {
      ADD_FAILURE() << "no dump: " << app.out;
      continue;
    }
    const std::string name = std::to_string(1000 * c.section + c.row);
    EXPECT_EQ(Dump::textOf(*dumps[0], "Picked"), name);
    Ref<NSDictionary> list = Dump::view(*dumps[0], "List");
    Ref<NSDictionary> cell = cellOf(*dumps[0], c.section, c.row);
    if (!list || !cell) {
      ADD_FAILURE() << "the row has no cell";
      continue;
    }
    EXPECT_EQ(firstText(*cell), name);
    const std::vector<double> frame = numbersUnder(*cell, "frame"), bounds = numbersUnder(*list, "frame");
    EXPECT_EQ(frame[2], c.width);
    EXPECT_EQ(frame[3], c.height);
    EXPECT_TRUE(showsAlong(frame[0], frame[2], bounds[0], bounds[2]) &&
                showsAlong(frame[1], frame[3], bounds[1], bounds[3]))
        << "the cell at " << numbersOf(*cast<NSArray>(cell->objectForKey("frame"))) << ", the list at "
        << numbersOf(*cast<NSArray>(list->objectForKey("frame")));
    // The offset lies within the content, as a person's scroll leaves it.
    const std::vector<double> offset = numbersUnder(*list, "contentOffset"), size = numbersUnder(*list, "contentSize");
    for (size_t axis = 0; axis < 2; ++axis) {
      EXPECT_GE(offset[axis], 0) << "axis " << axis;
      EXPECT_LE(offset[axis], std::max(0.0, size[axis] - bounds[2 + axis]))
          << "axis " << axis << ": the content is " << size[axis] << " long";
    }
    if (c.offset) { EXPECT_EQ(field(*dumps[0], "List", "offset"), std::string(c.offset)); }
  }
}

TEST(GridEndToEndTest, SelectFailsUntappedWhereTheRowCannotShow) {
  // The screen "Flat" of the fixture app "self-sizing-grid" holds a table
  // "Flat rows" and a grid "Flat items" of no height, fed as "Table" and
  // "OneSection" are: none of their rows can show.
  const std::pair<const char*, const char*> cases[] = {
      {"select \"Flat rows\" 0:3",
       "row 3 of section 0 of 'Flat rows' cannot be brought into view: the list has no height"},
      {"select \"Flat items\" 0:3",
       "item 3 of section 0 of 'Flat items' cannot be brought into view: the list has no height"},
  };
  for (const auto& [command, message] : cases) {
    SCOPED_TRACE(command);
    AppRun app = AppRun::run(testFolder("zendry-self-sizing-grid"), AppRun::fixture("self-sizing-grid"),
                             "tap Flat\n" + std::string(command) + "\n");
    EXPECT_EQ(app.status, 1);
    // Said alone: the select's action, which would read the row's cell
    // model and say the row is not shown, never ran.
    EXPECT_EQ(app.err, "line 2: " + std::string(command) + ": " + message + "\n");
  }
}

}  // namespace

}  // namespace GridEndToEndTests
