// The share sheet methods over a screen shown in a window: what is
// shared, from which controller, when, and what the completion block gets.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFMethodsFoundation/Methods/UIActivityViewController+Methods.h"
#include "tests/TestScopes.h"

namespace ShareSheetTests {

namespace {

// Each test shows the screen as root of a key window so a share sheet can be presented from the
// screen's controller. completions records what each completion block was told, in call order.
class ShareSheet : public ::testing::Test {
 protected:
  ManualMainLoop loop;
  Ref<VXViewController> screen = VXViewController::screenWithVXView(VXView::viewWithFrame(CGRectMake(0, 0, 390, 844)));
  Ref<UIWindow> window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  std::vector<std::string> completions;

  void SetUp() override {
    window->setRootViewController(screen->viewController());
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
  }
  Ref<UIActivityViewController> shown() const {
    return cast<UIActivityViewController>(screen->viewController()->presentedViewController());
  }
  Ref<NSBlock> completionBlock() {
    // The block receives the outcome boxed as an NSNumber and records it as text.
    return NSBlock::make([this](id completed) {
      completions.push_back(cast<NSNumber>(completed)->boolValue() ? "completed" : "not completed");
    });
  }
  /// The user leaves the sheet, with an activity or without.
  void finish(bool completed) {
    auto sheet = shown();
    sheet->dismissViewControllerAnimated(false, nullptr);
    sheet->completionWithItemsHandler()(completed ? "UIActivityTypeSaveToFiles" : "", completed, nullptr, nullptr);
  }
};

TEST_F(ShareSheet, AFilePathIsSharedAsAFileURLFromTheScreensController) {
  id cls = UIActivityViewController::staticClass()->self();
  // The path names a file that does not exist; the sheet is shown regardless.
  objc::send<void>(cls, "classInitFilePathWithViewController:path:", screen, std::string("/tmp/none/contacts.csv"));
  auto sheet = shown();  // presented within the call, whether the file exists or not
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->activityItems()->count(), 1u);
  auto url = cast<NSURL>(sheet->activityItems()->objectAtIndex(0));
  // The path is wrapped as a file URL, not shared as plain text.
  ASSERT_TRUE(url && url->isFileURL());
  EXPECT_EQ(url->path()->UTF8String(), "/tmp/none/contacts.csv");
  // The form without a block installs no completion handler.
  EXPECT_FALSE(sheet->completionWithItemsHandler());
}

TEST_F(ShareSheet, TheFilePathWithABlockPresentsOnALaterTurnAndTellsTheOutcome) {
  id cls = UIActivityViewController::staticClass()->self();
  objc::send<void>(cls, "classInitFilePathWithViewController:path:completeBlock:", screen, std::string("/tmp/a.csv"),
                   completionBlock());
  // With a block, the file-path form presents only on a later main-loop turn, which the drain
  // below provides.
  EXPECT_FALSE(shown());  // not yet
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(shown());
  finish(true);
  // Lets the dismissal settle so the screen is free before the string form presents.
  RunLoop::main().runUntilIdle();

  auto text = NSString::stringWithUTF8String("hello");
  objc::send<void>(cls, "classInitStringWithViewController:string:completeBlock:", screen, text, completionBlock());
  // The string form with a block presents within the call itself, unlike the file-path form.
  ASSERT_TRUE(shown());                                         // at once
  EXPECT_EQ(shown()->activityItems()->objectAtIndex(0), text);  // the text object itself
  finish(false);
  EXPECT_EQ(completions, (std::vector<std::string>{"completed", "not completed"}));
}

// A null screen is accepted without throwing; nothing is presented.
TEST_F(ShareSheet, NoScreenPresentsNothing) {
  UIActivityViewControllerVXFMethodsFoundation::classInitString(nullptr, NSString::stringWithUTF8String("x"));
  EXPECT_FALSE(shown());
}

}  // namespace

}  // namespace ShareSheetTests
