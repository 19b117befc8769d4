// The image picker methods over a screen: what the blocks get, when the
// picker goes, and how long a block delegate lives.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXImagePickerControllerDelegate.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFMethodsFoundation/Methods/UIImagePickerController+Methods.h"
#include "tests/TestScopes.h"

namespace ImagePickerTests {

namespace {

using Delegate = UIImagePickerControllerBlocksDelegate;

TEST(ImagePickerCatalogue, NineRowsInOrder) {
  ObjCClass* cls = NSClassFromStringVexluneSafe("UIImagePickerController");
  ASSERT_TRUE(cls && AvailableMethodsProtocol::conforms(cls));
  auto methods = AvailableMethodsProtocol::availableMethods(cls);
  const std::vector<std::pair<std::string, bool>> rows = {
      {"classInitCamera", true},
      {"classInitLibrary", true},
      {"createAndAssignBlockDelegateWithSuccessBlock:cancelBlock:", false},
      {"allowsEditing", false},
      {"delegate", false},
      {"setAllowsEditing:", false},
      {"setDelegate:", false},
      {"cameraFullHandleWithViewController:successBlock:cancelBlock:", true},
      {"libraryFullHandleWithViewController:successBlock:cancelBlock:", true},
  };
  ASSERT_EQ(methods.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].first);
    // Identifiers are the class name, a bar, then the selector, e.g.
    // "UIImagePickerController|classInitCamera".
    EXPECT_EQ(methods[i]->methodUniqueIdentifier(), "UIImagePickerController|" + rows[i].first);
    EXPECT_EQ(methods[i]->isClassMethod(), rows[i].second);
    // Only index 7, the camera full-handle method, carries a display text. Every other row must
    // report none, which is read here as the empty string.
    EXPECT_EQ(methods[i]->customDisplaySelector().value_or(""), i == 7 ? "Present in Screen" : "");
  }
}

// Exactly one entry, setDelegate:, is paired with a protocol object. That object must cast to
// VXImagePickerControllerDelegate.
TEST(ImagePickerCatalogue, TheDelegateEntryNeedsTheImagePickerProtocol) {
  auto pairs = UIImagePickerControllerVXFMethodsFoundation::vxMethodsThatNeedsVXProtocol();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first->methodUniqueIdentifier(), "UIImagePickerController|setDelegate:");
  EXPECT_TRUE(cast<VXImagePickerControllerDelegate>(pairs[0].second));
}

// Each test makes the screen the root of a key, visible window so that a picker has a controller
// to be presented from; heard collects, in call order, what the blocks report.
class ImagePicker : public ::testing::Test {
 protected:
  ManualMainLoop loop;
  Ref<VXViewController> screen = VXViewController::screenWithVXView(VXView::viewWithFrame(CGRectMake(0, 0, 390, 844)));
  Ref<UIWindow> window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  Ref<UIImage> image = UIImage::imageWithSize(CGSizeMake(4, 3), UIColor::colorWithRed(0, 0, 1, 1));
  std::vector<std::string> heard;

  void SetUp() override {
    window->setRootViewController(screen->viewController());
    window->makeKeyAndVisible();
    // Drains pending main-loop work so the window is fully shown before a test presents anything
    // on the screen.
    RunLoop::main().runUntilIdle();
  }
  // Null when nothing is presented, or when what is presented is not an image picker.
  Ref<UIImagePickerController> shown() const {
    return cast<UIImagePickerController>(screen->viewController()->presentedViewController());
  }
  Ref<NSBlock> success() {
    // Builds the report from the arguments: " original" when the first image is the fixture's own,
    // " edited" when a second image is passed, and " while shown" when the picker is still
    // presented as the block runs. For example, a pick from a shown picker without editing gives
    // "picked original while shown".
    return NSBlock::make([this](id original, id edited) {
      heard.push_back(std::string("picked") + (original == image ? " original" : "") + (edited ? " edited" : "") +
                      (shown() ? " while shown" : ""));
    });
  }
  Ref<NSBlock> cancel() {
    return NSBlock::make([this] { heard.push_back("cancelled"); });
  }
};

// The active-delegate list is shared by every test, so counts are taken relative to the size read
// here rather than from zero.
TEST_F(ImagePicker, PickingRunsTheSuccessBlockBeforeThePickerGoesAndUnlistsTheDelegate) {
  const size_t before = Delegate::activeDelegates().size();
  objc::send<void>(UIImagePickerController::staticClass()->self(),
                   "libraryFullHandleWithViewController:successBlock:cancelBlock:", screen, success(), cancel());
  auto picker = shown();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceTypePhotoLibrary);
  // Registration in the list is what keeps the delegate alive, since the picker's delegate
  // reference is only observed through a weak reference below.
  EXPECT_EQ(Delegate::activeDelegates().size(), before + 1);  // kept alive while shown
  WeakRef<NSObject> delegate = picker->delegate();
  // The success block must run before the dismissal is drained, which is why the report below ends
  // in " while shown".
  picker->pick(image);
  RunLoop::main().runUntilIdle();  // the animated dismissal
  EXPECT_FALSE(shown());
  EXPECT_EQ(Delegate::activeDelegates().size(), before);
  EXPECT_TRUE(delegate.expired());  // released once it finished
  EXPECT_EQ(heard, std::vector<std::string>{"picked original while shown"});
  // The delegate has already been removed and released, so this cancel reaches no block and heard
  // keeps its single entry.
  picker->cancel();  // nothing listens any more
  EXPECT_EQ(heard.size(), 1u);
}

// classInitCamera only creates the picker and does not present it. Turning on editing makes the
// success block receive a second, edited image.
TEST_F(ImagePicker, AnEditingPickerPassesTheEditedImageAndCancelRunsOnlyTheCancelBlock) {
  auto picker =
      objc::send<Ref<UIImagePickerController>>(UIImagePickerController::staticClass()->self(), "classInitCamera");
  EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceTypeCamera);
  EXPECT_FALSE(picker->presentingViewController());  // not shown
  objc::send<void>(picker, "setAllowsEditing:", true);
  objc::send<void>(picker, "createAndAssignBlockDelegateWithSuccessBlock:cancelBlock:", success(), cancel());
  picker->pick(image);
  // A second picker with its own delegate shows that cancelling runs only that delegate's cancel
  // block; the first pick's report stays first in heard.
  auto second = UIImagePickerController::picker();
  objc::send<void>(second, "createAndAssignBlockDelegateWithSuccessBlock:cancelBlock:", success(), cancel());
  second->cancel();
  EXPECT_EQ(heard, (std::vector<std::string>{"picked original edited", "cancelled"}));
}

// Each delegate answers only its first report and then removes itself alone from the shared list.
// Here the second delegate cancels first, which leaves the first delegate as the last entry. The
// second delegate's later finish is then ignored, and the first delegate's cancel after its finish
// is ignored too.
TEST_F(ImagePicker, ADelegateServesOnePickAndTwoDelegatesEachRemoveOnlyThemselves) {
  const size_t before = Delegate::activeDelegates().size();
  auto first = Delegate::generateDelegate([this](Ref<UIImage>, Ref<UIImage>) { heard.push_back("first"); },
                                          [this] { heard.push_back("first cancelled"); });
  auto second = Delegate::generateDelegate([this](Ref<UIImage>, Ref<UIImage>) { heard.push_back("second"); },
                                           [this] { heard.push_back("second cancelled"); });
  auto picker = UIImagePickerController::picker();
  auto info = picker->infoForImage(image);
  second->imagePickerControllerDidCancel(picker);
  ASSERT_EQ(Delegate::activeDelegates().size(), before + 1);
  EXPECT_EQ(Delegate::activeDelegates().back(), first);
  // Reports after the first are ignored: the blocks do not run again.
  second->imagePickerControllerDidFinishPickingMediaWithInfo(picker, info);
  first->imagePickerControllerDidFinishPickingMediaWithInfo(picker, info);
  first->imagePickerControllerDidCancel(picker);
  EXPECT_EQ(heard, (std::vector<std::string>{"second cancelled", "first"}));
  EXPECT_EQ(Delegate::activeDelegates().size(), before);
}

}  // namespace

}  // namespace ImagePickerTests
