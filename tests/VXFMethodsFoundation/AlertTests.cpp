// The alert catalogues and what their methods show: buttons of each style
// whose blocks get the button tapped, alerts with one or two buttons over a
// screen, and the plain closing button of the simple alert.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "tests/TestScopes.h"

namespace AlertTests {

namespace {

// One expected catalogue entry: its selector, whether the class object answers it, how many
// arguments it takes and whether it has a result.
struct Row {
  std::string selector;
  bool classMethod;
  size_t arguments;
  bool returns;
};

// Compares a class's catalogue with rows, in order. The class must resolve and conform, and the
// counts must match exactly. Each entry's identifier must be the class name, "|" and the selector.
// Only the entry at index 2 may carry a display text, and it must equal displayed. Every other
// entry must have none, so passing "" asks for no display text anywhere.
void expectCatalogue(const char* className, const std::vector<Row>& rows, const std::string& displayed) {
  SCOPED_TRACE(className);
  ObjCClass* cls = NSClassFromStringVexluneSafe(className);
  // An ASSERT in a void helper returns from the helper only; the calling test goes on and checks
  // the next catalogue.
  ASSERT_TRUE(cls && AvailableMethodsProtocol::conforms(cls));
  auto methods = AvailableMethodsProtocol::availableMethods(cls);
  // Stops on a count mismatch, so the loop never indexes methods past its end.
  ASSERT_EQ(methods.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].selector);
    EXPECT_EQ(methods[i]->methodUniqueIdentifier(), std::string(className) + "|" + rows[i].selector);
    EXPECT_EQ(methods[i]->isClassMethod(), rows[i].classMethod);
    EXPECT_EQ(methods[i]->methodArgumentsArray().size(), rows[i].arguments);
    EXPECT_EQ(methods[i]->returnMethodArgument() != nullptr, rows[i].returns);
    // value_or("") turns a missing display text into "", so an empty displayed cannot tell "none"
    // apart from an empty text.
    EXPECT_EQ(methods[i]->customDisplaySelector().value_or(""), i == 2 ? displayed : "");
  }
}

TEST(AlertCatalogue, RowsInOrderWithOneDisplayText) {
  // The three style constructors each take a title and a handler and return the button; none of
  // the six rows has a display text.
  expectCatalogue("UIAlertAction",
                  {{"classInitDefaultStyleWithTitle:handler:", true, 2, true},
                   {"classInitCancelStyleWithTitle:handler:", true, 2, true},
                   {"classInitDestructiveStyleWithTitle:handler:", true, 2, true},
                   {"title", false, 0, true},
                   {"isEnabled", false, 0, true},
                   {"setEnabled:", false, 1, false}},
                  "");
  // The three present-constructors return nothing, the two plain constructors return a controller,
  // and only the third row (the EASimple one) has a display text.
  expectCatalogue(
      "UIAlertController",
      {{"classInitAlertWithOneActionAndPresentWithTitle:message:action:viewController:", true, 4, false},
       {"classInitAlertWithTwoActionAndPresentWithTitle:message:firstAction:secondAction:viewController:", true, 5,
        false},
       {"classInitAlertWithOneActionAndPresentEASimpleWithAlertControllerTitle:alertControllerMessage:actionTitle:"
        "viewController:",
        true, 4, false},
       {"classInitAlertWithTitle:message:", true, 2, true},
       {"classInitActionsheetWithTitle:message:", true, 2, true},
       {"title", false, 0, true},
       {"setTitle:", false, 1, false},
       {"message", false, 0, true},
       {"setMessage:", false, 1, false},
       {"addAction:", false, 1, false},
       {"actions", false, 0, true},
       {"preferredAction", false, 0, true},
       {"setPreferredAction:", false, 1, false}},
      "Present an One Action Alert Screen With Title");

  // The handler runs on a model with the tapped button; the list of
  // buttons names its elements' class.
  auto action = AvailableMethodsProtocol::availableMethods(UIAlertAction::staticClass())[0];
  // Argument 1 of the default-style constructor is the handler. cast gives null if it is not a
  // block argument, and the assertion catches that.
  auto block = cast<VXBlockMethodArgument>(action->methodArgumentsArray()[1]);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->blockFuncInterface()->functionArgumentsArray().size(), 1u);
  EXPECT_EQ(block->blockFuncInterface()->functionArgumentsArray()[0]->name(), "alertAction");
  EXPECT_EQ(block->blockFuncInterface()->functionArgumentsArray()[0]->argumentClass(), UIAlertAction::staticClass());
  // Index 10 is "actions" in the table above; its result is a list, and the test checks that
  // list's element class.
  auto actions = AvailableMethodsProtocol::availableMethods(UIAlertController::staticClass())[10];
  EXPECT_EQ(actions->returnMethodArgument()->arrayClass(), UIAlertAction::staticClass());
}

// Each test gets its own manual main loop, a 390 by 844 screen shown in a window, and tapped,
// which holds the titles of the buttons whose handlers ran, in order.
class Alerts : public ::testing::Test {
 protected:
  // Declared first, so it is constructed before the screen and window members and destroyed after
  // them.
  ManualMainLoop loop;
  Ref<VXViewController> screen = VXViewController::screenWithVXView(VXView::viewWithFrame(CGRectMake(0, 0, 390, 844)));
  Ref<UIWindow> window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  // The class objects themselves, so objc::send reaches the class methods the catalogue lists.
  id alertController = UIAlertController::staticClass()->self();
  id alertAction = UIAlertAction::staticClass()->self();
  std::vector<std::string> tapped;

  // Makes the screen the window's root and drains the main loop, so a later presentation has a
  // visible screen to present on.
  void SetUp() override {
    window->setRootViewController(screen->viewController());
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
  }
  // The controller the screen presents right now, or null when nothing is shown or it is not an
  // alert controller.
  Ref<UIAlertController> shown() const {
    return cast<UIAlertController>(screen->viewController()->presentedViewController());
  }
  // Builds a button through the named class constructor. Its handler records the title of the
  // button it is given, so a test can see which button's block ran.
  Ref<UIAlertAction> button(const char* constructor, const char* title) {
    return objc::send<Ref<UIAlertAction>>(
        alertAction, constructor, std::string(title),
        NSBlock::make([this](id button) { tapped.push_back(cast<UIAlertAction>(button)->title()); }));
  }
  /// What the user does: the alert goes, then the button's handler runs.
  void tap(const Ref<UIAlertAction>& action) {
    // The alert is dismissed without animation first, so shown() is already null when the handler
    // runs; a button with no handler only closes the alert.
    shown()->dismissViewControllerAnimated(false, nullptr);
    if (action->handler()) action->handler()(action);
  }
};

TEST_F(Alerts, TheTwoButtonAlertShowsBothInOrderAndRunsTheTappedOnesBlock) {
  auto keep = button("classInitDefaultStyleWithTitle:handler:", "Keep");
  auto remove = button("classInitDestructiveStyleWithTitle:handler:", "Delete");
  EXPECT_EQ(keep->style(), UIAlertActionStyleDefault);
  EXPECT_EQ(remove->style(), UIAlertActionStyleDestructive);
  EXPECT_EQ(button("classInitCancelStyleWithTitle:handler:", "Back")->style(), UIAlertActionStyleCancel);
  // The first action given must be at index 0 of the shown alert and the second at index 1.
  objc::send<void>(alertController,
                   "classInitAlertWithTwoActionAndPresentWithTitle:message:firstAction:secondAction:viewController:",
                   std::string("Delete?"), std::string("It goes for good"), keep, remove, screen);
  auto alert = shown();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Delete?");
  EXPECT_EQ(alert->message(), "It goes for good");
  EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyleAlert);
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0], keep);
  EXPECT_EQ(alert->actions()[1], remove);
  // Only the Delete handler runs; Keep's handler is never called, so tapped ends up with exactly
  // one title.
  tap(remove);
  EXPECT_FALSE(shown());
  EXPECT_EQ(tapped, std::vector<std::string>{"Delete"});  // the very button, with its title
}

TEST_F(Alerts, TheSimpleAlertHasOneCancelButtonThatRunsNothing) {
  // A null title and message come out as empty strings. The only button is a cancel-style "OK"
  // with no handler.
  objc::send<void>(alertController,
                   "classInitAlertWithOneActionAndPresentEASimpleWithAlertControllerTitle:alertControllerMessage:"
                   "actionTitle:viewController:",
                   nullptr, nullptr, std::string("OK"), screen);
  auto alert = shown();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "");
  EXPECT_EQ(alert->message(), "");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyleCancel);
  EXPECT_FALSE(alert->actions()[0]->handler());
  // With no handler, tapping only dismisses, and tapped stays empty.
  tap(alert->actions()[0]);
  EXPECT_FALSE(shown());
}

TEST_F(Alerts, MadeControllersAreNotShownAndTakeButtonsAndAPreferredOne) {
  // Both plain constructors build a controller and present nothing; a null message is accepted.
  auto sheet = objc::send<Ref<UIAlertController>>(
      alertController, "classInitActionsheetWithTitle:message:", NSString::stringWithUTF8String("Share"), nullptr);
  EXPECT_EQ(sheet->preferredStyle(), UIAlertControllerStyleActionSheet);
  EXPECT_EQ(sheet->title(), "Share");
  auto alert =
      objc::send<Ref<UIAlertController>>(alertController, "classInitAlertWithTitle:message:", nullptr, nullptr);
  EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyleAlert);
  EXPECT_FALSE(shown());
  auto ok = button("classInitDefaultStyleWithTitle:handler:", "OK");
  // Uses the catalogue selectors rather than the C++ members, as a user function would.
  objc::send<void>(alert, "addAction:", ok);
  objc::send<void>(alert, "setPreferredAction:", ok);
  EXPECT_EQ(objc::send<Ref<UIAlertAction>>(alert, "preferredAction"), ok);
  EXPECT_EQ(objc::send<Ref<NSArray>>(alert, "actions")->count(), 1u);
}

TEST_F(Alerts, NoScreenShowsNothing) {
  // An empty screen reference: the call returns without presenting anything and without failing.
  objc::send<void>(alertController,
                   "classInitAlertWithOneActionAndPresentWithTitle:message:action:viewController:", std::string("T"),
                   std::string("M"), button("classInitDefaultStyleWithTitle:handler:", "OK"), Ref<VXViewController>());
  EXPECT_FALSE(shown());
}

}  // namespace

}  // namespace AlertTests
