/*
 * Tests the screen model (VXViewController) and the window and navigation models around it:
 * archiving round trips, editing and firing screen event actions, wiring a root view's subviews,
 * lifecycle call order with and without a running application, and when screens are freed. The
 * test doubles below push strings into the shared `events` vector, and each test compares that
 * vector against the order it expects. registerTestClasses attaches protocols and selector methods
 * to the doubles at runtime once per process. The fixture clears `events`, creates an application
 * and makes it current, and sets a JSON reader that rebuilds SCRRecorder invocations from their
 * "label" key.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXNavigationController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViewController/VXWindow.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "tests/VXFCore/TestSupport.h"

namespace ScreenTests {

namespace {

// Everything the tests watch happen, in order.
std::vector<std::string> events;

// Casts the parsed JSON to a dictionary, so callers get a usable result only when the top level of
// the text is a JSON object; a bare array is reached by wrapping it in an object and reading it
// back through a key.
Ref<NSDictionary> parse(const std::string& text) {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
}

// Reads the whole fixture file under VX_FIXTURES_DIR/screens/ through rdbuf, in binary mode so the
// bytes reach the parser unchanged.
Ref<NSDictionary> fixture(const char* name) {
  std::ifstream file(std::string(VX_FIXTURES_DIR) + "/screens/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return parse(text.str());
}

// Serialises to JSON text so archives can be compared as strings; an object that cannot be written
// becomes "(none)", so two missing keys compare equal instead of failing.
std::string json(const id& object) { return NSJSONSerialization::dataWithJSONObject(object).value_or("(none)"); }

// Builds a new mutable dictionary from the entries so a test can add or remove keys without
// touching the dictionary it was parsed into.
Ref<NSMutableDictionary> mutableCopy(const Ref<NSDictionary>& dictionary) {
  return std::make_shared<NSMutableDictionary>(dictionary->entries());
}

// A function body statement that records its function's label.
class SCRRecorder : public VXInvocation {
  VX_OBJECT(SCRRecorder, VXInvocation)
 public:
  // Initialises with NSNull as the invocation object, no arguments and no parent, because only the
  // label matters: invoke records it and jsonDictionary writes it out for the fixture's reader to
  // read back.
  static Ref<SCRRecorder> make(std::string label) {
    auto statement = std::make_shared<SCRRecorder>();
    statement->initWithInvocationObject(NSNull::null(), {}, nullptr);
    statement->label = std::move(label);
    return statement;
  }
  void invoke() override { events.push_back("function " + label); }
  // Answers no nested invocations, so a search for functions called from this statement finds
  // none.
  MethodInvocations nestedMethodInvocations(SearchedFunctions&) override { return {}; }
  // Writes only "label", the single key the fixture's JSON reader reads, so an archived function
  // rebuilds into an equal recorder.
  Ref<NSMutableDictionary> jsonDictionary() const override {
    auto dictionary = NSMutableDictionary::dictionary();
    dictionary->setObject(NSString::stringWithUTF8String(label), "label");
    return dictionary;
  }
  std::string label;
};

// A screen event action that records its event.
class SCRAction : public EventAction {
  VX_OBJECT(SCRAction, EventAction)
 public:
  static Ref<SCRAction> make(std::string label) {
    auto action = std::make_shared<SCRAction>();
    action->VXObject::init();
    action->label = std::move(label);
    return action;
  }
  // Appends " without model" when fired with a null model, so a test would see the difference in
  // `events`.
  void fireEventAction(const Ref<VXModel>& model, const std::optional<ExtraFireValues>&) override {
    events.push_back("action " + label + (model ? "" : " without model"));
  }
  bool isFullyImplemented() const override { return true; }
  std::string label;
};

// A data request that records its start.
class SCRRequest : public HandleDataRequestHelper {
  VX_OBJECT(SCRRequest, HandleDataRequestHelper)
 public:
  // The unique id comes from the archive the request was built from, e.g. "R1" records "request
  // R1".
  void startRequest() override { events.push_back("request " + uniqueId()); }
};

// A view adopting the three protocols the wiring looks for.
class SCRProbeView : public VXView {
  VX_OBJECT(SCRProbeView, VXView)
 public:
  // Set by the setLoadedUIViewControllerReferenceTo: method added in registerTestClasses; held
  // weakly, so the probe does not keep the screen's view controller alive.
  WeakRef<NSObject> controller;
};

// An after-setup invocation.
class SCRAfterSetup : public NSObject {
  // Gets its invoke method at runtime in registerTestClasses, where it records "after setup".
  VX_OBJECT(SCRAfterSetup, NSObject)
};

void registerTestClasses() {
  // The static local makes the lambda run once per process, so the protocols and methods are not
  // added again by every test.
  static const bool done = [] {
    ObjCClass* probe = SCRProbeView::staticClass();
    // Each of the three protocols is paired with one selector added below; the handlers record
    // "screen" when the model passed in is a VXViewController and "other" otherwise.
    for (const char* name : {"HasExpectedVXFoundationProtocolsProtocol", "VXViewThatCanFireEventActions",
                             "NeedLoadedUIViewControllerReferenceProtocol"})
      probe->addProtocol(objc::protocol(name));
    probe->addInstanceMethod(
        "setAllFoundationProtocolsTo:", +[](SCRProbeView*, id model) {
          events.push_back(std::string("delegate ") + (cast<VXViewController>(model) ? "screen" : "other"));
        });
    probe->addInstanceMethod(
        "addHandlersToFireEventActionsWithParentModel:", +[](SCRProbeView*, id model) {
          events.push_back(std::string("handlers ") + (cast<VXViewController>(model) ? "screen" : "other"));
        });
    probe->addInstanceMethod(
        "setLoadedUIViewControllerReferenceTo:", +[](SCRProbeView* self, id controller) {
          self->controller = controller;
          events.push_back("controller");
        });
    SCRAfterSetup::staticClass()->addInstanceMethod(
        "invoke", +[](SCRAfterSetup*) { events.push_back("after setup"); });
    // Registration comes after the protocols and methods are attached to the classes.
    objc::registerClasses<SCRRecorder, SCRAction, SCRRequest, SCRProbeView, SCRAfterSetup>();
    return true;
  }();
  (void)done;
}

Ref<UIWindow> newUIWindow() {
  auto window = std::make_shared<UIWindow>();
  // Sized to the main screen's bounds.
  window->initWithFrame(UIScreen::mainScreen()->bounds());
  return window;
}

// A 390 by 844 frame starting at the origin.
Ref<VXView> newRootView() { return VXView::viewWithFrame(CGRect{{0, 0}, {390, 844}}); }

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // `events` is global and outlives each test, so it is cleared here before the application is
    // created.
    registerTestClasses();
    events.clear();
    application_ = VXApplication::application();
    // Makes the new application current; current_ is declared after application_, so it is
    // destroyed first when the fixture is torn down.
    current_.emplace(application_);
  }
  void TearDown() override {
    // Stops a running application so the next test starts with one that is not running.
    if (application_->isRunning()) application_->stopRunning();
  }

  /// Runs the application in a new window and answers its window model.
  Ref<VXWindow> runApplication() {
    // The window model is read back from the app delegate after loading and cast to VXWindow.
    application_->loadApp(newUIWindow());
    return cast<VXWindow>(application_->sharedAppDelegate()->window());
  }

  /// A screen with a recording function of that name (a boolean argument
  /// when `withFlag`) for each entry.
  Ref<VXViewController> screenWithFunctions(std::initializer_list<std::pair<const char*, bool>> functions) {
    // For each entry a function on VXViewController is created under that name, given a recorder
    // labelled with the name, stored in the application's archived functions indexer, and its
    // unique id is added to the screen's set.
    auto screen = VXViewController::screenWithVXView(newRootView());
    VXModel::UniqueIds ids;
    for (const auto& [name, withFlag] : functions) {
      VXFunction::Arguments arguments;
      // With the flag the function takes a boolean "animated" argument; the lifecycle test shows
      // that viewDidAppear matches only with it, while viewDidLoad matches without it.
      if (withFlag) arguments.push_back(VXMethodArgument::notNullBool(std::string("animated")));
      auto function = VXFunction::functionWithClass(VXViewController::staticClass(), name, std::move(arguments));
      function->addInvocation(SCRRecorder::make(name));
      application_->archivedFunctionsIndexer()->setFunction(function);
      ids.insert(function->uniqueId());
    }
    screen->setFunctionUniqueIdsSet(std::move(ids));
    return screen;
  }

  /// Screen event actions for each event and a request that starts on load.
  static void addActionsAndRequest(const Ref<VXViewController>& screen) {
    using E = VXViewController::ViewEvent;
    // Each action's label is the event's raw value, so firing records e.g. "action viewLoaded".
    for (E event : E::all()) screen->addViewEventAction(SCRAction::make(std::string(event.rawValue())), event);
    auto request = std::make_shared<SCRRequest>();
    // R1 starts on its own when the view loads; R2 starts only when asked for by its unique id.
    request->initWithJSONDictionaryParentVc(parse(R"({"uniqueId": "R1", "autoStartRequestWhenViewDidLoad": true})"),
                                            screen);
    auto idle = std::make_shared<SCRRequest>();
    idle->initWithJSONDictionaryParentVc(parse(R"({"uniqueId": "R2"})"), screen);
    // Replaces the screen's request list with exactly these two helpers.
    screen->setHandleDataRequestHelpersArray(VXViewController::HandleDataRequestHelpers{request, idle});
  }

  // Sets VXInvocation::jsonReader to a reader that rebuilds a SCRRecorder from the "label" string,
  // mirroring SCRRecorder::jsonDictionary; the variables list is ignored.
  ScopedValue<VXInvocation::JSONReader> reader_{
      VXInvocation::jsonReader,
      [](const Ref<NSDictionary>& json, const std::vector<Ref<VXVariable>>&) -> Ref<VXInvocation> {
        return SCRRecorder::make(cast<NSString>(json->objectForKey("label"))->UTF8String());
      }};
  Ref<VXApplication> application_;
  // Optional so it can be constructed in SetUp, once application_ exists.
  std::optional<CurrentApplication> current_;
};

// ---------------------------------------------------------------------------
// Archive

TEST_F(ScreenTest, ArchiveRoundTripKeepsEveryKey) {
  // The assertions below show what the fixture holds: one request that auto-starts, one
  // viewAppeared action and none for viewLoaded.
  Ref<NSDictionary> archive = fixture("screen.json");
  auto screen = VXViewController::screenWithJSONDictionary(archive);

  ASSERT_EQ(screen->handleDataRequestHelpersArray()->size(), 1u);
  EXPECT_TRUE(screen->handleDataRequestHelpersArray()->front()->autoStartRequestWhenViewDidLoad());
  EXPECT_EQ(screen->handleDataRequestHelpersArray()->front()->parentVc(), screen);
  EXPECT_EQ(screen->numberOfViewEventActions(VXViewController::ViewEvent::viewAppeared), 1u);
  EXPECT_EQ(screen->numberOfViewEventActions(VXViewController::ViewEvent::viewLoaded), 0u);
  EXPECT_EQ(screen->dataBinderHelper()->model(), screen);
  EXPECT_TRUE(screen->rootVXView()->isMemberOfClass(VXView::staticClass()));

  Ref<NSMutableDictionary> written = screen->jsonDictionary();
  // Scalar keys are compared with isEqual, nested ones by their JSON text, so key order inside
  // them must also match.
  for (const char* key : {"uniqueId", "displayName", "class"})
    EXPECT_TRUE(written->objectForKey(key)->isEqual(archive->objectForKey(key).get())) << key;
  for (const char* key : {"dataBinderHelper", "handleDataRequestHelpersArray", "viewEventActions"})
    EXPECT_EQ(json(written->objectForKey(key)), json(archive->objectForKey(key))) << key;
  // The root is always a plain view.
  auto root = cast<NSDictionary>(written->objectForKey("rootVXView"));
  EXPECT_EQ(cast<NSString>(root->objectForKey("class"))->UTF8String(), "VXView");
  EXPECT_EQ(cast<NSString>(root->objectForKey("uniqueId"))->UTF8String(), "VXView_ROOT");
  // Read back, it writes the same again.
  EXPECT_EQ(json(VXViewController::screenWithJSONDictionary(written)->jsonDictionary()), json(written));
}

TEST_F(ScreenTest, ArchiveLeavesOutEmptyListsAndIgnoresMalformedOnes) {
  Ref<NSMutableDictionary> archive = mutableCopy(fixture("screen.json"));
  // An array of numbers where helper dictionaries are expected.
  archive->setObject(parse(R"({"a": [1]})")->objectForKey("a"), "handleDataRequestHelpersArray");
  // One list entry is a dictionary naming a class, the other is the number 3.
  archive->setObject(parse(R"({"viewLoaded": [{"class": "EventActionHandleDataRequestHelperStart"}, 3]})"),
                     "viewEventActions");
  archive->removeObjectForKey("dataBinderHelper");
  auto screen = VXViewController::screenWithJSONDictionary(archive);
  EXPECT_TRUE(screen->handleDataRequestHelpersArray()->empty());
  EXPECT_FALSE(screen->hasViewEventActions());
  // Three keys remain in the dictionary although hasViewEventActions answers false.
  EXPECT_EQ(screen->viewEventActionsDict().size(), 3u);
  Ref<NSMutableDictionary> written = screen->jsonDictionary();
  // Empty lists are left out of the written archive, while a missing data binder helper is still
  // written as an empty object.
  EXPECT_EQ(written->objectForKey("handleDataRequestHelpersArray"), nullptr);
  EXPECT_EQ(written->objectForKey("viewEventActions"), nullptr);
  EXPECT_EQ(json(written->objectForKey("dataBinderHelper")), "{}");
}

TEST_F(ScreenTest, ArchiveErrorsAreBrokenInvariants) {
  Ref<NSMutableDictionary> noRoot = mutableCopy(fixture("screen.json"));
  noRoot->removeObjectForKey("rootVXView");
  // The message names the screen by the fixture's unique id, VXViewController_HOME.
  EXPECT_EQ(brokenInvariantMessage([&] { VXViewController::screenWithJSONDictionary(noRoot); }),
            "The screen VXViewController_HOME has no \"rootVXView\" object");
  Ref<NSMutableDictionary> badEvent = mutableCopy(fixture("screen.json"));
  // viewDidLoad is a lifecycle name, not a screen event key such as viewLoaded, so reading fails.
  badEvent->setObject(parse(R"({"viewDidLoad": []})"), "viewEventActions");
  EXPECT_EQ(brokenInvariantMessage([&] { VXViewController::screenWithJSONDictionary(badEvent); }),
            "Unknown screen event \"viewDidLoad\"");
  // A screen made this way has no root view, so both writing it and asking for its view controller
  // break an invariant.
  auto empty = VXViewController::screen();
  EXPECT_NE(brokenInvariantMessage([&] { empty->jsonDictionary(); }), "(no broken invariant)");
  EXPECT_NE(brokenInvariantMessage([&] { empty->viewController(); }), "(no broken invariant)");
}

TEST_F(ScreenTest, DataRequestArchiveKeepsUnknownKeysAndStartsByUniqueId) {
  auto screen = VXViewController::screenWithVXView(newRootView());
  Ref<NSDictionary> archive =
      parse(R"({"uniqueId": "H1", "class": "Custom", "autoStartRequestWhenViewDidLoad": "yes", "x": [1, {"y": 2}]})");
  auto helper = HandleDataRequestHelper::helperWithJSONDictionary(archive, screen);
  EXPECT_FALSE(helper->autoStartRequestWhenViewDidLoad());
  EXPECT_EQ(json(helper->jsonDictionary()), json(archive));

  // H1 is not part of the list this call installs, so only R1 and R2 can be started.
  addActionsAndRequest(screen);
  objc::send<void>(screen, "startRequestOfHandleDataRequestHelperWithUniqueId:", std::string("R2"));
  // An unknown unique id starts nothing and breaks no invariant.
  objc::send<void>(screen, "startRequestOfHandleDataRequestHelperWithUniqueId:", std::string("nope"));
  EXPECT_EQ(events, std::vector<std::string>{"request R2"});
}

// ---------------------------------------------------------------------------
// Screen event actions

TEST_F(ScreenTest, EventActionListsEditAndFireInOrder) {
  using E = VXViewController::ViewEvent;
  auto screen = VXViewController::screen();
  for (const char* label : {"a", "b", "c"}) screen->addViewEventAction(SCRAction::make(label), E::viewLoaded);
  // Moves "a" from index 0 to 2: viewLoaded becomes c, a, then b is moved to viewDisappeared,
  // leaving c, a.
  screen->moveViewEventAction(0, E::viewLoaded, 2, E::viewLoaded);
  screen->moveViewEventAction(0, E::viewLoaded, 0, E::viewDisappeared);
  // Lifecycle names map to events: viewDidLoad fires viewLoaded (c, a) and viewDidDisappear fires
  // viewDisappeared (b).
  screen->invokeViewEventActionsForFunctionName("viewDidLoad");
  screen->invokeViewEventActionsForFunctionName("viewDidDisappear");
  EXPECT_EQ(events, (std::vector<std::string>{"action c", "action a", "action b"}));
  // Keys come out in the order the lists were first filled.
  EXPECT_EQ(json(screen->jsonDictionaryForViewEventActions()->allKeys()), R"(["viewLoaded","viewDisappeared"])");
  // viewWillAppear maps to no screen event, so it breaks an invariant instead of firing nothing.
  EXPECT_NE(brokenInvariantMessage([&] { screen->invokeViewEventActionsForFunctionName("viewWillAppear"); }),
            "(no broken invariant)");
  // viewLoaded now holds two actions, so index 2 is out of range.
  EXPECT_NE(brokenInvariantMessage([&] { screen->removeViewEventActionAtIndex(2, E::viewLoaded); }),
            "(no broken invariant)");
}

// ---------------------------------------------------------------------------
// Wiring the root view

TEST_F(ScreenTest, RootViewWiringOrderWhileRunning) {
  // The wiring calls are made only while the application runs, which the next test checks.
  runApplication();
  auto root = newRootView();
  root->setUserInteractionEnabled(false);
  auto probe = std::make_shared<SCRProbeView>();
  probe->initWithView(UIView::viewWithFrame(CGRect()));
  probe->addAfterSetupInvocation(std::make_shared<SCRAfterSetup>());
  root->addSubview(probe);

  auto screen = VXViewController::screenWithVXView(root);
  // After-setup invocations run first, then the delegate, handlers and controller wiring, each
  // given the screen as model.
  EXPECT_EQ(events, (std::vector<std::string>{"after setup", "delegate screen", "handlers screen", "controller"}));
  EXPECT_EQ(probe->controller.lock(), screen->viewController());
  // The probe shares the screen's indexer and can be found in it by its unique id.
  EXPECT_EQ(probe->objectUniqueIdIndexer(), screen->objectUniqueIdIndexer());
  EXPECT_EQ(screen->objectUniqueIdIndexer()->actualObject(probe->uniqueId()), probe);
  EXPECT_FALSE(root->view()->isUserInteractionEnabled());  // left as the view says

  auto first = screen->viewController();
  // Setting the root again builds a new observer view controller rather than reusing the first.
  screen->setRootVXView(root);
  EXPECT_NE(screen->viewController(), first);
  EXPECT_TRUE(cast<UIFunctionsObserverViewController>(screen->viewController()));
}

TEST_F(ScreenTest, RootViewWiringWhileNotRunningOnlyRunsAfterSetup) {
  auto root = newRootView();
  root->setUserInteractionEnabled(false);
  auto probe = std::make_shared<SCRProbeView>();
  probe->initWithView(UIView::viewWithFrame(CGRect()));
  probe->addAfterSetupInvocation(std::make_shared<SCRAfterSetup>());
  root->addSubview(probe);
  auto screen = VXViewController::screenWithVXView(root);
  // Without a running application only the after-setup invocation runs.
  EXPECT_EQ(events, std::vector<std::string>{"after setup"});
  // Unlike the running case, user interaction is turned back on in both the model and its UIKit
  // view.
  EXPECT_TRUE(root->isUserInteractionEnabled());
  EXPECT_TRUE(root->view()->isUserInteractionEnabled());
}

TEST_F(ScreenTest, VariablesJoinTheScreensBinder) {
  auto screen = VXViewController::screen();
  auto variable = VXVariable::variableWithClass(NSString::staticClass());
  variable->setDisplayName("title");
  screen->setVariable(variable);
  // Setting a variable gives it the screen's binder as its data binding helper.
  EXPECT_EQ(variable->dataBindingHelper(), Ref<VXDataBindingHelperProtocol>(screen->dataBinderHelper()));
}

// ---------------------------------------------------------------------------
// Lifecycle

TEST_F(ScreenTest, FirstAppearanceOrderWhileRunning) {
  Ref<VXWindow> window = runApplication();
  // viewWillAppear without its flag does not match the lifecycle call.
  auto screen = screenWithFunctions({{"viewDidLoad", false},
                                     {"viewWillAppear", false},
                                     {"viewDidAppear", true},
                                     {"viewWillDisappear", true},
                                     {"viewDidDisappear", true}});
  addActionsAndRequest(screen);
  window->setRootViewController(screen);
  // Order for a first appearance: the viewDidLoad function, the auto-start request, the viewLoaded
  // actions, then the viewDidAppear function and its actions; viewWillAppear records nothing
  // because it has no flag.
  EXPECT_EQ(events, (std::vector<std::string>{"function viewDidLoad", "request R1", "action viewLoaded",
                                              "function viewDidAppear", "action viewAppeared"}));
  events.clear();
  // Replacing the root makes the old screen disappear: both disappear functions run before the
  // viewDisappeared actions.
  window->setRootViewController(VXViewController::screenWithVXView(newRootView()));
  EXPECT_EQ(events, (std::vector<std::string>{"function viewWillDisappear", "function viewDidDisappear",
                                              "action viewDisappeared"}));
}

TEST_F(ScreenTest, FirstAppearanceWhileNotRunningSkipsOnlyTheFunctions) {
  auto screen = screenWithFunctions({{"viewDidLoad", false}, {"viewDidAppear", true}});
  addActionsAndRequest(screen);
  auto window = VXWindow::windowWithWindow(newUIWindow());
  window->setRootViewController(screen);
  // The request and actions still fire without a running application; only the recording functions
  // are skipped.
  EXPECT_EQ(events, (std::vector<std::string>{"request R1", "action viewLoaded", "action viewAppeared"}));
}

TEST_F(ScreenTest, ShakePostsOneNotificationAndParentChangesKeepTheListener) {
  auto screen = VXViewController::screenWithVXView(newRootView());
  auto controller = cast<UIFunctionsObserverViewController>(screen->viewController());
  int shakes = 0;
  id token = NSNotificationCenter::defaultCenter()->addObserverForName(
      UIFunctionsObserverViewController::MotionShakeNotificationName, nullptr,
      [&](const Ref<NSNotification>&) { ++shakes; });
  // Only the shake subtype posts; the second call with UIEventSubtypeNone must not, so the count
  // stays 1.
  objc::send<void>(controller, "motionEnded:withEvent:", NSInteger(UIEventSubtypeMotionShake), id());
  objc::send<void>(controller, "motionEnded:withEvent:", NSInteger(UIEventSubtypeNone), id());
  // Removed before asserting so the closure, which captures the local count, is never called after
  // this test.
  NSNotificationCenter::defaultCenter()->removeObserver(token);
  EXPECT_EQ(shakes, 1);

  auto parent = std::make_shared<UIViewController>();
  parent->init();
  parent->addChildViewController(controller);
  // Adding the controller to a parent keeps the screen as its listener.
  EXPECT_EQ(controller->listenerVxViewController(), screen);
  controller->willMoveToParentViewController(nullptr);
  controller->removeFromParentViewController();
  // Leaving the parent clears the stored listener.
  EXPECT_EQ(controller->storedListenerVxViewController(), nullptr);
}

// ---------------------------------------------------------------------------
// Window and navigation

TEST_F(ScreenTest, WindowInstallsItsRootScreen) {
  auto uiWindow = newUIWindow();
  uiWindow->setUserInteractionEnabled(false);
  auto window = VXWindow::windowWithWindow(uiWindow);
  // Wrapping the UIKit window turns its user interaction back on.
  EXPECT_TRUE(uiWindow->isUserInteractionEnabled());
  EXPECT_EQ(window->window(), uiWindow);

  auto screen = VXViewController::screenWithVXView(newRootView());
  window->setRootViewController(screen);
  EXPECT_EQ(uiWindow->rootViewController(), screen->viewController());
  EXPECT_EQ(screen->viewController()->modelObject(), screen);
  EXPECT_EQ(screen->viewController()->view(), screen->rootVXView()->view());
  // Installing a root also makes the window key.
  EXPECT_TRUE(uiWindow->isKeyWindow());
  // A null root is ignored and the current root stays.
  window->setRootViewController(nullptr);
  EXPECT_EQ(uiWindow->rootViewController(), screen->viewController());

  EXPECT_EQ(brokenInvariantMessage([&] {
              // A screen without a root view has no view controller to install.
              window->setRootViewController(VXViewController::screen());
            }).find("has no view controller") != std::string::npos,
            true);
  EXPECT_EQ(brokenInvariantMessage([&] { std::make_shared<VXWindow>()->initWithJSONDictionary(parse("{}")); }),
            "init(jsonDictionary:) has not been implemented");
}

TEST_F(ScreenTest, NavigationRootPushesThroughItsNavigationController) {
  Ref<VXWindow> window = runApplication();
  auto root = VXViewController::screenWithVXView(newRootView());
  addActionsAndRequest(root);
  auto navigation = VXNavigationController::navigationControllerWithRootViewController(root);
  auto navigationController = navigation->navigationViewController();
  // The navigation bar is made opaque.
  EXPECT_FALSE(navigationController->navigationBar()->isTranslucent());
  EXPECT_EQ(objc::send<id>(navigation, "viewController"), navigationController);
  // Calling through the base class reference must also answer the navigation controller, not a
  // screen controller.
  EXPECT_EQ(static_cast<const VXViewController&>(*navigation).viewController(), navigationController);
  EXPECT_EQ(navigation->rootVXView()->view(), navigationController->view());
  // The root view wraps the navigation controller's view and is not registered in the indexer.
  EXPECT_EQ(navigation->objectUniqueIdIndexer()->actualObject(navigation->rootVXView()->uniqueId()), nullptr);

  window->setRootViewController(navigation);
  EXPECT_EQ(window->window()->rootViewController(), navigationController);
  // The wrapped root screen's request and actions fire as it would alone; no recording functions
  // were added to it.
  EXPECT_EQ(events, (std::vector<std::string>{"request R1", "action viewLoaded", "action viewAppeared"}));

  events.clear();
  WeakRef<VXViewController> pushed;
  {
    auto next = VXViewController::screenWithVXView(newRootView());
    next->addViewEventAction(SCRAction::make("next appeared"), VXViewController::ViewEvent::viewAppeared);
    pushed = next;
    // The local reference ends with this block, so only the navigation stack can keep the pushed
    // screen alive.
    navigationController->pushViewController(next->viewController(), false);
  }
  // Pushing makes the root screen disappear before the new one appears.
  EXPECT_EQ(events, (std::vector<std::string>{"action viewDisappeared", "action next appeared"}));
  ASSERT_FALSE(pushed.expired());  // kept by the navigation stack
  EXPECT_EQ(navigationController->topViewController()->modelObject(), pushed.lock());
  // Popping without animation releases the last owner of the pushed screen.
  navigationController->popViewControllerAnimated(false);
  EXPECT_TRUE(pushed.expired());

  EXPECT_EQ(brokenInvariantMessage([] { std::make_shared<VXNavigationController>()->init(); }),
            "init() has not been implemented");
}

// ---------------------------------------------------------------------------
// Freeing screens

TEST_F(ScreenTest, ScreensAreFreedWhenNoLongerShown) {
  Ref<VXWindow> window = runApplication();
  // A screen that nothing shows is freed as soon as the expression ends.
  WeakRef<VXViewController> unshown = VXViewController::screenWithJSONDictionary(fixture("screen.json"));
  EXPECT_TRUE(unshown.expired());

  WeakRef<VXViewController> first;
  {
    auto screen = VXViewController::screenWithVXView(newRootView());
    first = screen;
    window->setRootViewController(screen);
  }
  auto second = VXViewController::screenWithVXView(newRootView());
  // Replacing the root releases the first screen, which had no other owner.
  window->setRootViewController(second);
  EXPECT_TRUE(first.expired());

  WeakRef<VXViewController> presented;
  {
    auto screen = VXViewController::screenWithVXView(newRootView());
    screen->addViewEventAction(SCRAction::make("presented gone"), VXViewController::ViewEvent::viewDisappeared);
    presented = screen;
    // Presenting keeps the screen alive after its local reference ends.
    second->viewController()->presentViewController(screen->viewController(), false, nullptr);
  }
  ASSERT_FALSE(presented.expired());  // shown: the lifecycle still reaches it
  // The dismissal is animated, so its disappearance and release happen only when the run loop
  // turns.
  second->viewController()->dismissViewControllerAnimated(true, nullptr);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(events, std::vector<std::string>{"action presented gone"});
  EXPECT_TRUE(presented.expired());
}

TEST_F(ScreenTest, AScreenNoLongerShownKeepsItsControllerWhileInUse) {
  // The window drops a navigation screen whose root screen is still in use
  // (as by the tap that replaced it): that screen keeps its controller, now
  // in no navigation controller, and both are freed once it is released.
  Ref<VXWindow> window = runApplication();
  // Kept in a local so the screen stays in use after the window drops the navigation screen.
  auto screen = VXViewController::screenWithVXView(newRootView());
  window->setRootViewController(VXNavigationController::navigationControllerWithRootViewController(screen));
  WeakRef<NSObject> controller = screen->viewController()->self();
  window->setRootViewController(VXViewController::screenWithVXView(newRootView()));

  ASSERT_FALSE(controller.expired());
  EXPECT_EQ(screen->viewController(), controller.lock());
  EXPECT_EQ(screen->viewController()->modelObject(), screen);
  EXPECT_EQ(screen->viewController()->navigationController(), nullptr);
  WeakRef<VXViewController> released = screen;
  // Dropping the last reference frees the screen and, with it, its controller.
  screen = nullptr;
  EXPECT_TRUE(released.expired());
  EXPECT_TRUE(controller.expired());
}

TEST_F(ScreenTest, AScreenHearsTheEndOfItsDisappearanceAfterTheWindowDroppedIt) {
  // The root screen presents another, animated and full screen, and the
  // window drops it before the presentation ends: UIKit ends its
  // disappearance on the next turn, and it hears of it, then is freed.
  Ref<VXWindow> window = runApplication();
  WeakRef<VXViewController> dropped;
  {
    auto screen = VXViewController::screenWithVXView(newRootView());
    screen->addViewEventAction(SCRAction::make("dropped gone"), VXViewController::ViewEvent::viewDisappeared);
    dropped = screen;
    window->setRootViewController(screen);
    auto presented = VXViewController::screenWithVXView(newRootView());
    presented->viewController()->setModalPresentationStyle(UIModalPresentationFullScreen);
    // Animated, so the presentation is still under way when the root is replaced on the next line.
    screen->viewController()->presentViewController(presented->viewController(), true, nullptr);
    window->setRootViewController(VXViewController::screenWithVXView(newRootView()));
  }
  // Cleared here so only what happens during the run loop turn is checked.
  events.clear();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(events, std::vector<std::string>{"action dropped gone"});
  EXPECT_TRUE(dropped.expired());
}

}  // namespace

}  // namespace ScreenTests
