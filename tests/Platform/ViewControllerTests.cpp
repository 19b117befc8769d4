/*
 * Tests view controllers in windows, in full-screen and sheet presentations and in navigation and
 * tab containers, and checks the order of their appearance and containment callbacks. Each
 * `Recording` controller adds "name.call" entries to the fixture's single log. `take` empties that
 * log, so each expectation sees only the calls made by one step. Animated transitions finish their
 * did-calls and completions when the fixture's main loop is run with `runUntilIdle`. Further tests
 * send runtime messages by selector and check that they reach C++ overrides, methods added to
 * runtime classes, and container properties.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/CoreFoundation/NSRange.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIActivityViewController.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/TestScopes.h"

namespace ViewControllerTests {

namespace {

using Log = std::vector<std::string>;

// Writes every lifecycle and containment call it gets to a shared log as
// "<name>.<call>".
class Recording : public UIViewController {
 public:
  // Holds the log by reference, so the log must outlive the controller. The fixture owns both.
  Recording(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { note("viewDidLoad"); }
  // The animated flag is written into the entry, so tests can tell animated appearances from
  // immediate ones.
  void viewWillAppear(bool animated) override { note(animated ? "willAppear(animated)" : "willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }
  void viewWillLayoutSubviews() override { note("willLayout"); }
  void viewDidLayoutSubviews() override { note("didLayout"); }
  // A null parent marks removal from a container.
  void willMoveToParentViewController(const Ref<UIViewController>& parent) override {
    note(parent ? "willMoveTo(parent)" : "willMoveTo(none)");
  }
  void didMoveToParentViewController(const Ref<UIViewController>& parent) override {
    note(parent ? "didMoveTo(parent)" : "didMoveTo(none)");
  }
  // The subtype is written as a number. The shake test below expects "motion1".
  void motionEnded(UIEventSubtype motion) override { note("motion" + std::to_string(motion)); }

 private:
  void note(const std::string& call) { log_.push_back(name_ + "." + call); }
  std::string name_;
  Log& log_;
};

// A runtime class that answers the tab bar delegate's messages.
class TabDelegate : public NSObject {
  VX_OBJECT(TabDelegate, NSObject)
 public:
  // `allow` is returned from `shouldSelectViewController`. `asked` and `told` record each
  // controller passed to the two delegate methods.
  bool allow = true;
  std::vector<Ref<UIViewController>> asked, told;
};

// A runtime class whose lifecycle methods are replaced by selector.
class Replaced : public UIViewController {
  VX_OBJECT(Replaced, UIViewController)
};

class ViewControllers : public ::testing::Test {
 protected:
  // Creates a recording controller on the shared log and initialises it.
  Ref<Recording> make(const std::string& name) {
    auto controller = std::make_shared<Recording>(name, log);
    controller->init();
    return controller;
  }
  // Returns a visible key window for `root`, with the log cleared, so a test starts with the root
  // already shown and nothing logged.
  Ref<UIWindow> shownWindow(const Ref<UIViewController>& root) {
    auto window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    log.clear();
    return window;
  }
  // The log so far, emptied.
  Log take() { return std::exchange(log, {}); }

  // The clock behind the main loop used by every test.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  ManualMainLoop mainLoop{clock};
  Log log;
};

TEST_F(ViewControllers, WindowShowsItsRootAndSwapsItWithAppearanceCalls) {
  auto a = make("A");
  auto window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  EXPECT_TRUE(window->isHidden());
  // The main screen is 390 × 844 points.
  EXPECT_EQ(window->frame(), (CGRect{{0, 0}, {390, 844}}));
  window->setRootViewController(a);
  // A hidden window loads its root's view but makes no appearance calls.
  EXPECT_EQ(take(), (Log{"A.viewDidLoad"}));  // hidden: loaded, not shown
  EXPECT_EQ(a->view()->superview(), window);
  EXPECT_EQ(a->view()->frame(), window->bounds());

  window->makeKeyAndVisible();
  EXPECT_EQ(take(), (Log{"A.willAppear", "A.didAppear"}));
  EXPECT_EQ(UIWindow::keyWindow(), window);
  EXPECT_EQ(UIApplication::sharedApplication()->keyWindow(), window);
  // Calling it again on the key window makes no further calls.
  window->makeKeyAndVisible();
  EXPECT_TRUE(take().empty());

  auto b = make("B");
  window->setRootViewController(b);
  // The new root loads first. The old root's will-call comes before the new root's, and so do the
  // did-calls.
  EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
  EXPECT_FALSE(a->view()->superview());
  EXPECT_EQ(window->subviews(), (std::vector<Ref<UIView>>{b->view()}));
  // Setting the same root again makes no calls.
  window->setRootViewController(b);  // the same root again changes nothing
  EXPECT_TRUE(take().empty());
}

// Presenting and dismissing full screen, at once and animated: the
// animated form runs the did-calls and the completion on the next turn of
// the main queue.
TEST_F(ViewControllers, FullScreenPresentAndDismissFollowTheAppearanceOrder) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "not animated");
    auto a = make("A");
    auto window = shownWindow(a);
    auto b = make("B");
    b->setModalPresentationStyle(UIModalPresentationFullScreen);
    a->presentViewController(b, animated, [&] { log.push_back("presented"); });
    // Without animation both phases run at once. With animation, only the will-phase runs now and
    // the did-phase waits for the main loop.
    Log willPhase{"B.viewDidLoad", "A.willDisappear", animated ? "B.willAppear(animated)" : "B.willAppear"};
    Log didPhase{"B.didAppear", "A.didDisappear", "presented"};
    Log expected = willPhase;
    if (!animated) expected.insert(expected.end(), didPhase.begin(), didPhase.end());
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);
    // True only while an animated presentation is still waiting for its did-phase.
    EXPECT_EQ(b->isBeingPresented(), animated);
    RunLoop::main().runUntilIdle();
    if (animated) { EXPECT_EQ(take(), didPhase); }
    EXPECT_FALSE(b->isBeingPresented());
    // A full-screen presentation takes the presenter's view out of the window.
    EXPECT_EQ(window->subviews(), (std::vector<Ref<UIView>>{b->view()}));  // A's view left the window

    b->dismissViewControllerAnimated(animated, [&] { log.push_back("dismissed"); });
    RunLoop::main().runUntilIdle();
    // Dismissal runs all its calls and the completion once the loop has run, whether animated or
    // not.
    EXPECT_EQ(take(), (Log{"B.willDisappear", animated ? "A.willAppear(animated)" : "A.willAppear", "B.didDisappear",
                           "A.didAppear", "dismissed"}));
    EXPECT_FALSE(a->presentedViewController());
    EXPECT_FALSE(b->presentingViewController());
    EXPECT_EQ(window->subviews(), (std::vector<Ref<UIView>>{a->view()}));
  }
}

TEST_F(ViewControllers, SheetLeavesThePresenterShownAndASecondPresentationIsRefused) {
  auto a = make("A");
  auto window = shownWindow(a);
  auto b = make("B");
  // The automatic style presents as a sheet: A gets no disappear calls and both views stay in the
  // window.
  EXPECT_EQ(b->modalPresentationStyle(), UIModalPresentationAutomatic);
  a->presentViewController(b, false, nullptr);
  EXPECT_EQ(take(), (Log{"B.viewDidLoad", "B.willAppear", "B.didAppear"}));
  EXPECT_EQ(window->subviews(), (std::vector<Ref<UIView>>{a->view(), b->view()}));

  bool completed = false;
  // A is already presenting B, so C is refused and its completion never runs.
  a->presentViewController(make("C"), false, [&] { completed = true; });
  EXPECT_FALSE(completed);
  EXPECT_EQ(a->presentedViewController(), b);
  // Presenting A, which is already on screen, is refused as well.
  b->presentViewController(a, false, nullptr);  // A is on screen already
  EXPECT_FALSE(b->presentedViewController());

  // Dismissing from the presenter takes B away; A heard nothing.
  a->dismissViewControllerAnimated(false, nullptr);
  EXPECT_EQ(take(), (Log{"B.willDisappear", "B.didDisappear"}));
  // With nothing presented, the completion is not called.
  a->dismissViewControllerAnimated(false, [&] { completed = true; });  // nothing left to dismiss
  EXPECT_FALSE(completed);
}

TEST_F(ViewControllers, DismissingTheBaseOfAChainTakesEveryPresentedControllerAway) {
  auto a = make("A");
  auto window = shownWindow(a);
  auto b = make("B"), c = make("C");
  b->setModalPresentationStyle(UIModalPresentationFullScreen);
  c->setModalPresentationStyle(UIModalPresentationFullScreen);
  a->presentViewController(b, false, nullptr);
  b->presentViewController(c, false, nullptr);
  take();
  // Only the topmost controller, C, disappears and the base, A, reappears. B, hidden under C, gets
  // no calls.
  a->dismissViewControllerAnimated(false, nullptr);
  EXPECT_EQ(take(), (Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
  EXPECT_FALSE(b->presentedViewController());
  EXPECT_FALSE(c->presentingViewController());
  EXPECT_EQ(window->subviews(), (std::vector<Ref<UIView>>{a->view()}));
}

TEST_F(ViewControllers, PushAndPopMoveAppearanceBetweenTheTops) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "not animated");
    auto a = make("A");
    auto navigation = std::make_shared<UINavigationController>();
    navigation->initWithRootViewController(a);
    // The root gets only containment calls until the navigation controller is shown.
    EXPECT_EQ(take(), (Log{"A.willMoveTo(parent)", "A.didMoveTo(parent)"}));
    auto window = shownWindow(navigation);
    EXPECT_TRUE(a->isAppearingOrAppeared());
    EXPECT_EQ(a->view()->superview(), navigation->view());

    auto b = make("B");
    navigation->pushViewController(b, animated);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<Ref<UIViewController>>{a, b}));
    EXPECT_EQ(b->navigationController(), navigation);
    RunLoop::main().runUntilIdle();
    // The pushed controller gets will-move first and did-move last, with the appearance swap in
    // between.
    EXPECT_EQ(take(), (Log{"B.willMoveTo(parent)", "B.viewDidLoad", "A.willDisappear",
                           animated ? "B.willAppear(animated)" : "B.willAppear", "A.didDisappear", "B.didAppear",
                           "B.didMoveTo(parent)"}));
    EXPECT_EQ(b->view()->superview(), navigation->view());
    EXPECT_FALSE(a->view()->superview());

    EXPECT_EQ(navigation->popViewControllerAnimated(animated), b);
    EXPECT_EQ(navigation->topViewController(), a);
    if (animated) {
      // During an animated pop the popped controller keeps its parent until the loop runs.
      EXPECT_EQ(b->parentViewController(), navigation);  // until the transition is over
    }
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(take(),
              (Log{"B.willMoveTo(none)", "B.willDisappear", animated ? "A.willAppear(animated)" : "A.willAppear",
                   "B.didDisappear", "A.didAppear", "B.didMoveTo(none)"}));
    EXPECT_FALSE(b->parentViewController());
    // Popping the root returns null and leaves the stack unchanged.
    EXPECT_FALSE(navigation->popViewControllerAnimated(animated));  // the root stays
  }
}

TEST_F(ViewControllers, TheTopViewFillsTheNavigationControllerBelowAShownOpaqueBar) {
  auto a = make("A");
  auto navigation = std::make_shared<UINavigationController>();
  navigation->initWithRootViewController(a);
  auto window = shownWindow(navigation);
  // The bar takes the top 44 points.
  const CGRect all{{0, 0}, {390, 844}}, belowBar{{0, 44}, {390, 800}};
  // With a translucent bar the view fills the whole controller.
  EXPECT_EQ(a->view()->frame(), all);  // translucent: content runs under the bar

  // With an opaque bar the view starts below it, unless the bar is hidden.
  navigation->navigationBar()->setTranslucent(false);
  auto b = make("B");
  navigation->pushViewController(b, false);
  EXPECT_EQ(b->view()->frame(), belowBar);
  navigation->setNavigationBarHidden(true);
  EXPECT_EQ(b->view()->frame(), all);
  navigation->setNavigationBarHidden(false, true);
  EXPECT_EQ(b->view()->frame(), belowBar);
  navigation->popViewControllerAnimated(false);
  EXPECT_EQ(a->view()->frame(), belowBar);
}

TEST_F(ViewControllers, HiddenNavigationStackChangesSilentlyAndAppearsWithItsTop) {
  auto navigation = std::make_shared<UINavigationController>();
  auto a = make("A"), b = make("B"), c = make("C");
  navigation->initWithRootViewController(a);
  // While the stack is not shown, pushes make only containment calls and load no views.
  navigation->pushViewController(b, true);
  navigation->pushViewController(c, true);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(take(), (Log{"A.willMoveTo(parent)", "A.didMoveTo(parent)", "B.willMoveTo(parent)", "B.didMoveTo(parent)",
                         "C.willMoveTo(parent)", "C.didMoveTo(parent)"}));
  // Pushing a controller already in the stack is ignored.
  navigation->pushViewController(b, false);  // already in the stack
  EXPECT_EQ(navigation->viewControllers().size(), 3u);

  auto popped = navigation->popToRootViewControllerAnimated(false);
  EXPECT_EQ(popped, (std::vector<Ref<UIViewController>>{b, c}));
  // All will-moves come before all did-moves.
  EXPECT_EQ(take(), (Log{"B.willMoveTo(none)", "C.willMoveTo(none)", "B.didMoveTo(none)", "C.didMoveTo(none)"}));

  shownWindow(navigation);
  // C is added as the new top while shown, so A disappears and C appears.
  navigation->setViewControllers({a, c}, false);
  EXPECT_EQ(take(), (Log{"C.willMoveTo(parent)", "C.viewDidLoad", "A.willDisappear", "C.willAppear", "A.didDisappear",
                         "C.didAppear", "C.didMoveTo(parent)"}));
  // A controller of another container is refused.
  auto other = std::make_shared<UINavigationController>();
  other->initWithRootViewController(make("D"));
  // D already has a parent, so the push is refused and C stays on top.
  navigation->pushViewController(other->topViewController(), false);
  EXPECT_EQ(navigation->topViewController(), c);
}

TEST_F(ViewControllers, NavigationStackMembershipFollowsReorderingsAndReplacements) {
  using Stack = std::vector<Ref<UIViewController>>;
  auto navigation = std::make_shared<UINavigationController>();
  auto a = make("A"), b = make("B"), c = make("C");
  navigation->initWithRootViewController(a);
  navigation->pushViewController(b, false);
  navigation->pushViewController(c, false);

  // B is removed and gets no parent. A and C stay and only change places.
  navigation->setViewControllers({c, a}, false);  // b leaves, the others change places
  EXPECT_EQ(navigation->viewControllers(), (Stack{c, a}));
  EXPECT_FALSE(b->parentViewController());
  // A is still in the stack, so the push is ignored. B has left, so it can be pushed again.
  navigation->pushViewController(a, false);  // still in the stack: refused
  navigation->pushViewController(b, false);  // gone from it: taken again
  EXPECT_EQ(navigation->viewControllers(), (Stack{c, a, b}));

  navigation->setViewControllers({a, b}, false);
  navigation->pushViewController(c, false);
  EXPECT_EQ(navigation->viewControllers(), (Stack{a, b, c}));
  // Popping to the root returns every controller above it, in stack order.
  EXPECT_EQ(navigation->popToRootViewControllerAnimated(false), (Stack{b, c}));
  navigation->pushViewController(c, false);
  EXPECT_EQ(navigation->viewControllers(), (Stack{a, c}));
  for (const auto& controller : {a, c}) EXPECT_EQ(controller->parentViewController(), navigation);
  EXPECT_FALSE(b->parentViewController());
}

TEST_F(ViewControllers, TabSwitchAsksTheRuntimeDelegateAndMovesAppearance) {
  ObjCClass* delegateClass = TabDelegate::staticClass();
  // The delegate methods are added to the runtime class by selector.
  delegateClass->addInstanceMethod(
      "tabBarController:shouldSelectViewController:",
      +[](TabDelegate* delegate, Ref<UITabBarController>, Ref<UIViewController> controller) {
        delegate->asked.push_back(controller);
        return delegate->allow;
      });
  delegateClass->addInstanceMethod(
      "tabBarController:didSelectViewController:",
      +[](TabDelegate* delegate, Ref<UITabBarController>, Ref<UIViewController> controller) {
        delegate->told.push_back(controller);
      });
  auto delegate = std::make_shared<TabDelegate>();
  auto tabs = std::make_shared<UITabBarController>();
  tabs->init();
  tabs->setDelegate(delegate);
  auto a = make("A"), b = make("B");
  a->setTitle("First");
  tabs->setViewControllers({a, b}, false);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  ASSERT_EQ(tabs->tabBar()->items().size(), 2u);
  EXPECT_EQ(tabs->tabBar()->items()[0]->title(), "First");
  EXPECT_EQ(tabs->tabBar()->selectedItem(), a->tabBarItem());
  shownWindow(tabs);

  delegate->allow = false;
  // When the delegate refuses, the selection stays and no appearance calls are made.
  EXPECT_FALSE(tabs->selectTabAtIndexAsUser(1));
  EXPECT_EQ(tabs->selectedViewController(), a);
  EXPECT_TRUE(take().empty());
  delegate->allow = true;
  EXPECT_TRUE(tabs->selectTabAtIndexAsUser(1));
  EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
  // The delegate was asked twice, once for the refused tap and once for the allowed one, but told
  // only once.
  EXPECT_EQ(delegate->asked, (std::vector<Ref<UIViewController>>{b, b}));
  EXPECT_EQ(delegate->told, (std::vector<Ref<UIViewController>>{b}));
  EXPECT_EQ(b->tabBarController(), tabs);
  // Index 2 is past the last tab, so the selection fails.
  EXPECT_FALSE(tabs->selectTabAtIndexAsUser(2));

  // Selecting in code (here by message, as the system does) asks nobody.
  objc::send<void>(tabs, "setSelectedIndex:", NSUInteger{0});
  EXPECT_EQ(tabs->selectedViewController(), a);
  EXPECT_EQ(delegate->asked.size(), 2u);
  // An out-of-range index leaves the selection where it was.
  objc::send<void>(tabs, "setSelectedIndex:", NSUInteger{7});
  EXPECT_EQ(tabs->selectedIndex(), 0u);

  // Replacing the tabs keeps the selection when it stays, else takes the first.
  auto c = make("C");
  take();
  // A is dropped, so the selection falls to the first tab, C.
  tabs->setViewControllers({c, b}, false);
  EXPECT_EQ(tabs->selectedViewController(), c);
  EXPECT_FALSE(a->parentViewController());
  tabs->setViewControllers({}, false);
  // With no tabs, the selected index is NSNotFound.
  EXPECT_EQ(tabs->selectedIndex(), NSNotFound);
}

TEST_F(ViewControllers, ParentsAndPresentersAreHeldWeakly) {
  // Held weakly, so it shows when the sheet is freed.
  WeakRef<UIViewController> presented;
  auto child = make("Child");
  {
    auto navigation = std::make_shared<UINavigationController>();
    navigation->initWithRootViewController(child);
    EXPECT_EQ(child->parentViewController(), navigation);
    {
      auto sheet = make("Sheet");
      presented = sheet;
      navigation->presentViewController(sheet, false, nullptr);
      EXPECT_EQ(sheet->presentingViewController(), navigation);
      // The child sees the sheet through the navigation controller, which did the presenting.
      EXPECT_EQ(child->presentedViewController(), sheet);  // through its presentation context
    }
    EXPECT_TRUE(presented.lock());  // the presenter holds it
    navigation->dismissViewControllerAnimated(false, nullptr);
    // After dismissal nothing else keeps the sheet alive.
    EXPECT_FALSE(presented.lock());  // nothing keeps a dismissed controller
  }
  // The navigation controller was freed at the end of the scope, and the child's weak parent went
  // with it.
  EXPECT_FALSE(child->parentViewController());
}

TEST_F(ViewControllers, ReplacingTheRootRemovesItsPresentedControllers) {
  auto a = make("A");
  auto window = shownWindow(a);
  auto b = make("B");
  b->setModalPresentationStyle(UIModalPresentationFullScreen);
  a->presentViewController(b, false, nullptr);
  take();
  auto c = make("C");
  window->setRootViewController(c);
  // The presented B disappears. A, whose view was already off screen, gets no calls.
  EXPECT_EQ(take(), (Log{"B.willDisappear", "B.didDisappear", "C.viewDidLoad", "C.willAppear", "C.didAppear"}));
  EXPECT_FALSE(a->presentedViewController());
  EXPECT_EQ(window->subviews(), (std::vector<Ref<UIView>>{c->view()}));
}

TEST_F(ViewControllers, RuntimeMessagesReachOverridesAndSelectorReplacements) {
  auto a = make("A");
  // Sending "view" loads the view, which runs `viewDidLoad`.
  objc::send(a, "view");
  objc::send<void>(a, "motionEnded:withEvent:", NSInteger{UIEventSubtypeMotionShake}, id());
  EXPECT_EQ(take(), (Log{"A.viewDidLoad", "A.motion1"}));

  // A runtime class replaces a lifecycle method by selector; the window's
  // appearance calls reach the replacement.
  Replaced::staticClass()->addInstanceMethod(
      "viewWillAppear:", +[](Replaced* controller, bool) { controller->setTitle("appearing"); });
  auto replaced = std::make_shared<Replaced>();
  replaced->init();
  shownWindow(replaced);
  EXPECT_EQ(replaced->title(), "appearing");

  // Presenting by message, with a block for the completion.
  auto sheet = make("Sheet");
  bool completed = false;
  // The completion travels as an NSBlock through the message.
  objc::send<void>(replaced, "presentViewController:animated:completion:", Ref<UIViewController>(sheet), true,
                   NSBlock::make([&] { completed = true; }));
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(completed);
  EXPECT_EQ(objc::send(replaced, "presentedViewController"), sheet);

  auto navigation = cast<UINavigationController>(
      objc::send(UINavigationController::staticClass()->createInstance(), "initWithRootViewController:", a));
  ASSERT_TRUE(navigation);
  // Setting the title by message reaches the navigation item.
  objc::send<void>(navigation, "setTitle:", std::string("Title"));
  EXPECT_EQ(navigation->navigationItem()->title(), "Title");
  objc::send<void>(navigation, "setNavigationBarHidden:animated:", true, false);
  EXPECT_TRUE(objc::send<bool>(navigation, "isNavigationBarHidden"));
  objc::send<void>(objc::send(navigation, "navigationBar"), "setBarStyle:", NSInteger{1});
  EXPECT_EQ(navigation->navigationBar()->barStyle(), UIBarStyleBlack);
  auto list = cast<NSArray>(objc::send(navigation, "viewControllers"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->objects(), (std::vector<id>{a}));
  EXPECT_EQ(objc::send(a, "navigationController"), navigation);
  // An array holding something that is not a controller makes the message throw.
  EXPECT_THROW(objc::send<void>(navigation, "setViewControllers:animated:",
                                NSArray::arrayWithObjects({NSNumber::numberWithBool(true)}), false),
               NSException);
}

TEST_F(ViewControllers, LayoutOfTheViewIsAnnouncedToItsController) {
  auto a = make("A");
  auto window = shownWindow(a);
  window->layoutIfNeeded();
  EXPECT_EQ(take(), (Log{"A.willLayout", "A.didLayout"}));
  // With nothing changed, layout makes no calls.
  window->layoutIfNeeded();  // nothing changed
  EXPECT_TRUE(take().empty());
}

TEST_F(ViewControllers, AlertsAndShareSheetsArePresentedLikeOtherControllers) {
  auto a = make("A");
  auto navigation = std::make_shared<UINavigationController>();
  navigation->initWithRootViewController(a);
  auto window = shownWindow(navigation);
  auto alert =
      UIAlertController::alertControllerWithTitle("Delete?", "It cannot be undone", UIAlertControllerStyleAlert);
  Ref<UIAlertAction> tapped;
  alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel, nullptr));
  alert->addAction(UIAlertAction::actionWithTitle("Delete", UIAlertActionStyleDestructive,
                                                  [&](const Ref<UIAlertAction>& action) { tapped = action; }));
  a->presentViewController(alert, true, nullptr);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(navigation->visibleViewController(), alert);
  EXPECT_EQ(navigation->topViewController(), a);
  EXPECT_EQ(alert->title(), "Delete?");
  ASSERT_EQ(alert->actions().size(), 2u);
  // Runs the action's handler directly, as a tap would.
  alert->actions()[1]->handler()(alert->actions()[1]);
  EXPECT_EQ(tapped, alert->actions()[1]);
  // The alert is not a full-screen presentation, so A hears nothing.
  EXPECT_EQ(take(), Log{});  // the alert is no full-screen presentation
  alert->dismissViewControllerAnimated(false, nullptr);

  auto share = std::make_shared<UIActivityViewController>();
  share->initWithActivityItems(NSArray::arrayWithObjects({NSNumber::numberWithBool(true)}), nullptr);
  bool finished = false;
  // The handler is set by message, as an NSBlock.
  objc::send<void>(share, "setCompletionWithItemsHandler:",
                   NSBlock::make([&](std::string type, bool completed, Ref<NSArray>, Ref<NSError>) {
                     finished = type.empty() && !completed;
                   }));
  a->presentViewController(share, false, nullptr);
  EXPECT_EQ(navigation->visibleViewController(), share);
  // Calling the handler with an empty type and false counts as finished without completing.
  share->completionWithItemsHandler()("", false, nullptr, nullptr);
  EXPECT_TRUE(finished);
}

}  // namespace

}  // namespace ViewControllerTests
