/*
 * Tests the screen class's described methods as a user function runs them: the order and
 * identifiers of its 28 list entries, finding the top visible screen across navigation,
 * presentation, alerts and tab bars, the navigation bar entries, presenting and dismissing,
 * starting data requests by id, builders of entries kept off the lists, and the seven recommended
 * lifecycle functions. Control goes from a test through `call`, which looks up a described method
 * by identifier and invokes it on a screen, or through `perform` and `present`, which run a segue.
 * The fixture registers SMTRequest on its first SetUp and clears the shared `started` record
 * before each test, so each test reads only its own starts.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIActivityViewController.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UITabBarController.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViewController/RecommendedVXModelFunctionsProtocol.h"
#include "VXFCore/Models/VXViewController/VXNavigationController.h"
#include "VXFCore/Models/VXViewController/VXSegue.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "tests/VXFCore/SegueSupport.h"
#include "tests/VXFCore/TestSupport.h"

namespace ScreenMethodsTests {

namespace {

// Unique ids of the SMTRequest instances whose startRequest ran, in call order; SetUp empties it
// before each test.
std::vector<std::string> started;

// A data request that records its start.
class SMTRequest : public HandleDataRequestHelper {
  VX_OBJECT(SMTRequest, HandleDataRequestHelper)
 public:
  // Records the start instead of running a request, so a test can see which requests a screen
  // started and how many times.
  void startRequest() override { started.push_back(uniqueId()); }
};

/// Runs the screen's described method of that identifier as a user
/// function's statement does, and answers its result.
id call(const Ref<VXViewController>& screen, const std::string& identifier, VXInvocation::Arguments arguments = {}) {
  // Only identifiers of listed entries may be passed here: an unlisted one breaks an invariant, as
  // the UnlistedDescribedMethods test shows.
  auto method = VXMethod::methodWithMethodUniqueIdentifier(identifier);
  return VXMethodInvocation::methodInvocationWithObject(screen, method, std::move(arguments))
      ->invokeAndGetReturnedObject();
}

Ref<NSNumber> flag(bool value) { return NSNumber::numberWithBool(value); }

class ScreenMethodsTest : public SegueApplicationTest {
 protected:
  void SetUp() override {
    // A function-local static set by a comma expression, so SMTRequest is registered only on the
    // first SetUp of the process, however many tests use the fixture.
    static const bool registered = (objc::registerClasses<SMTRequest>(), true);
    (void)registered;
    SegueApplicationTest::SetUp();
    // Cleared after the base SetUp so starts recorded by an earlier test do not count in this one.
    started.clear();
  }

  Ref<VXViewController> top() {
    // Sent to the class object, the way a user function reaches the list's one class-method entry.
    return objc::send<Ref<VXViewController>>(VXViewController::staticClass()->self(), "getTopVisibleVXViewController");
  }
  std::string topId() { return uniqueIdOf(top()); }
  void perform(const char* segueId, const Ref<VXViewController>& source) {
    // The indexer answers a generic object, hence the cast; draining the main run loop lets the
    // transition finish before the test checks the screens.
    cast<VXSegue>(application_->archivedSeguesIndexer()->getSegueWithKey(segueId))->performSegueIn(source);
    RunLoop::main().runUntilIdle();
  }
  Ref<VXViewController> present(const char* screenId, const Ref<VXViewController>& source) {
    // The segue is made on the spot with the present style; the answer is the model screen of
    // whatever the source's controller now presents.
    VXSegue::segueWithDestinationViewControllerUniqueId(screenId, VXSeguePresentationStyle::present, false, false)
        ->performSegueIn(source);
    return screenOf(source->viewController()->presentedViewController());
  }
};

TEST_F(ScreenMethodsTest, ListHoldsTheScreensOwn28EntriesInOrder) {
  auto methods = AvailableMethodsProtocol::availableMethods(VXViewController::staticClass());
  // The count and indices pin the list's order: 0 is the top-screen getter, 17 the bar tint
  // setter, 22 the UIKit present, 27 the data request start.
  ASSERT_EQ(methods.size(), 28u);
  EXPECT_EQ(methods[0]->methodUniqueIdentifier(), "VXViewController|getTopVisibleVXViewController");
  EXPECT_TRUE(methods[0]->isClassMethod());
  EXPECT_EQ(methods[0]->customDisplaySelector(), "Get Top Visible Screen");
  EXPECT_EQ(methods[4]->customDisplaySelector(), "Hide Navigation Bar");
  EXPECT_EQ(methods[17]->methodUniqueIdentifier(),
            "VXViewController|setBarTintColor:|viewController.navigationController.navigationBar");
  EXPECT_EQ(methods[22]->methodUniqueIdentifier(),
            "VXViewController|presentViewController:animated:completion:|viewController");
  EXPECT_EQ(methods[27]->methodUniqueIdentifier(),
            "VXViewController|startRequestOfHandleDataRequestHelperWithUniqueId:");
  for (size_t i = 0; i < methods.size(); ++i) {
    // Only entries 0 and 4 carry a custom display name; every other entry shows its selector.
    if (i != 0 && i != 4) { EXPECT_FALSE(methods[i]->customDisplaySelector()) << i; }
    // The bar style getter and setter and the bar tint getter are built but kept off the list, as
    // the unlisted-builders test checks.
    EXPECT_FALSE(methods[i]->selector() == "getBarStyle" || methods[i]->selector() == "setBarStyle:" ||
                 methods[i]->selector() == "barTintColor")
        << i;
    if (i != 0) { EXPECT_FALSE(methods[i]->isClassMethod()) << i; }
  }
  // A screen subclass inheriting the list names itself; the data request
  // entry that event actions build is the screen class's, built from C++:
  // the screen's builders are no class messages.
  auto inherited = AvailableMethodsProtocol::availableMethods(VXNavigationController::staticClass());
  // An inherited entry's identifier starts with the subclass's runtime name, module prefix
  // included, not with the screen class's.
  EXPECT_EQ(inherited[1]->methodUniqueIdentifier(), "VXFCore.VXNavigationController|presentWithViewController:");
  constexpr const char* startBuilder = "method_startRequestOfHandleDataRequestHelperWithUniqueId";
  auto entry = describedMethod(VXViewController::staticClass(), startBuilder);
  EXPECT_EQ(entry->methodUniqueIdentifier(), methods[27]->methodUniqueIdentifier());
  // The builder exists only in C++: the class object does not answer it as a message.
  EXPECT_FALSE(VXViewController::staticClass()->respondsToSelector(startBuilder));
}

TEST_F(ScreenMethodsTest, TopVisibleScreenInEachState) {
  runApplication();  // Home at the root of a navigation controller
  EXPECT_EQ(topId(), "VXViewController_HOME");
  Ref<VXViewController> home = top();
  perform("VXSegue_PUSH", home);
  EXPECT_EQ(topId(), "VXViewController_DETAILS");
  // An alert over the navigation stack leaves the screen under it on top.
  Ref<VXViewController> details = top();
  // The alert has no model screen, so the lookup passes over it and still answers the details
  // screen under it.
  auto alert = UIAlertController::alertControllerWithTitle("Hi", "there", UIAlertControllerStyleAlert);
  details->viewController()->presentViewController(alert, false, nullptr);
  EXPECT_EQ(topId(), "VXViewController_DETAILS");
  // Dismissed so the details screen can present the settings screen next.
  details->viewController()->dismissViewControllerAnimated(false, nullptr);
  // A presented screen is on top; a share sheet over it leaves it there.
  Ref<VXViewController> settings = present("VXViewController_SETTINGS", details);
  ASSERT_TRUE(settings);
  EXPECT_EQ(top(), settings);
  auto share = std::make_shared<UIActivityViewController>();
  share->initWithActivityItems(NSArray::arrayWithObjects({NSString::stringWithUTF8String("x")}), nullptr);
  settings->viewController()->presentViewController(share, false, nullptr);
  EXPECT_EQ(top(), settings);
  // A tab bar root answers its selected tab's screen.
  perform("VXSegue_TABS", nullptr);
  EXPECT_EQ(topId(), "VXViewController_HOME");
  // Same identifier as home but a different instance, so the answer comes from the tab bar and not
  // from the old stack.
  EXPECT_NE(top(), home);
}

TEST_F(ScreenMethodsTest, TopVisibleScreenNeedsARunningApplication) {
  // With no running application there is no window to search, so the lookup breaks an invariant
  // rather than answering null.
  EXPECT_NE(brokenInvariantMessage([this] { top(); }), "(no broken invariant)");
}

TEST_F(ScreenMethodsTest, NavigationEntriesDriveTheScreensNavigationController) {
  runApplication();
  // Home is taken straight from the window's navigation stack, not through top(), so the entries
  // are checked against the controller that holds it.
  Ref<VXViewController> home =
      screenOf(cast<UINavigationController>(application_->sharedAppDelegate()->uiWindow()->rootViewController())
                   ->topViewController());
  auto navigationController = home->viewController()->navigationController();
  ASSERT_TRUE(navigationController);

  // Entries take objects, so the Bool goes in wrapped as an NSNumber.
  call(home, "VXViewController|setHidesBarsOnTap:|viewController.navigationController", {flag(true)});
  EXPECT_TRUE(navigationController->hidesBarsOnTap());
  EXPECT_TRUE(
      cast<NSNumber>(call(home, "VXViewController|hidesBarsOnTap|viewController.navigationController"))->boolValue());
  call(home, "VXViewController|setTitle:|viewController", {NSString::stringWithUTF8String("Welcome")});
  EXPECT_EQ(home->viewController()->title(), "Welcome");
  call(home, "VXViewController|setTranslucent:|viewController.navigationController.navigationBar", {flag(true)});
  EXPECT_TRUE(navigationController->navigationBar()->isTranslucent());

  call(home, "VXViewController|setBarStyleToBlack");
  // Black reads back as 1 and default as 0, through the getBarStyle message that the list leaves
  // out.
  EXPECT_EQ(objc::send<Ref<NSNumber>>(home, "getBarStyle")->integerValue(), 1);
  call(home, "VXViewController|setBarStyleToDefault");
  EXPECT_EQ(objc::send<Ref<NSNumber>>(home, "getBarStyle")->integerValue(), 0);
  // 42 is no defined bar style; it reaches the bar as sent, and the check at the end of the test
  // uses it as a mark.
  objc::send<void>(home, "setBarStyle:", NSNumber::numberWithInteger(42));  // unchecked
  EXPECT_EQ(navigationController->navigationBar()->barStyle(), 42);

  call(home, "VXViewController|hideNavigationBar");
  EXPECT_TRUE(navigationController->isNavigationBarHidden());

  perform("VXSegue_PUSH", home);
  Ref<VXViewController> details = screenOf(navigationController->topViewController());
  call(details, "VXViewController|popViewControllerAnimated:|viewController.navigationController", {flag(false)});
  // Popping the details screen leaves home alone on the stack.
  EXPECT_EQ(navigationController->viewControllers().size(), 1u);

  // Outside a navigation controller nothing is reached and getters answer their defaults.
  Ref<VXViewController> settings = present("VXViewController_SETTINGS", home);
  ASSERT_TRUE(settings);
  // The settings screen is presented modally, so it has no navigation controller and the getter
  // answers false.
  EXPECT_FALSE(
      cast<NSNumber>(call(settings, "VXViewController|isNavigationBarHidden|viewController.navigationController"))
          ->boolValue());
  EXPECT_NO_THROW(call(settings, "VXViewController|hideNavigationBar"));
  EXPECT_NO_THROW(call(settings, "VXViewController|setBarStyleToBlack"));
  // Without a navigation controller the bar style getter answers null, not 0.
  EXPECT_EQ(objc::send<Ref<NSNumber>>(settings, "getBarStyle"), nullptr);
  // Home's bar still holds 42, so the settings screen's setBarStyleToBlack reached no bar at all.
  EXPECT_EQ(navigationController->navigationBar()->barStyle(), 42);
}

TEST_F(ScreenMethodsTest, PresentingAndDismissingScreens) {
  runApplication();
  Ref<VXViewController> home = top();
  Ref<VXViewController> details = archivedScreen("VXViewController_DETAILS");
  // This entry takes the model screen and completes on the run loop, hence the drain before
  // checking.
  call(home, "VXViewController|presentWithVxviewController:", {details});
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(top(), details);
  call(details, "VXViewController|dismiss");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(top(), home);

  Ref<VXViewController> settings = archivedScreen("VXViewController_SETTINGS");
  // The UIKit entry takes the UIKit controller, animated false and no completion, and the result
  // is checked without draining the run loop.
  call(home, "VXViewController|presentViewController:animated:completion:|viewController",
       {settings->viewController(), flag(false), nullptr});
  EXPECT_EQ(top(), settings);
  call(settings, "VXViewController|dismissViewControllerAnimated:completion:|viewController", {flag(false), nullptr});
  EXPECT_EQ(top(), home);
}

TEST_F(ScreenMethodsTest, DataRequestEntryStartsTheFirstRequestWithThatId) {
  Ref<VXViewController> screen = archivedScreen("VXViewController_HOME");
  VXViewController::HandleDataRequestHelpers requests;
  // R1 appears twice so the test can show a single id starts only one request.
  for (const char* uniqueId : {"R1", "R2", "R1"}) {
    auto request = std::make_shared<SMTRequest>();
    // Builds a dictionary such as {"uniqueId": "R1"} and gives each request the screen as its
    // parent.
    request->initWithJSONDictionaryParentVc(parseJSON(std::string(R"({"uniqueId": ")") + uniqueId + "\"}"), screen);
    requests.push_back(request);
  }
  screen->setHandleDataRequestHelpersArray(requests);
  call(screen,
       "VXViewController|startRequestOfHandleDataRequestHelperWithUniqueId:", {NSString::stringWithUTF8String("R1")});
  call(screen,
       "VXViewController|startRequestOfHandleDataRequestHelperWithUniqueId:", {NSString::stringWithUTF8String("R9")});
  // Exactly one start: one of the two R1 requests ran and the unknown R9 started nothing.
  EXPECT_EQ(started, std::vector<std::string>{"R1"});
}

// Entries the lists leave out are still answered by their builders, for the
// class they are sent to, and are not found by their identifiers.
TEST(UnlistedDescribedMethods, BuildersAnswerEntriesOutsideTheLists) {
  struct Case {
    ObjCClass* cls;
    const char* builder;
    const char* identifier;
  };
  const Case cases[] = {
      {VXViewController::staticClass(), "method_getBarStyle", "VXViewController|getBarStyle"},
      {VXViewController::staticClass(), "method_setBarStyle", "VXViewController|setBarStyle:"},
      {VXViewController::staticClass(), "method_getNavigationBarBarTintColor",
       "VXViewController|barTintColor|viewController.navigationController.navigationBar"},
      {VXNavigationController::staticClass(), "method_getBarStyle", "VXFCore.VXNavigationController|getBarStyle"},
      {VXSegue::staticClass(), "method_setDestinationViewController", "VXSegue|setDestinationViewContoller:"},
      {VXSegue::staticClass(), "method_setDestinationViewControllerUniqueId",
       "VXSegue|setDestinationViewControllerUniqueId:"},
      {VXSegue::staticClass(), "method_setPresentationStyle", "VXSegue|setPresentationStyle:"},
      {VXSegue::staticClass(), "method_setAnimated", "VXSegue|setAnimated:"},
      {VXSegue::staticClass(), "method_setInitNavigationController", "VXSegue|setInitNavigationController:"},
      {VXSegue::staticClass(), "method_getDestinationViewController", "VXSegue|getDestinataionViewController"},
      {VXTabBarItem::staticClass(), "method_getIcon", "VXTabBarItem|icon"},
      {VXTabBarItem::staticClass(), "method_getSelectedIcon", "VXTabBarItem|selectedIcon"},
      {VXTabBarItem::staticClass(), "method_getTitle", "VXTabBarItem|title"},
      {VXTabBarItem::staticClass(), "method_getTitleColor", "VXTabBarItem|titleColor"},
      {VXTabBarItem::staticClass(), "method_getSelectedTitleColor", "VXTabBarItem|selectedTitleColor"},
      {VXTabBarItem::staticClass(), "method_getTitleFont", "VXTabBarItem|titleFont"},
      {VXTabBarItem::staticClass(), "method_setIcon", "VXTabBarItem|setIcon:"},
      {VXTabBarItem::staticClass(), "method_setSelectedIcon", "VXTabBarItem|setSelectedIcon:"},
      {VXTabBarItem::staticClass(), "method_setTitle", "VXTabBarItem|setTitle:"},
      {VXTabBarItem::staticClass(), "method_setTitleColor", "VXTabBarItem|setTitleColor:"},
      {VXTabBarItem::staticClass(), "method_setSelectedTitleColor", "VXTabBarItem|setSelectedTitleColor:"},
      {VXTabBarItem::staticClass(), "method_setTitleFont", "VXTabBarItem|setTitleFont:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.builder);
    // The builder names the class it is asked for, so the navigation controller's entry carries
    // its own runtime name.
    EXPECT_EQ(describedMethod(c.cls, c.builder)->methodUniqueIdentifier(), c.identifier);
    for (const auto& listed : AvailableMethodsProtocol::availableMethods(c.cls))
      EXPECT_NE(listed->methodUniqueIdentifier(), c.identifier);
    // The identifier lookup fails with this exact message, so these entries are reachable only
    // through their builders.
    EXPECT_EQ(brokenInvariantMessage([&] { VXMethod::methodWithMethodUniqueIdentifier(c.identifier); }),
              std::string("VXMethod with ") + c.identifier + " not found");
  }
}

TEST(ScreenRecommendedFunctions, SevenOptionalLifecycleFunctions) {
  // The protocol is taken from the screen that VXViewController::screen() answers.
  Ref<VXProtocol> protocol = VXViewController::screen()->recommendedVXModelFunctionsProtocol();
  EXPECT_EQ(protocol->displayName(), "Recommended functions");
  EXPECT_TRUE(protocol->requiredFunctionInterfacesSet().empty());
  ASSERT_EQ(protocol->optionalFunctionInterfacesSet().size(), 7u);
  std::vector<std::string> names;
  for (const auto& interface : protocol->optionalFunctionInterfacesSet()) {
    names.push_back(interface->functionName());
    EXPECT_EQ(interface->objectClass(), VXViewController::staticClass());
    EXPECT_EQ(interface->returnFunctionArgument(), nullptr);
    // "ppear" matches the four appear and disappear functions, which take one Bool named animated;
    // the load and layout functions take none.
    const bool takesAnimated = interface->functionName().find("ppear") != std::string::npos;
    ASSERT_EQ(interface->functionArgumentsArray().size(), takesAnimated ? 1u : 0u) << interface->functionName();
    if (takesAnimated) {
      EXPECT_EQ(interface->functionArgumentsArray()[0]->name(), "animated");
      EXPECT_EQ(interface->functionArgumentsArray()[0]->type(), VXMethodArgumentTypeBool);
    }
  }
  // Compared as a vector, so this also fixes the order in which the optional set is iterated.
  EXPECT_EQ(names, (std::vector<std::string>{"viewDidLoad", "viewWillAppear", "viewDidAppear", "viewWillDisappear",
                                             "viewDidDisappear", "viewWillLayoutSubviews", "viewDidLayoutSubviews"}));
}

}  // namespace

}  // namespace ScreenMethodsTests
