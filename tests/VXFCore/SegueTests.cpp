/*
 * Tests VXSegue inside the application of the segues fixture, which SetUp loads but leaves
 * stopped. Tests that call run() first load it into a window, where the launch segue shows Home
 * inside a navigation controller. The tests cover performing each presentation style from a source
 * screen or from none, and refusals reported as broken invariants. They also cover the invocations
 * a segue runs on its fresh destination, the described methods that reach a segue, the archive
 * round trip with its errors, and display names. Animated work finishes only when the main run
 * loop turns, hence the runUntilIdle calls after performing.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UINavigationController.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/EventAction/EventActionSeguePerform.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXNavigationController.h"
#include "VXFCore/Models/VXViewController/VXSegue.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"
#include "tests/VXFCore/SegueSupport.h"
#include "tests/VXFCore/TestSupport.h"

namespace SegueTests {

namespace {

using Style = VXSeguePresentationStyle;

// Serialises an object to JSON text, or "(none)" when the serializer answers nothing, so values
// can be compared as text rather than by identity.
std::string json(const id& object) { return NSJSONSerialization::dataWithJSONObject(object).value_or("(none)"); }

// Answers the display name as the archive writes it, which can differ from what displayName()
// answers. It answers "(none)" when no string is written.
std::string writtenName(const Ref<VXSegue>& segue) {
  auto name = cast<NSString>(segue->jsonDictionary()->objectForKey("displayName"));
  return name ? name->UTF8String() : "(none)";
}

// Builds a new mutable dictionary from the entries, so edits for one test case leave the indexer's
// archived dictionary as it was.
Ref<NSMutableDictionary> mutableCopy(const Ref<NSDictionary>& dictionary) {
  return std::make_shared<NSMutableDictionary>(dictionary->entries());
}

// Builds an unanimated segue. The destination may be none, and initNavigationController asks for
// the destination to be wrapped in a navigation controller.
Ref<VXSegue> segueTo(std::optional<std::string> destination, Style style, bool initNavigationController = false) {
  return VXSegue::segueWithDestinationViewControllerUniqueId(std::move(destination), style, false,
                                                             initNavigationController);
}

/// Sets the destination screen's "name" variable to `value`, reaching the
/// screen through `destination` as the segue event action does.
Ref<VXInvocation> setNameInvocation(const Ref<VXVariable>& destination, const char* value) {
  // Uses the destination variable as the receiver, so the screen is looked up only when the
  // invocation runs, after the segue has filled the variable.
  auto variable = VXMethodInvocation::methodInvocationWithObjectAndArgument(
      destination, describedMethod(VXModel::staticClass(), "method_getVariableWithUniqueId"),
      NSString::stringWithUTF8String("VXVariable_NAME"));
  // The first invocation is the receiver of the second, so the chain sets the value on whatever
  // variable the lookup answers.
  return VXMethodInvocation::methodInvocationWithObjectAndArgument(
      variable, describedMethod(VXVariable::staticClass(), "method_setValue"), NSString::stringWithUTF8String(value));
}

// Answers the description of the screen's name variable, or "(none)" when the variable has no
// value.
std::string nameOf(const Ref<VXViewController>& screen) {
  id value = screen->getVariableWithUniqueId("VXVariable_NAME")->value();
  return value ? value->description() : "(none)";
}

class SegueTest : public SegueApplicationTest {
 protected:
  /// The home screen of the running application, shown at the root of a
  /// navigation controller by the launch segue.
  Ref<VXViewController> home() {
    // Answers none when the window's root is not a navigation controller, for example after a
    // launch without one.
    auto navigationController = cast<UINavigationController>(window_->window()->rootViewController());
    return navigationController ? screenOf(navigationController->topViewController()) : nullptr;
  }
  // Loads the application into a new window. It must come before home() or window_ is used.
  void run() { window_ = runApplication(); }

  Ref<VXWindow> window_;
};

// ---------------------------------------------------------------------------
// Performing

TEST_F(SegueTest, LaunchSegueShowsTheFirstScreenWithoutSource) {
  // With the fixture's default launch settings, the root model is a VXNavigationController.
  run();
  // "LaunchSegueInitNavController": the window's root is a navigation screen around Home.
  ASSERT_TRUE(cast<VXNavigationController>(window_->rootViewController()));
  EXPECT_TRUE(window_->window()->isKeyWindow());
  EXPECT_EQ(uniqueIdOf(home()), "VXViewController_HOME");
  // The launch segue shows only Home: nothing is pushed on top of it.
  EXPECT_EQ(cast<UINavigationController>(window_->window()->rootViewController())->viewControllers().size(), 1u);
}

TEST_F(SegueTest, LaunchSegueWithoutNavigationControllerMakesTheScreenTheRoot) {
  // The flag is turned off before the application loads, because the launch segue reads it while
  // loading.
  application_->applicationInfoHelper()->setLaunchSegueInitNavController(false);
  run();
  EXPECT_EQ(uniqueIdOf(window_->rootViewController()), "VXViewController_HOME");
  // Both the window model's root and the UIKit root host Home directly.
  EXPECT_EQ(uniqueIdOf(screenOf(window_->window()->rootViewController())), "VXViewController_HOME");
}

TEST_F(SegueTest, ModalStylesPresentAFreshScreenWithTheirTransition) {
  // Each case gives a style, whether the segue is transparent and animated, and the modal
  // transition and presentation the presented controller must end with.
  struct Case {
    Style style;
    bool transparent;
    bool animated;
    UIModalTransitionStyle transition;
    UIModalPresentationStyle presentation;
  };
  // A transparent segue presents over full screen, an opaque one full screen. The transition
  // follows the style: present covers vertically, flipHorizontal flips and dissolve
  // cross-dissolves.
  const Case cases[] = {
      {Style::present, false, true, UIModalTransitionStyleCoverVertical, UIModalPresentationFullScreen},
      {Style::present, true, false, UIModalTransitionStyleCoverVertical, UIModalPresentationOverFullScreen},
      {Style::flipHorizontal, false, true, UIModalTransitionStyleFlipHorizontal, UIModalPresentationFullScreen},
      {Style::dissolve, true, false, UIModalTransitionStyleCrossDissolve, UIModalPresentationOverFullScreen},
  };
  run();
  Ref<VXViewController> source = home();
  ASSERT_TRUE(source);
  Ref<VXViewController> previous;
  for (const Case& c : cases) {
    SCOPED_TRACE(VXSeguePresentationStyleRawValue(c.style));
    auto segue =
        VXSegue::segueWithDestinationViewControllerUniqueId("VXViewController_DETAILS", c.style, c.animated, false);
    segue->setIsTransparent(c.transparent);
    segue->performSegueIn(source);
    Ref<UIViewController> presented = source->viewController()->presentedViewController();
    ASSERT_TRUE(presented);
    // Right after performSegueIn, an animated presentation is still in progress and an unanimated
    // one has already ended.
    EXPECT_EQ(presented->isBeingPresented(), c.animated);  // an animated one ends on the next turn
    RunLoop::main().runUntilIdle();
    Ref<VXViewController> shown = screenOf(presented);
    EXPECT_EQ(uniqueIdOf(shown), "VXViewController_DETAILS");
    // Compared with the previous case's screen: a new DETAILS screen is built for every
    // performance.
    EXPECT_NE(shown, previous);  // built afresh every time
    EXPECT_EQ(presented->modalTransitionStyle(), c.transition);
    EXPECT_EQ(presented->modalPresentationStyle(), c.presentation);
    previous = shown;
    // Dismissing without animation frees the source to present again in the next case.
    source->viewController()->dismissViewControllerAnimated(false, nullptr);
  }
}

TEST_F(SegueTest, PushGoesOntoTheSourcesNavigationStackOnly) {
  run();
  // The archived push segue from the fixture, which goes to DETAILS.
  Ref<VXSegue> push = cast<VXSegue>(application_->archivedSeguesIndexer()->getSegueWithKey("VXSegue_PUSH"));
  ASSERT_TRUE(push);
  push->performSegueIn(home());
  RunLoop::main().runUntilIdle();
  auto navigationController = cast<UINavigationController>(window_->window()->rootViewController());
  // Home plus the pushed DETAILS gives a stack of 2.
  ASSERT_EQ(navigationController->viewControllers().size(), 2u);
  EXPECT_EQ(uniqueIdOf(screenOf(navigationController->topViewController())), "VXViewController_DETAILS");

  // A source outside any navigation controller, and no source: nothing is shown.
  Ref<VXViewController> details = screenOf(navigationController->topViewController());
  // SETTINGS is presented modally over DETAILS, so it has no navigation controller to push onto.
  segueTo("VXViewController_SETTINGS", Style::present)->performSegueIn(details);
  Ref<VXViewController> presented = screenOf(details->viewController()->presentedViewController());
  ASSERT_TRUE(presented);
  push->performSegueIn(presented);
  // Neither the presented screen nor a missing source adds to the stack, which stays at 2.
  push->performSegueIn(nullptr);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(navigationController->viewControllers().size(), 2u);
  EXPECT_EQ(presented->viewController()->navigationController(), nullptr);
}

TEST_F(SegueTest, PushingANavigationControllerIsRefusedBeforeAnythingIsBuilt) {
  run();
  // The destination does not even exist: the refusal comes first.
  auto segue = segueTo("VXViewController_MISSING", Style::push, true);
  EXPECT_EQ(brokenInvariantMessage([&] { segue->performSegueIn(home()); }), "Cannot push a navigationController");
  // The same missing destination with the present style does break an invariant, so the message
  // above cannot come from a silent no-op.
  EXPECT_NE(
      brokenInvariantMessage([&] { segueTo("VXViewController_MISSING", Style::present)->performSegueIn(home()); }),
      "(no broken invariant)");
}

TEST_F(SegueTest, SetRootReplacesTheWindowsRootWithTheWrappedScreen) {
  run();
  // setRoot needs no source: it replaces the window's root directly.
  segueTo("VXViewController_SETTINGS", Style::setRoot, true)->performSegueIn(nullptr);
  auto root = cast<VXNavigationController>(window_->rootViewController());
  ASSERT_TRUE(root);
  auto navigationController = cast<UINavigationController>(window_->window()->rootViewController());
  // The window model's root and the UIKit window's root are the same navigation controller.
  ASSERT_EQ(navigationController, root->viewController());
  EXPECT_EQ(uniqueIdOf(screenOf(navigationController->topViewController())), "VXViewController_SETTINGS");
}

TEST_F(SegueTest, AfterInitInvocationsSeeTheDestinationNotItsWrapper) {
  run();
  // The variable names DETAILS, and the segue fills it with the screen it builds.
  auto destination = VXVariable::variableWithVxObjectUniqueId("VXViewController_DETAILS");
  segueTo("VXViewController_DETAILS", Style::present, true)
      ->performSegueIn(home(), {setNameInvocation(destination, "Ada")}, destination);
  auto screen = cast<VXViewController>(destination->value());
  ASSERT_TRUE(screen);
  // The variable holds the screen itself, although initNavigationController wraps it for
  // presentation.
  EXPECT_FALSE(cast<VXNavigationController>(screen));
  EXPECT_EQ(nameOf(screen), "Ada");
  auto presented = cast<UINavigationController>(home()->viewController()->presentedViewController());
  ASSERT_TRUE(presented);
  // The wrapper Home presents has, as its top, the very screen the invocation changed.
  EXPECT_EQ(screenOf(presented->topViewController()), screen);
}

TEST_F(SegueTest, WithoutSourceModalSeguesRunTheirInvocationsButShowNothing) {
  run();
  auto destination = VXVariable::variableWithVxObjectUniqueId("VXViewController_DETAILS");
  // Performed with no source, the segue still builds the destination and runs the invocations, but
  // nothing is presented.
  segueTo("VXViewController_DETAILS", Style::dissolve)
      ->performSegueIn(nullptr, {setNameInvocation(destination, "Bo")}, destination);
  auto screen = cast<VXViewController>(destination->value());
  ASSERT_TRUE(screen);
  EXPECT_EQ(nameOf(screen), "Bo");
  // The transition style is set on the screen even though it is never presented.
  EXPECT_EQ(screen->viewController()->modalTransitionStyle(), UIModalTransitionStyleCrossDissolve);  // styled anyway
  EXPECT_EQ(home()->viewController()->presentedViewController(), nullptr);
}

TEST_F(SegueTest, RootStylesNeedARunningApplication) {
  // run() is not called here, so the application is loaded but not running, and both
  // root-replacing styles refuse.
  EXPECT_NE(brokenInvariantMessage([] { segueTo("VXViewController_HOME", Style::setRoot)->performSegueIn(nullptr); }),
            "(no broken invariant)");
  // A tab bar segue built with no extra info, which fails for the same reason.
  auto tabBar = VXSegue::segueWithTabBarStyleWithExtraTabBarSegueInfo(nullptr);
  EXPECT_NE(brokenInvariantMessage([&] { tabBar->performSegueIn(nullptr); }), "(no broken invariant)");
}

TEST_F(SegueTest, EventActionsAndUserFunctionsReachTheSegueByItsSelectors) {
  run();
  Ref<VXObject> push = application_->archivedSeguesIndexer()->getSegueWithKey("VXSegue_PUSH");
  // Fired from Home through an event action, the push brings the stack to 2.
  EventActionSeguePerform::actionWithVxSegue(push)->fireEventAction(home());
  auto navigationController = cast<UINavigationController>(window_->window()->rootViewController());
  EXPECT_EQ(navigationController->viewControllers().size(), 2u);

  // VXSegue lists two described methods, and the performing method is reached next by its
  // identifier.
  EXPECT_EQ(AvailableMethodsProtocol::availableMethods(VXSegue::staticClass()).size(), 2u);
  perform<void>("VXSegue|performSegueInViewController:", push, home());
  RunLoop::main().runUntilIdle();
  // The second push, made through the described method, brings the stack to 3 once the run loop
  // has turned.
  EXPECT_EQ(navigationController->viewControllers().size(), 3u);

  // The runtime setter takes only the six styles.
  EXPECT_THROW(objc::send<void>(push, "setPresentationStyle:", NSUInteger{7}), NSException);
  // Raw value 5 is accepted and reads back as flipHorizontal.
  objc::send<void>(push, "setPresentationStyle:", NSUInteger{5});
  EXPECT_EQ(cast<VXSegue>(push)->presentationStyle(), Style::flipHorizontal);
}

// ---------------------------------------------------------------------------
// Archive and names

TEST_F(SegueTest, ArchiveRoundTripsItsKeys) {
  // Round-trips two archived segues, a push and a tab bar segue, each through a read and a write.
  for (const char* key : {"VXSegue_PUSH", "VXSegue_TABS"}) {
    SCOPED_TRACE(key);
    Ref<NSDictionary> archive = application_->archivedSeguesIndexer()->archivedObjectJSONDictionary(key);
    Ref<NSMutableDictionary> written = VXSegue::segueWithJSONDictionary(archive)->jsonDictionary();
    EXPECT_EQ(written->count(), archive->count());
    for (const NSDictionary::Entry& entry : *archive) {
      // Keys that are not text are skipped, along with the tab bar info.
      if (!entry.keyText || *entry.keyText == "extraTabBarSegueInfo") continue;  // the tab bar's own test checks it
      // Wrapping each value in a one-element array lets scalars and objects alike be compared as
      // JSON text.
      EXPECT_EQ(json(NSArray::arrayWithObjects({written->objectForKey(*entry.keyText)})),
                json(NSArray::arrayWithObjects({entry.value})))
          << *entry.keyText;
    }
    // Reading the written dictionary again and writing it once more gives the same JSON, so a
    // second round trip changes nothing.
    EXPECT_EQ(json(VXSegue::segueWithJSONDictionary(written)->jsonDictionary()), json(written));
  }
  // "isTransparent" is optional; each style reads only its own target.
  Ref<NSMutableDictionary> push =
      mutableCopy(application_->archivedSeguesIndexer()->archivedObjectJSONDictionary("VXSegue_PUSH"));
  push->removeObjectForKey("isTransparent");
  // Tab bar info on a push segue is not read and not written back.
  push->setObject(parseJSON(R"({"isTranslucent": true})"), "extraTabBarSegueInfo");
  auto read = VXSegue::segueWithJSONDictionary(push);
  // Without the key, isTransparent defaults to false.
  EXPECT_FALSE(read->isTransparent());
  EXPECT_EQ(read->extraTabBarSegueInfo(), nullptr);
  EXPECT_EQ(read->jsonDictionary()->objectForKey("extraTabBarSegueInfo"), nullptr);
  Ref<NSMutableDictionary> tabs =
      mutableCopy(application_->archivedSeguesIndexer()->archivedObjectJSONDictionary("VXSegue_TABS"));
  tabs->setObject(NSString::stringWithUTF8String("VXViewController_HOME"), "destinationViewControllerUniqueId");
  // A tab bar segue ignores a destination id in its archive.
  EXPECT_EQ(VXSegue::segueWithJSONDictionary(tabs)->destinationViewControllerUniqueId(), std::nullopt);
}

TEST_F(SegueTest, ArchiveErrorsAreBrokenInvariants) {
  const Ref<NSDictionary> archive = application_->archivedSeguesIndexer()->archivedObjectJSONDictionary("VXSegue_PUSH");
  // Each change is applied alone to a fresh copy of the push archive. Two required keys are
  // removed, a style is set out of range (7 and 0), and a style is written as a string rather than
  // a number.
  const std::pair<const char*, const char*> changes[] = {
      {"animated", nullptr},      {"initNavigationController", nullptr}, {"presentationStyle", "7"},
      {"presentationStyle", "0"}, {"presentationStyle", "\"2\""},
  };
  for (const auto& [key, value] : changes) {
    SCOPED_TRACE(std::string(key) + " " + (value ? value : "removed"));
    Ref<NSMutableDictionary> broken = mutableCopy(archive);
    // The value comes from parsing a small JSON object, so "2" with quotes arrives as a string and
    // 7 as a number.
    if (value) broken->setObject(parseJSON(std::string(R"({"v": )") + value + "}")->objectForKey("v"), key);
    else broken->removeObjectForKey(key);
    EXPECT_NE(brokenInvariantMessage([&] { VXSegue::segueWithJSONDictionary(broken); }), "(no broken invariant)");
  }
  Ref<NSMutableDictionary> tabs =
      mutableCopy(application_->archivedSeguesIndexer()->archivedObjectJSONDictionary("VXSegue_TABS"));
  tabs->removeObjectForKey("extraTabBarSegueInfo");
  // The message names the segue's key and the missing object.
  EXPECT_EQ(brokenInvariantMessage([&] { VXSegue::segueWithJSONDictionary(tabs); }),
            "The segue VXSegue_TABS has no \"extraTabBarSegueInfo\" object");
  // The plain initializer is refused: a segue must be built through one of its factories.
  EXPECT_EQ(brokenInvariantMessage([] { std::make_shared<VXSegue>()->init(); }),
            "Use of unimplemented initializer 'init()' for class 'VXSegue'");
}

TEST_F(SegueTest, DisplayNameFollowsTheDestinationUntilRenamed) {
  // Not running: setting the destination reads the screen's name.
  auto segue = segueTo(std::nullopt, Style::push);
  // With no destination, the automatic name is empty.
  EXPECT_EQ(segue->displayName(), "");
  segue->setDestinationViewControllerUniqueId("VXViewController_DETAILS");
  // Not running, setting the destination looks up the screen's name. Combined with the push style,
  // that gives "Push Details".
  EXPECT_EQ(segue->displayName(), "Push Details");
  // While the name is automatic, the archive writes "Segue" rather than the derived text.
  EXPECT_EQ(writtenName(segue), "Segue");
  segue->setDisplayName("Push Details");  // exactly the automatic name
  // A name equal to the automatic one still counts as automatic, so "Segue" is written.
  EXPECT_EQ(writtenName(segue), "Segue");
  segue->setDisplayName("To details");
  EXPECT_EQ(segue->displayName(), "To details");
  EXPECT_EQ(writtenName(segue), "To details");
  segue->setDestinationViewControllerUniqueId(std::nullopt);
  // Clearing the destination leaves no destination name.
  EXPECT_EQ(segue->destinationViewControllerName(), std::nullopt);

  EXPECT_EQ(VXSegue::segueWithTabBarStyleWithExtraTabBarSegueInfo(VXTabBarSegueInfo::info())->displayName(), "TabBar");
  // The style's words come before the screen's name: flipHorizontal and Settings give "Flip
  // Horizontal Settings".
  EXPECT_EQ(segueTo("VXViewController_SETTINGS", Style::flipHorizontal)->displayName(), "Flip Horizontal Settings");

  // Read while the application runs, the name of the destination is not looked up.
  run();
  auto running = cast<VXSegue>(application_->archivedSeguesIndexer()->getSegueWithKey("VXSegue_PUSH"));
  // A segue read from the archive while running has no looked-up name, so its display name is
  // empty.
  EXPECT_EQ(running->displayName(), "");
  // The tab bar segue answers "Main tabs" while running.
  EXPECT_EQ(application_->archivedSeguesIndexer()->getSegueWithKey("VXSegue_TABS")->displayName(), "Main tabs");
}

}  // namespace

}  // namespace SegueTests
