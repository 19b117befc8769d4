// Methods on Foundation types called by an app's user function, end to
// end: a tap runs a function that decodes HTML references, cuts a text,
// makes a Basic authorisation value, copies a percent-encoded text, opens
// a URL, asks for the rating prompt and schedules a block two seconds
// later and one without delay, then sets the text that block sets too;
// `dump --json` shows each outcome (tests/fixtures/apps/foundation).
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace FoundationMethodsEndToEndTests {

namespace {

std::string textOf(const NSDictionary& dump, const std::string& view) {
  auto entry = Dump::view(dump, view);
  auto text = entry ? cast<NSString>(entry->objectForKey("text")) : nullptr;
  return text ? text->UTF8String() : "(none)";
}

std::vector<std::string> textsIn(const id& list) {
  std::vector<std::string> texts;
  if (auto array = cast<NSArray>(list))
    for (const id& item : *array) texts.push_back(item->description());
  return texts;
}

TEST(FoundationMethodsEndToEnd, ATapRunsTheMethodsAndTheHostShowsWhatTheyDid) {
  AppRun app = AppRun::run(testFolder("zendry-foundation"), AppRun::fixture("foundation"),
                           "dump --json\ntap Go\ndump --json\nwait 1.9\ndump --json\nwait 0.1\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 4u) << app.out;

  const NSDictionary& before = *dumps[0];
  EXPECT_TRUE(textsIn(before.objectForKey("openedURLs")).empty());
  EXPECT_FALSE(before.objectForKey("pasteboard"));
  EXPECT_FALSE(before.objectForKey("reviewRequests"));

  const NSDictionary& after = *dumps[1];
  EXPECT_EQ(textOf(after, "Decoded"), "Caf\u00e9 & Bar \U0001F600");
  EXPECT_EQ(textOf(after, "Part"), "Hello, World");  // an end counted from the end below 0 is the last unit
  EXPECT_EQ(textOf(after, "Token"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(textOf(after, "Later"), "-");
  // A block without delay runs once the tap's function has ended, with no
  // time passing on the virtual clock.
  EXPECT_EQ(textOf(before, "Soon"), "-");
  EXPECT_EQ(textOf(after, "Soon"), "On the next turn");
  // The text was decoded, then encoded as a path or query allows ("#" is not).
  EXPECT_EQ(textsIn(after.objectForKey("openedURLs")),
            (std::vector<std::string>{"https://example.com/a%20b?q=1%23top"}));
  auto pasteboard = cast<NSDictionary>(after.objectForKey("pasteboard"));
  ASSERT_TRUE(pasteboard);
  EXPECT_EQ(pasteboard->objectForKey("string")->description(), "https://example.com/a%20b?q=1");
  EXPECT_EQ(cast<NSNumber>(after.objectForKey("reviewRequests"))->integerValue(), 1);

  EXPECT_EQ(textOf(*dumps[2], "Later"), "-");  // not yet
  EXPECT_EQ(textOf(*dumps[3], "Later"), "Two seconds later");
}

}  // namespace

}  // namespace FoundationMethodsEndToEndTests
