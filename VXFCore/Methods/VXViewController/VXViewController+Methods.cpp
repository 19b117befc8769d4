// The runtime face of screens: their methods and properties, the described
// methods with the screen operations their entries call, and the functions
// a screen recommends.
#include <utility>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UITabBarController.h"
#include "VXFCore/Helpers/ClassObjects/RuntimeLists.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/RecommendedVXModelFunctionsProtocol.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViewController/VXWindow.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "logging/Log.h"

namespace {

using A = VXMethodArgument;
using S = VXViewController;

/// The "completion" block of the presenting and dismissing entries: no
/// arguments, no result, may be nil.
Ref<A> completion() {
  // Built anew on each call, so each entry that uses it gets its own argument description.
  return VXBlockMethodArgument::blockMethodArgument(
      VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "completion"), true, "completion");
}

// "_viewEventActionsDict": event raw value to an NSArray of its actions.
Ref<NSDictionary> eventActionsDictionary(const S::ViewEventActionsDict& dict) {
  std::vector<NSDictionary::Entry> entries;
  for (const auto& [event, actions] : dict)
    entries.push_back({NSString::stringWithUTF8String(event), objectArray(actions)});
  return std::make_shared<NSDictionary>(std::move(entries));
}

S::ViewEventActionsDict eventActionsDict(const Ref<NSDictionary>& dictionary) {
  S::ViewEventActionsDict dict;
  // None reads as an empty dictionary, so setting nil clears the actions of every event.
  if (!dictionary) return dict;
  for (const NSDictionary::Entry& entry : *dictionary) {
    auto event = cast<NSString>(entry.key);
    // A non-text key throws before setViewEventActionsDict runs, so the screen keeps its old
    // actions.
    if (!event) throw NSException(NSException::InvalidArgument, "set_viewEventActionsDict: takes text keys");
    // elementsOf reads the value as a list of EventAction, and is given the selector name to use
    // in its errors.
    dict[event->UTF8String()] = elementsOf<EventAction>(cast<NSArray>(entry.value), "set_viewEventActionsDict:");
  }
  return dict;
}

}  // namespace

void VXViewController::declareRuntimeFace(VXClassDeclaration<VXViewController>& d) {
  // The builders are kept off the runtime, so entries here are reached through "availableMethods"
  // only.
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  d.adopts(HasRootVXViewProtocol::protocolName);
  d.method("init", &S::init);
  d.method("initWithVXView:", &S::initWithVXView);
  d.method("initWithJSONDictionary:", &S::initWithJSONDictionary);
  d.method("JSONDictionary", &S::jsonDictionary);
  d.method("setVariable:", &S::setVariable);
  d.method("save", &S::save);
  d.method("viewController", &S::viewController);
  d.property("_viewController", &S::storedViewController, &S::setStoredViewController);
  d.property("rootVXView", &S::rootVXView, &S::setRootVXView);
  d.property("_rootVXView", &S::storedRootVXView, &S::setStoredRootVXView);
  d.property("dataBinderHelper", &S::dataBinderHelper, &S::setDataBinderHelper);
  d.property("handleDataRequestHelpersArray", &S::handleDataRequestHelpersArray, &S::setHandleDataRequestHelpersArray);
  // A dictionary of lists crosses as an NSDictionary of NSArrays.
  d.property(
      "_viewEventActionsDict", +[](S* self) { return eventActionsDictionary(self->viewEventActionsDict()); },
      +[](S* self, Ref<NSDictionary> dict) { self->setViewEventActionsDict(eventActionsDict(dict)); });
  d.method("emptyInitViewEventActionsDict", &S::emptyInitViewEventActionsDict);
  d.method("initViewEventActionsWithJSONDictionary:", &S::initViewEventActionsWithJSONDictionary);
  d.method("jsonDictionaryForViewEventActions", &S::jsonDictionaryForViewEventActions);
  d.method("invokeViewEventActionsForFunctionName:", &S::invokeViewEventActionsForFunctionName);
  // The runtime selector is named differently from the C++ member updateRootVXViewFromUndo.
  d.method("updateRootVXViewFromUndoWithNewRootVXView:", &S::updateRootVXViewFromUndo);
  // Made here so that other libraries find it by name.
  needLoadedUIViewControllerReferenceProtocol();

  // The described methods, in list order.
  constexpr const char* kViewController = "viewController";
  // The dotted key paths from the screen that the on() calls below name for entries aimed at the
  // controller, its navigation controller or that controller's bar.
  constexpr const char* kNavigationController = "viewController.navigationController";
  constexpr const char* kNavigationBar = "viewController.navigationController.navigationBar";
  // The class method is registered first, then described separately under its own entry name and
  // display name.
  d.classMethod("getTopVisibleVXViewController", &S::getTopVisibleVXViewController);
  d.described("method_getTopVisibleVXViewController", "getTopVisibleVXViewController", {},
              A::notNullClass(VXViewController::staticClass(), "Top Visible Screen"))
      .displayed("Get Top Visible Screen");
  // method and described are chained, so the described entry answers with the operation registered
  // in the same statement.
  d.method("presentWithViewController:", &S::presentWithViewController)
      .described("method_presentViewController", {A::notNullClassMethodArgument(UIViewController::staticClass())});
  d.described("method_setNavigationBarTitle", "setTitle:", {A::notNullNSStringClass()}).on(kViewController);
  // Two bool arguments, in selector order: hidden, then animated.
  d.described("method_setNavigationBarHidden", "setNavigationBarHidden:animated:", {A::notNullBool(), A::notNullBool()})
      .on(kNavigationController);
  d.method("hideNavigationBar", &S::hideNavigationBar)
      .described("method_hideNavigationBar")
      .displayed("Hide Navigation Bar");
  d.described("method_getHidesBarsOnTap", "hidesBarsOnTap", {}, A::notNullBool()).on(kNavigationController);
  d.described("method_setHidesBarsOnTap", "setHidesBarsOnTap:", {A::notNullBool()}).on(kNavigationController);
  d.described("method_getHidesBarsOnSwipe", "hidesBarsOnSwipe", {}, A::notNullBool()).on(kNavigationController);
  d.described("method_setHidesBarsOnSwipe", "setHidesBarsOnSwipe:", {A::notNullBool()}).on(kNavigationController);
  d.described("method_getHidesBarsWhenVerticallyCompact", "hidesBarsWhenVerticallyCompact", {}, A::notNullBool())
      .on(kNavigationController);
  d.described("method_setHidesBarsWhenVerticallyCompact", "setHidesBarsWhenVerticallyCompact:", {A::notNullBool()})
      .on(kNavigationController);
  d.described("method_getHidesBarsWhenKeyboardAppears", "hidesBarsWhenKeyboardAppears", {}, A::notNullBool())
      .on(kNavigationController);
  d.described("method_setHidesBarsWhenKeyboardAppears", "setHidesBarsWhenKeyboardAppears:", {A::notNullBool()})
      .on(kNavigationController);
  d.method("setBarStyleToDefault", &S::setBarStyleToDefault).described("method_setNavigationBarStyleToDefault");
  d.method("setBarStyleToBlack", &S::setBarStyleToBlack).described("method_setNavigationBarStyleToBlack");
  d.described("method_getIsNavigationBarHidden", "isNavigationBarHidden", {}, A::notNullBool())
      .on(kNavigationController);
  d.described("method_setIsNavigationBarHidden", "setNavigationBarHidden:", {A::notNullBool()})
      .on(kNavigationController);
  // The bar tint setter takes a nullable colour, while the tint colour setter below requires one.
  d.described("method_setNavigationBarBarTintColor",
              "setBarTintColor:", {A::nullableClassMethodArgument(UIColor::staticClass())})
      .on(kNavigationBar);
  d.described("method_getNavigationBarTintColor", "tintColor", {},
              A::nullableClassMethodArgument(UIColor::staticClass()))
      .on(kNavigationBar);
  d.described("method_setNavigationBarTintColor",
              "setTintColor:", {A::notNullClassMethodArgument(UIColor::staticClass())})
      .on(kNavigationBar);
  d.described("method_getIsTranslucent", "isTranslucent", {}, A::notNullBool()).on(kNavigationBar);
  d.described("method_setIsTranslucent", "setTranslucent:", {A::notNullBool()}).on(kNavigationBar);
  // Three arguments in selector order: the controller, the animated flag and the optional
  // completion block.
  d.described("method_presentViewControllerAnimatedWithCompletion", "presentViewController:animated:completion:",
              {A::notNullClass(UIViewController::staticClass(), "viewController"), A::notNullBool(), completion()})
      .on(kViewController);
  d.method("dismiss", &S::dismiss).described("method_dismissViewController");
  d.described("method_dismissViewControllerAnimatedWithCompletion",
              "dismissViewControllerAnimated:completion:", {A::notNullBool(), completion()})
      .on(kViewController);
  d.described("method_navigationControllerPopViewControllerAnimated", "popViewControllerAnimated:", {A::notNullBool()})
      .on(kNavigationController);
  d.method("presentWithVxviewController:", &S::presentWithVxviewController)
      .described("method_presentVXViewController", {A::notNullClassMethodArgument(VXViewController::staticClass())});
  d.method("startRequestOfHandleDataRequestHelperWithUniqueId:", &S::startRequestOfHandleDataRequestHelperWithUniqueId)
      .described("method_startRequestOfHandleDataRequestHelperWithUniqueId", {A::notNullNSStringClass()});
  // Answered by their builders, but not listed: no app description reaches them.
  d.method("getBarStyle", &S::getBarStyle).described("method_getBarStyle", {}, A::nullableNSNumberClass()).unlisted();
  d.method("setBarStyle:", &S::setBarStyle).described("method_setBarStyle", {A::notNullNSNumberClass()}).unlisted();
  d.described("method_getNavigationBarBarTintColor", "barTintColor", {},
              A::nullableClassMethodArgument(UIColor::staticClass()))
      .on(kNavigationBar)
      .unlisted();
}

// Screen operations -------------------------------------------------------------

namespace {

/// The bar of the navigation controller holding the screen's controller, or none.
Ref<UINavigationBar> navigationBarOf(const S& screen) {
  Ref<UINavigationController> navigationController = screen.viewController()->navigationController();
  // A screen outside any navigation controller has no bar, and callers then log instead of
  // styling.
  return navigationController ? navigationController->navigationBar() : nullptr;
}

void styleNavigationBar(const S& screen, NSInteger style) {
  // A missing bar is only logged at info level, not treated as an error.
  if (Ref<UINavigationBar> bar = navigationBarOf(screen)) bar->setBarStyle(style);
  else VXFLog::log()->info("The screen " + screen.uniqueId() + " has no navigation bar to style");
}

/// The screen a controller shows: its own for a screen host, else that of
/// the navigation stack's top or the selected tab; none for anything else.
Ref<VXViewController> hostedScreen(const Ref<UIViewController>& controller) {
  // A screen host answers with its stored screen. Containers recurse into their top or selected
  // child, so nested containers such as tabs of navigation stacks reach the innermost host.
  if (auto host = cast<UIFunctionsObserverViewController>(controller)) return host->storedListenerVxViewController();
  if (auto navigationController = cast<UINavigationController>(controller))
    return navigationController->topViewController() ? hostedScreen(navigationController->topViewController())
                                                     : nullptr;
  if (auto tabBarController = cast<UITabBarController>(controller))
    return tabBarController->selectedViewController() ? hostedScreen(tabBarController->selectedViewController())
                                                      : nullptr;
  return nullptr;
}

}  // namespace

void VXViewController::presentWithViewController(const Ref<UIViewController>& controller) {
  // The place object lives until the function returns, so it spans the native present call and the
  // load and appearance that call sets off.
  const FailureInjection::NativePlace place("a screen presenting a controller: its load and appearance");
  // Presentation is always animated, with no completion.
  viewController()->presentViewController(unwrap(controller), true, nullptr);
}

void VXViewController::presentWithVxviewController(const Ref<VXViewController>& screen) {
  const FailureInjection::NativePlace place("a screen presenting a screen: its load and appearance");
  // The screen's UIKit controller, not the screen itself, is what gets presented.
  viewController()->presentViewController(unwrap(screen)->viewController(), true, nullptr);
}

void VXViewController::dismiss() {
  const FailureInjection::NativePlace place("a screen dismissed: the screens' disappearance and appearance");
  viewController()->dismissViewControllerAnimated(true, nullptr);
}

void VXViewController::hideNavigationBar() {
  // Without a navigation controller nothing happens and nothing is logged, unlike the bar style
  // operations.
  if (Ref<UINavigationController> navigationController = viewController()->navigationController())
    navigationController->setNavigationBarHidden(true);
}

std::optional<NSInteger> VXViewController::getBarStyle() const {
  if (Ref<UINavigationBar> bar = navigationBarOf(*this)) return bar->barStyle();
  VXFLog::log()->info("The screen " + uniqueId() + " has no navigation bar to read its style");
  // None when there is no bar, which is why the described getter returns a nullable number.
  return std::nullopt;
}

void VXViewController::setBarStyle(const Ref<NSNumber>& style) {
  // The number's integerValue is passed straight to the bar as its style.
  styleNavigationBar(*this, unwrap(style)->integerValue());
}
void VXViewController::setBarStyleToDefault() { styleNavigationBar(*this, UIBarStyleDefault); }
void VXViewController::setBarStyleToBlack() { styleNavigationBar(*this, UIBarStyleBlack); }

Ref<VXViewController> VXViewController::getTopVisibleVXViewController() {
  Ref<VXApplication> application = unwrap(VXApplication::current());
  Ref<VXAppDelegate> delegate = unwrap(application->sharedAppDelegate());
  Ref<VXWindow> window = unwrap(cast<VXWindow>(delegate->window()));
  // The walk down starts at the controller of the window's root.
  Ref<UIViewController> controller = unwrap(window->rootViewController())->viewController();
  // The screen under a controller that hosts none (a share sheet, an image
  // picker): the deepest screen met on the way down.
  Ref<VXViewController> deepest;
  while (true) {
    // Each controller met is checked for a hosted screen. The last one found is kept, so deepest
    // ends as the screen nearest the top.
    if (Ref<VXViewController> screen = hostedScreen(controller)) deepest = std::move(screen);
    if (auto navigationController = cast<UINavigationController>(controller)) {
      Ref<UIViewController> visible = navigationController->visibleViewController();
      // A visible controller that is not an alert is followed. A visible alert sends the walk to
      // the stack's top controller instead, so an alert never becomes the result.
      if (visible && !cast<UIAlertController>(visible)) {
        controller = visible;
        continue;
      }
      if (visible) {
        controller = unwrap(navigationController->topViewController());
        continue;
      }
    }
    // A tab bar with a selection moves the walk to the selected tab.
    if (auto tabBarController = cast<UITabBarController>(controller))
      if (Ref<UIViewController> selected = tabBarController->selectedViewController()) {
        controller = selected;
        continue;
      }
    Ref<UIViewController> presented = controller->presentedViewController();
    // A presented controller that is not an alert is followed. An alert, or nothing presented,
    // ends the walk here.
    if (presented && !cast<UIAlertController>(presented)) {
      controller = presented;
      continue;
    }
    break;
  }
  // If the walk ends on a screen host, its listenerVxViewController is returned. Otherwise the
  // deepest screen met is used, for example the one under a share sheet.
  if (auto host = cast<UIFunctionsObserverViewController>(controller)) return host->listenerVxViewController();
  // If no screen was met anywhere on the way down, the process stops.
  if (!deepest) fatalError("Should not reach this");
  return deepest;
}

Ref<VXProtocol> RecommendedVXModelFunctionsProtocol::viewControllerRecommendedFunctionsProtocol() {
  // Each pair is a function name and whether it takes an animated flag. The appear and disappear
  // functions take one; the load and layout functions take none.
  static constexpr std::pair<const char*, bool> functions[] = {
      {"viewDidLoad", false},           {"viewWillAppear", true},   {"viewDidAppear", true},
      {"viewWillDisappear", true},      {"viewDidDisappear", true}, {"viewWillLayoutSubviews", false},
      {"viewDidLayoutSubviews", false},
  };
  // A new protocol is built on every call, so callers never share one instance.
  Ref<VXProtocol> protocol = VXProtocol::emptyProtocol();
  protocol->setDisplayName("Recommended functions");
  for (const auto& [name, takesAnimated] : functions) {
    VXFunctionInterface::Arguments arguments;
    // The flag is a non-null bool argument named animated.
    if (takesAnimated) arguments.push_back(A::notNullBool("animated"));
    protocol->setFunctionInterface(
        VXFunctionInterface::interfaceWithClass(VXViewController::staticClass(), name, std::move(arguments)), false);
  }
  return protocol;
}
