// A failing user function asked by a picker or a text field, end to end
// (tests/fixtures/apps/unwind-inputs): the failure stops the app's code and
// is named once; the question takes its default answer, or the answer the
// app's other functions give, and every dump prints whole.
//
// The fixture's failing functions send `addObject:` to a text. From the
// screen "Inputs", "Counts" and "Titles" present a picker "Wheel" of two
// wheels, whose data source and delegate the screen is: on "Counts" the
// row count fails for the first wheel and is 3 for the other, every row
// titled "Ok"; on "Titles" each wheel has three rows, and the title fails
// for the first wheel and is "Ok" for the other. "Fields" presents a text
// field "Entry" holding "abc": its "textFieldDidChange:newText:" and
// "textFieldShouldClear:" functions fail, its change function refuses
// digits. "Scrolls" presents a scroll view "Page" (2,000 points of content
// in 500) whose "scrollViewShouldScrollToTop:" fails and whose
// "scrollViewDidScrollToTop:" writes its name into the label "Heard".
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace UnwindThroughInputsEndToEndTests {

namespace {

using Journey::Step;

/// A view's "text", or its "state" as JSON.
std::optional<std::string> field(const NSDictionary& dump, const std::string& view, const char* key) {
  Ref<NSDictionary> found = Dump::view(dump, view);
  if (!found) return std::nullopt;
  if (std::string_view(key) == "text") return Dump::textOf(dump, view);
  id value = found->objectForKey(key);
  if (!value) return std::nullopt;
  return NSJSONSerialization::dataWithJSONObject(value);
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  /// How many failures are named on standard error, one a failing command.
  size_t failures;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    // The dump reads the counts: the failed one counts no rows, so its
    // wheel selects none; the picker is dumped whole, once and for all.
    {"PickerRowCount",
     {{"tap Counts", {{"Wheel", "state", R"({"selectedRows":[-1,0],"titles":[null,"Ok"]})"}}},
      {"select Wheel 2 1", {{"Wheel", "state", R"({"selectedRows":[-1,2],"titles":[null,"Ok"]})"}}}},
     1},
    // Each dump reads the titles: the failed one shows as none, the picker
    // whole, text and JSON; each dump names the failure.
    {"PickerTitle",
     {{"tap Titles", {{"Wheel", "state", R"({"selectedRows":[0,0],"titles":[null,"Ok"]})"}}},
      {"select Wheel 1 1", {{"Wheel", "state", R"({"selectedRows":[0,1],"titles":[null,"Ok"]})"}}},
      {"dump", {{"Wheel", "state", R"({"selectedRows":[0,1],"titles":[null,"Ok"]})"}}}},
     4},
    // The did-change function fails on every key; the change function is
    // asked all the same and its answer decides: the digits stay out.
    {"TextFieldDidChange",
     {{"tap Fields", {{"Entry", "text", "abc"}}}, {"type Entry 1d2", {{"Entry", "text", "abcd"}}}},
     1},
    // The clear key takes the default answer: the field empties.
    {"TextFieldShouldClear",
     {{"tap Fields", {{"Entry", "text", "abc"}}}, {"key Entry clear", {{"Entry", "text", ""}}}},
     1},
    // The status bar's tap takes the default answer: the content goes to
    // the top and the delegate hears of it.
    {"ScrollViewShouldScrollToTop",
     {{"tap Scrolls", {{"Heard", "text", "-"}}},
      {"scroll Page 300", {{"Page", "contentOffset", "[0.0,300.0]"}}},
      {"scroll Page top", {{"Page", "contentOffset", "[0.0,0.0]"}, {"Heard", "text", "scrollViewDidScrollToTop:"}}}},
     1},
};

class UnwindThroughInputs : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(UnwindThroughInputs, TheQuestionIsAnsweredAndTheFailureIsNamedOnce) {
  const Case& c = GetParam();
  AppRun app =
      AppRun::run(testFolder("zendry-unwind-inputs"), AppRun::fixture("unwind-inputs"), Journey::script(c.steps));
  Journey::check(app, c.steps, field);

  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), c.failures) << app.err;
  EXPECT_EQ(occurrences(app.err, "\n"), c.failures) << app.err;
  // Each text dump printed in full, the picker's state in it.
  const auto textDumps = static_cast<size_t>(std::ranges::count(c.steps, std::string("dump"), &Step::command));
  EXPECT_EQ(occurrences(app.out, "\nViews:\n"), textDumps) << app.out;
  EXPECT_EQ(occurrences(app.out, R"( state {"selectedRows":)"), textDumps) << app.out;
}

INSTANTIATE_TEST_SUITE_P(Callbacks, UnwindThroughInputs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace UnwindThroughInputsEndToEndTests
