// Views bound to variables, end to end: typing into a text field or a
// search bar, toggling a switch and a user function that sets variables
// update every view bound to the variables they change, and the text
// field's delegate functions run in their order (the did-change function
// before the change function).
#include <gtest/gtest.h>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "tests/VXFCore/TestSupport.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BindingEndToEndTests {

namespace {

/// A view's "text" or "value", or the "source" of its image; none when the
/// view or the field is missing.
std::optional<std::string> field(const NSDictionary& dump, const std::string& view, const char* key) {
  Ref<NSDictionary> entry = Dump::view(dump, view);
  if (entry && std::string(key) == "source") entry = cast<NSDictionary>(entry->objectForKey("image"));
  auto text = entry ? cast<NSString>(entry->objectForKey(key)) : nullptr;
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

TEST(BindingEndToEndTest, TypingTogglingAndUserFunctionsUpdateTheBoundViews) {
  using Journey::Step;
  const std::vector<Step> steps = {
      // The screen's viewDidLoad sets its variables to their first values.
      {"",
       {{"Name", "value", "Ada"},
        {"Greeting", "text", "Ada"},
        {"Notify", "value", "off"},
        {"Notify state", "text", "0"},
        {"Avatar", "source", std::nullopt},
        // A number shows in its platform text form, never as an exponent
        // of a whole count or with a binary fraction's tail.
        {"Total", "text", "600000"},
        {"Sum", "text", "0.3"},
        {"Huge", "text", "1e+16"}}},
      // The did-change function sets "name" from the new text; the change
      // function, run after it, sees the greeting already updated. A paste
      // is one change of the whole text.
      {"paste Name Grace",
       {{"Name", "value", "Grace"},
        {"Greeting", "text", "Grace"},
        {"Last edit", "text", "Grace"},
        {"Seen at change", "text", "Grace"}}},
      {"paste Name \"\"", {{"Name", "value", ""}, {"Greeting", "text", ""}, {"Seen at change", "text", ""}}},
      // The switch's action sets "notify", which the label shows.
      {"select Notify on", {{"Notify", "value", "on"}, {"Notify state", "text", "1"}}},
      // A user function sets all three variables.
      {"tap Reset",
       {{"Name", "value", "Bob"},
        {"Greeting", "text", "Bob"},
        {"Notify", "value", "on"},
        {"Avatar", "source", "asset VXImageAsset_DOT"}}},
      {"tap Notify", {{"Notify", "value", "off"}, {"Notify state", "text", "0"}, {"Greeting", "text", "Bob"}}},
      // The search bar's text-change function gets the whole new text, also
      // the empty one; the text field's functions do not run.
      {"paste Search \"Ada L\"", {{"Query", "text", "Ada L"}, {"Last edit", "text", ""}, {"Name", "value", "Bob"}}},
      {"paste Search \"\"", {{"Query", "text", ""}}},
      // Typing is a change a key, at the end of the text: the change
      // function hears the last key; backspace takes the last character.
      {"type Name \" Ada\"",
       {{"Name", "value", "Bob Ada"}, {"Greeting", "text", "Bob Ada"}, {"Last edit", "text", "a"}}},
      {"key Name backspace", {{"Name", "value", "Bob Ad"}, {"Greeting", "text", "Bob Ad"}, {"Last edit", "text", ""}}},
  };
  AppRun app = AppRun::run(testFolder("zendry-binding"), AppRun::fixture("binding"), Journey::script(steps));
  Journey::check(app, steps, field);
}

}  // namespace

TEST(BindingEndToEndTest, TheKeyboardsKeysAndTheSearchButtonReachTheScreensFunctions) {
  // The keyboard fixture's change function refuses digits and any key past
  // the fifth character; its name field has no did-change function, so a
  // refused key leaves the text as it was.
  using Journey::Step;
  const std::vector<Step> steps = {
      {"paste Name \"\"", {{"Name", "value", ""}}},
      {"type Name a1b2", {{"Name", "value", "ab"}, {"Last edit", "text", "2"}}},
      {"paste Name \"\"", {{"Name", "value", ""}}},
      {"type Name Graceful", {{"Name", "value", "Grace"}, {"Last edit", "text", "l"}}},
      {"key Name backspace", {{"Name", "value", "Grac"}, {"Last edit", "text", ""}}},
      {"key Name return", {{"Seen at change", "text", "returned"}, {"Name", "value", "Grac"}}},
      {"key Name clear", {{"Name", "value", ""}}},
      {"search Search search", {{"Query", "text", "searched"}}},
  };
  AppRun app = AppRun::run(testFolder("zendry-keyboard"), AppRun::fixture("keyboard"), Journey::script(steps));
  Journey::check(app, steps, field);
  // Buttons the bar does not show cannot be pressed.
  AppRun cancel =
      AppRun::run(testFolder("zendry-keyboard-cancel"), AppRun::fixture("keyboard"), "search Search cancel\n");
  EXPECT_EQ(cancel.status, 1);
  EXPECT_NE(cancel.err.find("'Search' shows no cancel button"), std::string::npos) << cancel.err;
}

TEST(BindingEndToEndTest, AHundredEditsInOneSession) {
  // Each edit changes the greeting label's text, which lays its screen out
  // again: a long session must neither stop nor lose a layout.
  std::string script;
  // Each one types its text key by key after clearing the field.
  for (int i = 1; i <= 100; ++i) script += "paste Name \"\"\ntype Name \"Name " + std::to_string(i) + "\"\n";
  script += "dump --json\n";
  AppRun app = AppRun::run(testFolder("zendry-binding-edits"), AppRun::fixture("binding"), script);
  ASSERT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(app.err.find("LayoutEngine"), std::string::npos) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(field(*dumps[0], "Greeting", "text"), "Name 100");
  EXPECT_EQ(field(*dumps[0], "Last edit", "text"), "0");  // the last key
}

}  // namespace BindingEndToEndTests
