// A failure of the app's code that passes through the services' own work,
// end to end (tests/fixtures/apps/unwind-services): each row's user code
// sends `addObject:` to a text, which has no such method. The failure stops
// the app's statements of that run, and is named where the run began; the
// native work it passes through is done all the same, and the next command
// works.
//
// The screen's variable "name" is bound to "Shown"; its "didSet name"
// function notes "didSet ran" in "Seen", then fails. "Set" sets "name" to
// "new", then would note it went on in "After". Two data requests start as
// the screen loads: a REST one whose parameter is a failing function's, then
// a backend one that answers in "Second". "Pick" presents a photo-library
// picker whose success block shows "picked", then fails; "Screen pick" a
// picker whose delegate is the screen, whose finish function shows "picked
// by screen", then fails. "Backend" starts a request whose record id is a
// failing function's, then would note it went on. "Missing" calls a
// function the app does not hold, then notes it went on. The push-handling
// model's foreground function fails. "Mail" presents a mail composer whose
// "sent" function shows "sent" in "Mailed", then fails before it would
// dismiss the composer.
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace UnwindThroughServicesEndToEndTests {

namespace fs = std::filesystem;

namespace {

using Journey::Step;

std::optional<std::string> field(const NSDictionary& dump, const std::string& view, const char* key) {
  if (std::string(key) == "pickers" || std::string(key) == "composers") {
    auto shown = cast<NSArray>(dump.objectForKey(std::string(key) == "pickers" ? "imagePickers" : "mailComposers"));
    return std::to_string(shown ? shown->count() : 0);
  }
  if (std::string(key) == "overlays") {
    auto root = Dump::view(dump, view);
    auto count = root ? root->objectForKey("progressOverlay") : nullptr;
    return count ? count->description() : "none";
  }
  if (!Dump::view(dump, view)) return std::nullopt;
  return Dump::textOf(dump, view);
}

}  // namespace

TEST(UnwindThroughServicesEndToEnd, TheServicesFinishTheirOwnWorkAndTheFailureStopsTheRunItBelongsTo) {
  const ScopedTestFolder folder("zendry-unwind-services");
  fs::create_directories(folder.path);
  const fs::path photo = folder.path / "photo.png";
  std::ofstream(photo, std::ios::binary)
      << UIImage::imageWithSize(CGSizeMake(4, 3), UIColor::colorWithRed(1, 0, 0, 1))->PNGRepresentation()->bytes();

  const std::vector<Step> steps = {
      // Every data request that starts on load starts, in list order: the
      // first one's bound value fails, and the second one answers its
      // record's absence.
      {"wait 1", {{"Second", "text", "When Not Found"}, {"Shown", "text", "-"}, {"Root", "overlays", "none"}}},
      // The setter's later steps run: the bound label shows the value held;
      // "setName" stops at the failure.
      {"tap Set", {{"Shown", "text", "new"}, {"Seen", "text", "didSet ran"}, {"After", "text", "-"}}},
      // The picker is dismissed and unlisted once the block has failed...
      {"tap Pick\npick " + photo.string(), {{"Picked", "text", "picked"}, {"Root", "pickers", "0"}}},
      // ... and the screen takes the next tap.
      {"tap Next", {{"After", "text", "next"}}},
      // The request answers its one "On Error"; the tap's later action does
      // not run; no overlay stays.
      {"tap Backend", {{"Result", "text", "On Error"}, {"After", "text", "next"}, {"Root", "overlays", "none"}}},
      // An action naming a function the app does not hold does nothing; the
      // event's next action runs.
      {"tap Missing", {{"After", "text", "missing went on"}}},
      {R"(push receive {"aps": {"alert": {"title": "T", "body": "B"}}})", {}},
      {"tap Next", {{"After", "text", "next"}}},
      // A picker whose delegate is the screen is dismissed once the
      // screen's function has failed, and the screen takes the next tap.
      {"tap \"Screen pick\"\npick " + photo.string(),
       {{"Picked", "text", "picked by screen"}, {"Root", "pickers", "0"}}},
      // A sent mail is written and said whatever the screen's answer did;
      // that answer stopped before it dismissed the composer, which the user
      // then cancels.
      {"tap Mail\nmail send", {{"Mailed", "text", "sent"}, {"Root", "composers", "1"}}},
      {"mail cancel", {{"Root", "composers", "0"}}},
      {"tap Missing", {{"After", "text", "missing went on"}}},
  };
  AppRun app = AppRun::run(folder.path / "run", AppRun::fixture("unwind-services"), Journey::script(steps));
  Journey::check(app, steps, field);

  // Each failure is named once, where its run began: the launch (the first
  // request's), "tap Set", "pick", "tap Backend", "push receive", the second
  // "pick" and "mail send".
  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), 7u) << app.err;
  EXPECT_NE(app.err.find("launch: " + kAddObjectToTextFailure), std::string::npos) << app.err;
  for (const char* line : {"line 3: ", "line 6: ", "line 10: ", "line 14: ", "line 19: ", "line 22: "})
    EXPECT_NE(app.err.find(std::string("\n") + line + kAddObjectToTextFailure), std::string::npos) << line << app.err;
  EXPECT_EQ(occurrences(app.err,
                        "EventActionFunctionInvocation cannot find function VXFunction_GONE: the event "
                        "action EventActionFunctionInvocation_GONE does nothing\n"),
            2u)
      << app.err;
  const fs::path sent = folder.path / "run" / "data" / "Mail" / "Sent";
  ASSERT_TRUE(fs::is_directory(sent));
  const fs::path mail = fs::directory_iterator(sent)->path();
  EXPECT_NE(app.out.find("mail sent: " + mail.string() + "\n"), std::string::npos) << app.out;
}

}  // namespace UnwindThroughServicesEndToEndTests
