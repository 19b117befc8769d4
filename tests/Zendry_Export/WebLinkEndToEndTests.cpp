// The web view's link decision end to end (tests/fixtures/apps/weblink):
// tapping "Load" runs a function that loads an HTML text into the web view,
// then sets "After"; the screen's "webview:handleOpenOfUrl:" sends
// `addObject:` to a text, which has no such method, and its
// "webView:didFinishNavigation" sets "Finished".
#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace WebLinkEndToEndTests {

TEST(WebLinkEndToEnd, AFailingLinkDecisionLetsThePageLoadAndIsNamedOnce) {
  AppRun app = AppRun::run(testFolder("zendry-weblink"), AppRun::fixture("weblink"), "tap Load\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  const NSDictionary& dump = *dumps[0];
  // The decision came after the load call had returned: the function that
  // asked for the load went on.
  EXPECT_EQ(Dump::textOf(dump, "After"), "after load");
  // The failing function decided nothing: the page loaded and its
  // did-finish function ran.
  Ref<NSDictionary> page = Dump::view(dump, "Page");
  ASSERT_TRUE(page);
  auto title = cast<NSString>(page->objectForKey("title"));
  EXPECT_EQ(title ? title->UTF8String() : "(none)", "Linked");
  EXPECT_EQ(page->objectForKey("loading"), NSNumber::numberWithBool(false));
  EXPECT_EQ(Dump::textOf(dump, "Finished"), "finished");
  // Named once, at the tap that began the run.
  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), 1u) << app.err;
  EXPECT_NE(app.err.find("line 1: " + kAddObjectToTextFailure), std::string::npos) << app.err;
}

}  // namespace WebLinkEndToEndTests
