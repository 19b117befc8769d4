// A web view that follows its page's height: its screen, as navigation
// delegate, measures the page eleven times after each finished navigation
// and keeps one height constraint of the last usable answer.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/ManualClock.h"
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
    previousClock_ = RunLoop::main().clock();
    RunLoop::main().setClock(clock_);
    useApplication(fixtureJSON("apps/views/VXApplication.bundle/app.json"));
  }
  void TearDown() override {
    RunningApplicationTest::TearDown();
    WKWebView::setScriptEvaluator(nullptr);
    RunLoop::main().setClock(previousClock_);
  }
  /// The screen's web view, and its root view.
  std::pair<Ref<VXWebView>, Ref<VXView>> shownWebView() {
    window_ = loadInNewWindow();
    Ref<VXViewController> screen = screenOf(window_->rootViewController());
    if (!screen) return {};
    Ref<VXView> root = screen->rootVXView();
    return {cast<VXWebView>(root->findSubviewWithUniqueId("VXWebView_PAGE")), root};
  }
  /// The web view's height constraints among the root's.
  static std::vector<Ref<VXLayoutConstraint>> heightConstraints(const Ref<VXView>& root, const Ref<VXWebView>& web) {
    std::vector<Ref<VXLayoutConstraint>> found;
    for (const Ref<VXLayoutConstraint>& constraint : root->constraintsArray())
      if (constraint->firstViewUniqueId() == web->uniqueId() &&
          constraint->firstLayoutAttribute() == VXLayoutAttribute::height)
        found.push_back(constraint);
    return found;
  }
  Ref<UIWindow> window_;
  std::shared_ptr<Clock> previousClock_;
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
};

TEST_F(WebViewAutoHeightTest, KeepsTheLastFiniteNonNegativeHeightThePageGives) {
  Ref<UIWindow> window = loadInNewWindow();
  Ref<VXViewController> screen = screenOf(window->rootViewController());
  ASSERT_TRUE(screen);
  Ref<VXView> root = screen->rootVXView();
  auto web = cast<VXWebView>(root->findSubviewWithUniqueId("VXWebView_PAGE"));
  ASSERT_TRUE(web);
  EXPECT_EQ(web->webViewNavigationDelegate(), screen);
  EXPECT_EQ(web->webView()->UIDelegate(), screen) << "a screen answers the page's panels";
  web->setAutoHeightBasedOnContent(true);

  // The page's answers, one per measurement: only 300 and 450 are heights.
  const std::vector<id> answers = {NSString::stringWithUTF8String("300"), NSNumber::numberWithDouble(NAN),
                                   NSNumber::numberWithDouble(-5),        NSString::stringWithUTF8String("12px"),
                                   NSNumber::numberWithDouble(INFINITY),  NSNumber::numberWithInteger(450)};
  size_t asked = 0;
  WKWebView::setScriptEvaluator([&](const WKWebView&, const std::string& script) {
    EXPECT_EQ(script, "document.documentElement.scrollHeight");
    const size_t index = asked++;
    return WKWebView::ScriptAnswer{index < answers.size() ? answers[index] : nullptr, nullptr};
  });
  web->webView()->loadHTMLStringBaseURL("<p>tall</p>", nullptr);
  RunLoop::main().runUntilIdle();

  EXPECT_EQ(asked, 11u) << "under tests the eleven measurements start at once";
  std::vector<CGFloat> heights;
  for (const Ref<VXLayoutConstraint>& constraint : root->constraintsArray())
    if (constraint->firstViewUniqueId() == web->uniqueId() &&
        constraint->firstLayoutAttribute() == VXLayoutAttribute::height)
      heights.push_back(constraint->constant());
  EXPECT_EQ(heights, (std::vector<CGFloat>{450}));
}

TEST_F(WebViewAutoHeightTest, ElevenRunsPerNavigationAndAFailedRunKeepsTheHeight) {
  auto [web, root] = shownWebView();
  ASSERT_TRUE(web && root);
  web->setAutoHeightBasedOnContent(true);
  // The first run of each series answers; the others fail.
  size_t asked = 0;
  WKWebView::ScriptAnswer first{NSNumber::numberWithInteger(300), nullptr};
  WKWebView::setScriptEvaluator([&](const WKWebView&, const std::string&) {
    return asked++ % 11 == 0 ? first : WKWebView::ScriptAnswer{nullptr, NSError::errorWithDomain("WKErrorDomain", 4)};
  });
  web->webView()->loadHTMLStringBaseURL("<p>tall</p>", nullptr);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(asked, 11u);
  ASSERT_EQ(heightConstraints(root, web).size(), 1u);
  EXPECT_EQ(heightConstraints(root, web)[0]->constant(), 300);

  first = {NSString::stringWithUTF8String("1234"), nullptr};
  web->webView()->reload();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(asked, 22u);
  auto heights = heightConstraints(root, web);
  ASSERT_EQ(heights.size(), 1u);
  EXPECT_EQ(heights[0]->constant(), 1234.0);
  EXPECT_EQ(heights[0]->relation(), VXLayoutRelation::equal);
  EXPECT_EQ(heights[0]->multiplier(), 1.0);
  EXPECT_EQ(heights[0]->priority(), 1000);
  EXPECT_FALSE(heights[0]->secondViewUniqueId());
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
  clock_->advance(5);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(asked, 0u);
  EXPECT_EQ(root->constraintsArray().size(), constraints);
}

}  // namespace

}  // namespace WebViewAutoHeightTests
