// A web view that follows its page's height: its screen, as navigation
// delegate, measures the page eleven times after each finished navigation;
// each answer takes the web view's height constraint off, and a usable one
// puts one of its height on.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/WebKit/WKWebView.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "tests/VXFCore/SegueSupport.h"

namespace WebViewAutoHeightTests {

namespace {

class WebViewAutoHeightTest : public RunningApplicationTest {
 protected:
  void SetUp() override {
    // The previous clock is kept so that TearDown can give the shared main run loop its own clock
    // back; without this, later tests would keep running on this fixture's manual clock, on which
    // timed work only runs when a test advances it.
    previousClock_ = RunLoop::main().clock();
    RunLoop::main().setClock(clock_);
    useApplication(fixtureJSON("apps/views/VXApplication.bundle/app.json"));
  }
  void TearDown() override {
    // The evaluators installed by the tests capture the tests' locals by reference, so the
    // evaluator is cleared once the base teardown is done; any evaluation after this test would
    // otherwise read variables that no longer exist.
    RunningApplicationTest::TearDown();
    WKWebView::setScriptEvaluator(nullptr);
    RunLoop::main().setClock(previousClock_);
  }
  /// The screen's web view, and its root view.
  std::pair<Ref<VXWebView>, Ref<VXView>> shownWebView() {
    // The window is kept in the fixture so that it outlives this call; a test can then lay it out
    // later. When no screen is found, the empty pair fails the caller's ASSERT_TRUE.
    window_ = loadInNewWindow();
    Ref<VXViewController> screen = screenOf(window_->rootViewController());
    if (!screen) return {};
    Ref<VXView> root = screen->rootVXView();
    return {cast<VXWebView>(root->findSubviewWithUniqueId("VXWebView_PAGE")), root};
  }
  /// The web view's height constraints among the root's.
  static std::vector<Ref<VXLayoutConstraint>> heightConstraints(const Ref<VXView>& root, const Ref<VXWebView>& web) {
    std::vector<Ref<VXLayoutConstraint>> found;
    // Keeps every constraint whose first item is the web view's height, in the root's order; the
    // second item is not checked, so a height tied to another view would count as well.
    for (const Ref<VXLayoutConstraint>& constraint : root->constraintsArray())
      if (constraint->firstViewUniqueId() == web->uniqueId() &&
          constraint->firstLayoutAttribute() == VXLayoutAttribute::height)
        found.push_back(constraint);
    return found;
  }
  Ref<UIWindow> window_;
  std::shared_ptr<Clock> previousClock_;
  // Google Test makes a new fixture for each test, so each test starts with a fresh manual clock.
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
};

TEST_F(WebViewAutoHeightTest, EachAnswerTakesTheOldHeightOffAndOnlyAHeightPutsANewOneOn) {
  auto [web, root] = shownWebView();
  ASSERT_TRUE(web && root);
  // The same object must be the web view's navigation delegate and its WebKit view's UI delegate.
  EXPECT_EQ(web->webViewNavigationDelegate(), web->webView()->UIDelegate()) << "a screen answers the page's panels";
  // Auto height is switched on before any load, so both navigations of each case are measured.
  web->setAutoHeightBasedOnContent(true);
  const Ref<NSError> failure = NSError::errorWithDomain("WKErrorDomain", 4);
  struct Case {
    const char* what;
    WKWebView::ScriptAnswer answer;  // of the second navigation's runs
    std::vector<CGFloat> heights;    // the web view's height constraints after them
  };
  // An unusable answer leaves an empty list, because the 300 constraint from the first navigation
  // is still taken off. The text "12px" yields 12 because only its leading number is read.
  const Case cases[] = {
      {"a number", {NSNumber::numberWithInteger(450), nullptr}, {450}},
      {"a text", {NSString::stringWithUTF8String("1234"), nullptr}, {1234}},
      {"a text read as far as it is a number", {NSString::stringWithUTF8String("12px"), nullptr}, {12}},
      {"a failed script", {nullptr, failure}, {}},
      {"neither a number nor a text", {std::make_shared<NSDictionary>(), nullptr}, {}},
      {"a negative height", {NSNumber::numberWithDouble(-5), nullptr}, {}},
      {"no number", {NSNumber::numberWithDouble(NAN), nullptr}, {}},
      {"an infinite height", {NSNumber::numberWithDouble(INFINITY), nullptr}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A first navigation sets a height of 300; the second answers the case.
    WKWebView::ScriptAnswer answer{NSNumber::numberWithInteger(300), nullptr};
    size_t asked = 0;
    // A new evaluator and a zeroed `asked` for each case, so 22 counts only this case's two
    // navigations of eleven runs each.
    WKWebView::setScriptEvaluator([&](const WKWebView&, const std::string& script) {
      EXPECT_EQ(script, "document.documentElement.scrollHeight");
      ++asked;
      return answer;
    });
    web->webView()->loadHTMLStringBaseURL("<p>tall</p>", nullptr);
    RunLoop::main().runUntilIdle();
    // Exactly one constraint is expected even after an earlier case. For example, the "a number"
    // case leaves a 450 constraint, and this first navigation replaces it with 300 rather than
    // adding a second one.
    ASSERT_EQ(heightConstraints(root, web).size(), 1u);
    // The answer is switched only after the first navigation's runs have all finished, so every
    // reload run gives the case's answer.
    answer = c.answer;
    web->webView()->reload();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(asked, 22u) << "under tests the eleven measurements start at once";
    std::vector<CGFloat> heights;
    for (const Ref<VXLayoutConstraint>& constraint : heightConstraints(root, web))
      heights.push_back(constraint->constant());
    // The whole list is compared, which proves the old height was removed and at most one new
    // height was added.
    EXPECT_EQ(heights, c.heights);
  }
}

TEST_F(WebViewAutoHeightTest, ElevenRunsPerNavigationEachReplacingTheHeight) {
  auto [web, root] = shownWebView();
  ASSERT_TRUE(web && root);
  web->setAutoHeightBasedOnContent(true);
  // Each run of a series answers one more point than the last.
  size_t asked = 0;
  CGFloat base = 300;
  // `asked++ % 11` gives 0 to 10 across each series of eleven runs. The last run of a series
  // therefore answers `base + 10`, and that last answer is the height that stays.
  WKWebView::setScriptEvaluator([&](const WKWebView&, const std::string&) {
    return WKWebView::ScriptAnswer{NSNumber::numberWithDouble(base + static_cast<CGFloat>(asked++ % 11)), nullptr};
  });
  web->webView()->loadHTMLStringBaseURL("<p>tall</p>", nullptr);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(asked, 11u);
  ASSERT_EQ(heightConstraints(root, web).size(), 1u);
  // The first series answers 300 to 310. The single constraint holding 310 shows that each run
  // replaced the previous height instead of adding another one.
  EXPECT_EQ(heightConstraints(root, web)[0]->constant(), 310);

  // In the second series `asked` goes from 11 to 21, so `% 11` again gives 0 to 10, and the last
  // answer is 1224 + 10 = 1234.
  base = 1224;
  web->webView()->reload();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(asked, 22u);
  auto heights = heightConstraints(root, web);
  ASSERT_EQ(heights.size(), 1u);
  EXPECT_EQ(heights[0]->constant(), 1234.0);
  // An equal relation, a multiplier of 1, priority 1000 and no second view together mean a fixed
  // height of the given constant.
  EXPECT_EQ(heights[0]->relation(), VXLayoutRelation::equal);
  EXPECT_EQ(heights[0]->multiplier(), 1.0);
  EXPECT_EQ(heights[0]->priority(), 1000);
  EXPECT_FALSE(heights[0]->secondViewUniqueId());
  // Layout must run before the frame shows the constraint's height.
  window_->layoutIfNeeded();
  EXPECT_EQ(web->view()->frame().size.height, 1234.0);
}

TEST_F(WebViewAutoHeightTest, AWebViewNotSizedByItsPageIsNeverMeasured) {
  auto [web, root] = shownWebView();
  ASSERT_TRUE(web && root);
  web->setAutoHeightBasedOnContent(false);
  size_t asked = 0;
  WKWebView::setScriptEvaluator([&](const WKWebView&, const std::string&) {
    ++asked;
    return WKWebView::ScriptAnswer{NSNumber::numberWithInteger(300), nullptr};
  });
  const size_t constraints = root->constraintsArray().size();
  web->webView()->loadHTMLStringBaseURL("<p>tall</p>", nullptr);
  RunLoop::main().runUntilIdle();
  // The clock is advanced so that any timed measurement would come due before the second
  // runUntilIdle; even then, no script may run and no constraint may be added.
  clock_->advance(5);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(asked, 0u);
  EXPECT_EQ(root->constraintsArray().size(), constraints);
}

}  // namespace

}  // namespace WebViewAutoHeightTests
