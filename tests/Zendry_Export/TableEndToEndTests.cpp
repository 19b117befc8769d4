// A list fed by an array variable through a cell template, end to end:
// the host scrolls it, taps rows and pulls it to refresh, and every step is
// read back from `dump --json`.
//
// The fixture app "list" binds its screen variable "rows" (50 texts,
// "Contact 1" ... "Contact 50") to the table "Contacts" (390 × 600 points,
// rows of the template "Row", 60 points high, whose first variable shows
// in the label "Row name"). Its "On Select" action writes the tapped row
// and the row's name to the labels "Picked row" and "Picked name"; its
// refresh action counts pulls in "Refreshes"; "Done" ends the refreshing.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/VXFCore/TestSupport.h"
#include "tests/Zendry_Export/AppRun.h"

namespace TableEndToEndTests {

namespace {

std::string textOf(const NSDictionary& view) {
  auto text = cast<NSString>(view.objectForKey("text"));
  return text ? text->UTF8String() : "";
}

Ref<NSArray> subviewsOf(const NSDictionary& view) { return cast<NSArray>(view.objectForKey("subviews")); }

/// What a dump shows of the list: its visible rows (row index and the text
/// of the row's label), its offset, and the refresh control's state.
struct ListState {
  std::vector<std::pair<NSInteger, std::string>> rows;
  double offset = -1;
  bool refreshing = false;
};

/// The row's label text, depth first under a cell.
std::string rowName(const NSDictionary& view) {
  if (auto name = cast<NSString>(view.objectForKey("displayName"));
      name && std::string(name->UTF8String()) == "Row name")
    return textOf(view);
  if (auto subviews = subviewsOf(view))
    for (const id& subview : *subviews)
      if (std::string text = rowName(*cast<NSDictionary>(subview)); !text.empty()) return text;
  return "";
}

ListState listState(const NSDictionary& dump) {
  ListState state;
  Ref<NSDictionary> table = Dump::view(dump, "Contacts");
  if (!table) return state;
  state.offset = cast<NSNumber>(cast<NSArray>(table->objectForKey("contentOffset"))->objectAtIndex(1))->doubleValue();
  for (const id& entry : *subviewsOf(*table)) {
    auto subview = cast<NSDictionary>(entry);
    if (auto value = cast<NSNumber>(subview->objectForKey("value"))) state.refreshing = value->boolValue();
    if (auto indexPath = cast<NSArray>(subview->objectForKey("indexPath")))
      state.rows.emplace_back(cast<NSNumber>(indexPath->objectAtIndex(1))->integerValue(), rowName(*subview));
  }
  std::ranges::sort(state.rows);
  return state;
}

std::string labelText(const NSDictionary& dump, const std::string& name) {
  Ref<NSDictionary> label = Dump::view(dump, name);
  return label ? textOf(*label) : "(no label " + name + ")";
}

/// One host command and what the dump after it shows.
struct Step {
  std::string command;
  NSInteger firstRow, lastRow;  // the visible rows
  double offset;
  std::string pickedRow, pickedName, refreshes;
  bool refreshing;
};

class TableEndToEndTest : public ::testing::Test {
 protected:
  void follow(const std::vector<Step>& steps) {
    std::string script;
    for (const Step& step : steps) script += (step.command.empty() ? "" : step.command + "\n") + "dump --json\n";
    AppRun app = AppRun::run(testFolder("zendry-tables"), AppRun::fixture("list"), script);
    ASSERT_EQ(app.status, 0) << app.err;
    auto dumps = app.dumps();
    ASSERT_EQ(dumps.size(), steps.size()) << app.out;
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(step.command.empty() ? "launch" : step.command);
      ListState list = listState(*dumps[i]);
      ASSERT_FALSE(list.rows.empty());
      EXPECT_EQ(list.rows.front().first, step.firstRow);
      EXPECT_EQ(list.rows.back().first, step.lastRow);
      for (const auto& [row, name] : list.rows) EXPECT_EQ(name, "Contact " + std::to_string(row + 1));
      EXPECT_EQ(list.offset, step.offset);
      EXPECT_EQ(list.refreshing, step.refreshing);
      EXPECT_EQ(labelText(*dumps[i], "Picked row"), step.pickedRow);
      EXPECT_EQ(labelText(*dumps[i], "Picked name"), step.pickedName);
      EXPECT_EQ(labelText(*dumps[i], "Refreshes"), step.refreshes);
    }
  }
};

TEST_F(TableEndToEndTest, AListFromAnArrayVariableScrollsSelectsAndRefreshes) {
  // 600 points show ten rows of 60; the content is 3,000 points high.
  follow({
      {"", 0, 9, 0, "", "", "0", false},
      {"scroll Contacts 1200", 20, 29, 1200, "", "", "0", false},
      // Row 30 lies below: the tap brings it into view at the bottom.
      {"select Contacts 30", 21, 30, 1260, "30", "Contact 31", "0", false},
      {"select Contacts 0:21", 21, 30, 1260, "21", "Contact 22", "0", false},
      // Scrolling stops at the end of the content.
      {"scroll Contacts 99999", 40, 49, 2400, "21", "Contact 22", "0", false},
      {"scroll Contacts 0", 0, 9, 0, "21", "Contact 22", "0", false},
      // A pull starts refreshing once; pulls while it spins do nothing.
      {"refresh Contacts", 0, 9, 0, "21", "Contact 22", "1", true},
      {"refresh Contacts", 0, 9, 0, "21", "Contact 22", "1", true},
      {"tap Done", 0, 9, 0, "21", "Contact 22", "1", false},
      {"refresh Contacts", 0, 9, 0, "21", "Contact 22", "2", true},
  });
}

TEST_F(TableEndToEndTest, CommandsOnAListSayWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"select Contacts 50", "row 50 is out of range (section 0 has 50)"},
      {"select Contacts 1:0", "section 1 is out of range (1 sections)"},
      {"scroll Contacts far", "Y must be a number"},
      {"scroll Refreshes 10", "'Refreshes' does not scroll"},
      {"refresh Refreshes", "'Refreshes' does not scroll"},
  };
  for (const auto& [command, message] : cases) {
    SCOPED_TRACE(command);
    AppRun app = AppRun::run(testFolder("zendry-tables"), AppRun::fixture("list"), std::string(command) + "\n");
    EXPECT_EQ(app.status, 1);
    EXPECT_NE(app.err.find(message), std::string::npos) << app.err;
  }
}

}  // namespace

}  // namespace TableEndToEndTests
