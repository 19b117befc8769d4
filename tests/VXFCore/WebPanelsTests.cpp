/*
 * Checks how a screen acting as a web view's UI delegate answers JavaScript confirm and alert
 * panels. The fixture shows the screen's UIKit controller in a key window, makes the screen the
 * web view's delegate and drains the main run loop; each panel call drains the loop again so its
 * sheet is presented. Tests then press a button, replace the screen, or use a delegate that cannot
 * present, and read the ordered answers each completion recorded. A confirm answers true for OK
 * and false otherwise; an alert answers done.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/WebKit/WKWebView.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace WebPanelsTests {

namespace {

class WebPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = VXViewController::screenWithVXView(VXView::viewWithFrame(CGRectMake(0, 0, 390, 844)));
    window_ = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
    window_->setRootViewController(screen_->viewController());
    window_->makeKeyAndVisible();
    webView_ = UIView::viewWithFrame<WKWebView>(CGRectMake(0, 0, 390, 400));
    webView_->setUIDelegate(screen_);
    RunLoop::main().runUntilIdle();
  }
  // Draining before teardown lets completions still queued run while the fixture's members exist.
  void TearDown() override { RunLoop::main().runUntilIdle(); }

  /// A page's window.confirm(message); its answers land in `answers`.
  void confirm(const std::string& message) {
    webView_->runJavaScriptConfirmPanelWithMessage(message,
                                                   [this](bool ok) { answers.push_back(ok ? "true" : "false"); });
    RunLoop::main().runUntilIdle();
  }
  /// A page's window.alert(message); its completions land in `answers`.
  void alert(const std::string& message) {
    webView_->runJavaScriptAlertPanelWithMessage(message, [this] { answers.push_back("done"); });
    RunLoop::main().runUntilIdle();
  }

  Ref<UIAlertController> shownSheet() const {
    return cast<UIAlertController>(screen_->viewController()->presentedViewController());
  }

  /// The user picks the button: the sheet goes, then the button's handler runs.
  static void press(const Ref<UIAlertController>& sheet, const std::string& title) {
    // Dismisses the sheet before calling the handler; a title that matches no button records a
    // test failure.
    for (const Ref<UIAlertAction>& action : sheet->actions()) {
      if (action->title() != title) continue;
      sheet->dismissViewControllerAnimated(false, nullptr);
      action->handler()(action);
      return;
    }
    ADD_FAILURE() << "no button " << title;
  }

  static std::vector<std::string> titlesOf(const UIAlertController& sheet) {
    std::vector<std::string> titles;
    for (const Ref<UIAlertAction>& action : sheet.actions()) {
      // Every button must also have the default style.
      EXPECT_EQ(action->style(), UIAlertActionStyleDefault);
      titles.push_back(action->title());
    }
    return titles;
  }

  Ref<VXViewController> screen_;
  Ref<UIWindow> window_;
  Ref<WKWebView> webView_;
  std::vector<std::string> answers;
};

TEST_F(WebPanelsTest, ConfirmIsAnsweredOnceThroughTheSheet) {
  EXPECT_TRUE(VXViewController::staticClass()->conformsToProtocol(objc::protocol("WKUIDelegate")));
  struct Case {
    const char* button;
    const char* answer;
  };
  for (Case c : {Case{"Cancel", "false"}, Case{"OK", "true"}}) {
    SCOPED_TRACE(c.button);
    answers.clear();
    confirm("Delete all?");
    Ref<UIAlertController> sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "");
    EXPECT_EQ(sheet->message(), "Delete all?");
    EXPECT_EQ(sheet->preferredStyle(), UIAlertControllerStyleActionSheet);
    EXPECT_EQ(titlesOf(*sheet), (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_TRUE(answers.empty());  // the page waits for the user

    press(sheet, c.button);
    // Dropping the test's reference and draining again shows that freeing the sheet does not
    // repeat the answer.
    sheet.reset();  // the sheet is freed; the answer is not given again
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, std::vector<std::string>{c.answer});
    EXPECT_FALSE(screen_->viewController()->presentedViewController());
  }
}

TEST_F(WebPanelsTest, AlertCompletesOnceWhenOKIsPicked) {
  alert("Saved");
  Ref<UIAlertController> sheet = shownSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->message(), "Saved");
  EXPECT_EQ(titlesOf(*sheet), std::vector<std::string>{"OK"});
  EXPECT_TRUE(answers.empty());
  press(sheet, "OK");
  sheet.reset();
  EXPECT_EQ(answers, std::vector<std::string>{"done"});
}

TEST_F(WebPanelsTest, APanelThatGoesWithItsScreenIsAnsweredAsCancelled) {
  confirm("Leave the page?");
  // A second panel while a sheet is shown is answered at once: the alert completes with done and
  // no new sheet appears.
  alert("Bye");  // refused: the screen already shows a sheet
  EXPECT_EQ(answers, std::vector<std::string>{"done"});
  ASSERT_TRUE(shownSheet());

  // Another screen replaces this one; the sheet it shows goes with it.
  auto other = VXViewController::screenWithVXView(VXView::viewWithFrame(CGRectMake(0, 0, 390, 844)));
  window_->setRootViewController(other->viewController());
  RunLoop::main().runUntilIdle();
  // Replacing the root controller removes the sheet, and the pending confirm is answered false.
  EXPECT_EQ(answers, (std::vector<std::string>{"done", "false"}));
}

TEST_F(WebPanelsTest, AScreenWithoutAControllerAnswersAtOnce) {
  auto bare = VXViewController::screen();  // no root view, so no UIKit controller
  webView_->setUIDelegate(bare);
  confirm("Continue?");
  alert("Note");
  // Without a controller to present on, the confirm answers false and the alert done, both at
  // once.
  EXPECT_EQ(answers, (std::vector<std::string>{"false", "done"}));
  EXPECT_FALSE(shownSheet());
}

TEST_F(WebPanelsTest, AWebViewWhoseDelegateIsNoScreenShowsNoPanel) {
  auto model = VXModel::model();
  // A model is not a screen; it, and then no delegate at all, each yield false with no sheet
  // shown.
  webView_->setUIDelegate(model);
  confirm("Continue?");
  webView_->setUIDelegate(nullptr);
  confirm("Continue?");
  EXPECT_EQ(answers, (std::vector<std::string>{"false", "false"}));
  EXPECT_FALSE(shownSheet());
}

}  // namespace

}  // namespace WebPanelsTests
