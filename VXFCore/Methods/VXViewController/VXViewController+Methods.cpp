// The described methods of screens, the screen operations their entries
// call and the functions a screen recommends.
#include <utility>

#include "Foundation/NSNumber.h"
#include "Helpers/Unwrap/Unwrap.h"
#include "Log.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Invocations/VXBlockMethodArgument.h"
#include "Models/Invocations/VXFunctionInterface.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXApplication/VXAppDelegate.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXProtocol/VXProtocol.h"
#include "Models/VXViewController/RecommendedVXModelFunctionsProtocol.h"
#include "Models/VXViewController/UIFunctionsObserverViewController.h"
#include "Models/VXViewController/VXViewController.h"
#include "Models/VXViewController/VXWindow.h"
#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIAlertController.h"
#include "UIKit/UIColor.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITabBarController.h"

namespace {

using A = VXMethodArgument;
using S = VXViewController;

constexpr const char* kViewController = "viewController";
constexpr const char* kNavigationController = "viewController.navigationController";
constexpr const char* kNavigationBar = "viewController.navigationController.navigationBar";

Ref<VXMethod> on(ObjCClass* cls, const char* target, const char* selector, VXMethod::Arguments arguments = {},
                 Ref<A> result = nullptr) {
  return VXMethod::methodWithObjectClass(cls, target, selector, std::move(arguments), std::move(result));
}

Ref<VXMethod> onSelf(ObjCClass* cls, const char* selector, VXMethod::Arguments arguments = {}, Ref<A> result = nullptr) {
  return VXMethod::methodWithObjectClass(cls, std::nullopt, selector, std::move(arguments), std::move(result));
}

/// The "completion" block of the presenting and dismissing entries: no
/// arguments, no result, may be nil.
Ref<A> completion() {
  return VXBlockMethodArgument::blockMethodArgument(VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "completion"),
                                                    true, "completion");
}

// Builders ------------------------------------------------------------------

Ref<VXMethod> method_getTopVisibleVXViewController(ObjCClass* cls) {
  return onSelf(cls, "getTopVisibleVXViewController", {}, A::notNullClass(VXViewController::staticClass(), "Top Visible Screen"))
      ->withCustomDisplaySelector("Get Top Visible Screen");
}
Ref<VXMethod> method_presentViewController(ObjCClass* cls) {
  return onSelf(cls, "presentWithViewController:", {A::notNullClassMethodArgument(UIViewController::staticClass())});
}
Ref<VXMethod> method_setNavigationBarTitle(ObjCClass* cls) {
  return on(cls, kViewController, "setTitle:", {A::notNullNSStringClass()});
}
Ref<VXMethod> method_setNavigationBarHidden(ObjCClass* cls) {
  return on(cls, kNavigationController, "setNavigationBarHidden:animated:", {A::notNullBool(), A::notNullBool()});
}
Ref<VXMethod> method_hideNavigationBar(ObjCClass* cls) {
  return onSelf(cls, "hideNavigationBar")->withCustomDisplaySelector("Hide Navigation Bar");
}
Ref<VXMethod> method_getHidesBarsOnTap(ObjCClass* cls) {
  return on(cls, kNavigationController, "hidesBarsOnTap", {}, A::notNullBool());
}
Ref<VXMethod> method_setHidesBarsOnTap(ObjCClass* cls) {
  return on(cls, kNavigationController, "setHidesBarsOnTap:", {A::notNullBool()});
}
Ref<VXMethod> method_getHidesBarsOnSwipe(ObjCClass* cls) {
  return on(cls, kNavigationController, "hidesBarsOnSwipe", {}, A::notNullBool());
}
Ref<VXMethod> method_setHidesBarsOnSwipe(ObjCClass* cls) {
  return on(cls, kNavigationController, "setHidesBarsOnSwipe:", {A::notNullBool()});
}
Ref<VXMethod> method_getHidesBarsWhenVerticallyCompact(ObjCClass* cls) {
  return on(cls, kNavigationController, "hidesBarsWhenVerticallyCompact", {}, A::notNullBool());
}
Ref<VXMethod> method_setHidesBarsWhenVerticallyCompact(ObjCClass* cls) {
  return on(cls, kNavigationController, "setHidesBarsWhenVerticallyCompact:", {A::notNullBool()});
}
Ref<VXMethod> method_getHidesBarsWhenKeyboardAppears(ObjCClass* cls) {
  return on(cls, kNavigationController, "hidesBarsWhenKeyboardAppears", {}, A::notNullBool());
}
Ref<VXMethod> method_setHidesBarsWhenKeyboardAppears(ObjCClass* cls) {
  return on(cls, kNavigationController, "setHidesBarsWhenKeyboardAppears:", {A::notNullBool()});
}
Ref<VXMethod> method_setNavigationBarStyleToDefault(ObjCClass* cls) { return onSelf(cls, "setBarStyleToDefault"); }
Ref<VXMethod> method_setNavigationBarStyleToBlack(ObjCClass* cls) { return onSelf(cls, "setBarStyleToBlack"); }
Ref<VXMethod> method_getIsNavigationBarHidden(ObjCClass* cls) {
  return on(cls, kNavigationController, "isNavigationBarHidden", {}, A::notNullBool());
}
Ref<VXMethod> method_setIsNavigationBarHidden(ObjCClass* cls) {
  return on(cls, kNavigationController, "setNavigationBarHidden:", {A::notNullBool()});
}
Ref<VXMethod> method_setNavigationBarBarTintColor(ObjCClass* cls) {
  return on(cls, kNavigationBar, "setBarTintColor:", {A::nullableClassMethodArgument(UIColor::staticClass())});
}
Ref<VXMethod> method_getNavigationBarTintColor(ObjCClass* cls) {
  return on(cls, kNavigationBar, "tintColor", {}, A::nullableClassMethodArgument(UIColor::staticClass()));
}
Ref<VXMethod> method_setNavigationBarTintColor(ObjCClass* cls) {
  return on(cls, kNavigationBar, "setTintColor:", {A::notNullClassMethodArgument(UIColor::staticClass())});
}
Ref<VXMethod> method_getIsTranslucent(ObjCClass* cls) {
  return on(cls, kNavigationBar, "isTranslucent", {}, A::notNullBool());
}
Ref<VXMethod> method_setIsTranslucent(ObjCClass* cls) {
  return on(cls, kNavigationBar, "setTranslucent:", {A::notNullBool()});
}
Ref<VXMethod> method_presentViewControllerAnimatedWithCompletion(ObjCClass* cls) {
  return on(cls, kViewController, "presentViewController:animated:completion:",
            {A::notNullClass(UIViewController::staticClass(), "viewController"), A::notNullBool(), completion()});
}
Ref<VXMethod> method_dismissViewController(ObjCClass* cls) { return onSelf(cls, "dismiss"); }
Ref<VXMethod> method_dismissViewControllerAnimatedWithCompletion(ObjCClass* cls) {
  return on(cls, kViewController, "dismissViewControllerAnimated:completion:", {A::notNullBool(), completion()});
}
Ref<VXMethod> method_navigationControllerPopViewControllerAnimated(ObjCClass* cls) {
  return on(cls, kNavigationController, "popViewControllerAnimated:", {A::notNullBool()});
}
Ref<VXMethod> method_presentVXViewController(ObjCClass* cls) {
  return onSelf(cls, "presentWithVxviewController:", {A::notNullClassMethodArgument(VXViewController::staticClass())});
}
Ref<VXMethod> method_startRequestOfHandleDataRequestHelperWithUniqueId(ObjCClass* cls) {
  return onSelf(cls, "startRequestOfHandleDataRequestHelperWithUniqueId:", {A::notNullNSStringClass()});
}
// Built on request but not listed, so the app description cannot reach them.
Ref<VXMethod> method_getBarStyle(ObjCClass* cls) { return onSelf(cls, "getBarStyle", {}, A::nullableNSNumberClass()); }
Ref<VXMethod> method_setBarStyle(ObjCClass* cls) { return onSelf(cls, "setBarStyle:", {A::notNullNSNumberClass()}); }
Ref<VXMethod> method_getNavigationBarBarTintColor(ObjCClass* cls) {
  return on(cls, kNavigationBar, "barTintColor", {}, A::nullableClassMethodArgument(UIColor::staticClass()));
}

using Builder = Ref<VXMethod> (*)(ObjCClass*);

/// The listed entries, in list order.
constexpr std::pair<const char*, Builder> kListedBuilders[] = {
    {"method_getTopVisibleVXViewController", &method_getTopVisibleVXViewController},
    {"method_presentViewController", &method_presentViewController},
    {"method_setNavigationBarTitle", &method_setNavigationBarTitle},
    {"method_setNavigationBarHidden", &method_setNavigationBarHidden},
    {"method_hideNavigationBar", &method_hideNavigationBar},
    {"method_getHidesBarsOnTap", &method_getHidesBarsOnTap},
    {"method_setHidesBarsOnTap", &method_setHidesBarsOnTap},
    {"method_getHidesBarsOnSwipe", &method_getHidesBarsOnSwipe},
    {"method_setHidesBarsOnSwipe", &method_setHidesBarsOnSwipe},
    {"method_getHidesBarsWhenVerticallyCompact", &method_getHidesBarsWhenVerticallyCompact},
    {"method_setHidesBarsWhenVerticallyCompact", &method_setHidesBarsWhenVerticallyCompact},
    {"method_getHidesBarsWhenKeyboardAppears", &method_getHidesBarsWhenKeyboardAppears},
    {"method_setHidesBarsWhenKeyboardAppears", &method_setHidesBarsWhenKeyboardAppears},
    {"method_setNavigationBarStyleToDefault", &method_setNavigationBarStyleToDefault},
    {"method_setNavigationBarStyleToBlack", &method_setNavigationBarStyleToBlack},
    {"method_getIsNavigationBarHidden", &method_getIsNavigationBarHidden},
    {"method_setIsNavigationBarHidden", &method_setIsNavigationBarHidden},
    {"method_setNavigationBarBarTintColor", &method_setNavigationBarBarTintColor},
    {"method_getNavigationBarTintColor", &method_getNavigationBarTintColor},
    {"method_setNavigationBarTintColor", &method_setNavigationBarTintColor},
    {"method_getIsTranslucent", &method_getIsTranslucent},
    {"method_setIsTranslucent", &method_setIsTranslucent},
    {"method_presentViewControllerAnimatedWithCompletion", &method_presentViewControllerAnimatedWithCompletion},
    {"method_dismissViewController", &method_dismissViewController},
    {"method_dismissViewControllerAnimatedWithCompletion", &method_dismissViewControllerAnimatedWithCompletion},
    {"method_navigationControllerPopViewControllerAnimated", &method_navigationControllerPopViewControllerAnimated},
    {"method_presentVXViewController", &method_presentVXViewController},
    {"method_startRequestOfHandleDataRequestHelperWithUniqueId", &method_startRequestOfHandleDataRequestHelperWithUniqueId},
};

constexpr std::pair<const char*, Builder> kUnlistedBuilders[] = {
    {"method_getBarStyle", &method_getBarStyle},
    {"method_setBarStyle", &method_setBarStyle},
    {"method_getNavigationBarBarTintColor", &method_getNavigationBarBarTintColor},
};

// Screen operations -------------------------------------------------------------

/// The bar of the navigation controller holding the screen's controller, or none.
Ref<UINavigationBar> navigationBarOf(S& screen) {
  Ref<UINavigationController> navigationController = screen.viewController()->navigationController();
  return navigationController ? navigationController->navigationBar() : nullptr;
}

void setBarStyle(S& screen, NSInteger style) {
  if (Ref<UINavigationBar> bar = navigationBarOf(screen))
    bar->setBarStyle(style);
  else
    VXFLog::log()->info("The screen " + screen.uniqueId() + " has no navigation bar to style");
}

/// The screen a controller shows: its own for a screen host, else that of
/// the navigation stack's top or the selected tab; none for anything else.
Ref<VXViewController> hostedScreen(const Ref<UIViewController>& controller) {
  if (auto host = cast<UIFunctionsObserverViewController>(controller)) return host->storedListenerVxViewController();
  if (auto navigationController = cast<UINavigationController>(controller))
    return navigationController->topViewController() ? hostedScreen(navigationController->topViewController()) : nullptr;
  if (auto tabBarController = cast<UITabBarController>(controller))
    return tabBarController->selectedViewController() ? hostedScreen(tabBarController->selectedViewController()) : nullptr;
  return nullptr;
}

/// The screen on top of the running application's window.
Ref<VXViewController> getTopVisibleVXViewController() {
  Ref<VXApplication> application = unwrap(VXApplication::current());
  Ref<VXAppDelegate> delegate = unwrap(application->sharedAppDelegate());
  Ref<VXWindow> window = unwrap(cast<VXWindow>(delegate->window()));
  Ref<UIViewController> controller = unwrap(window->rootViewController())->viewController();
  // The screen under a controller that hosts none (a share sheet, an image
  // picker): the deepest screen met on the way down.
  Ref<VXViewController> deepest;
  while (true) {
    if (Ref<VXViewController> screen = hostedScreen(controller)) deepest = std::move(screen);
    if (auto navigationController = cast<UINavigationController>(controller)) {
      Ref<UIViewController> visible = navigationController->visibleViewController();
      if (visible && !cast<UIAlertController>(visible)) {
        controller = visible;
        continue;
      }
      if (visible) {
        controller = unwrap(navigationController->topViewController());
        continue;
      }
    }
    if (auto tabBarController = cast<UITabBarController>(controller))
      if (Ref<UIViewController> selected = tabBarController->selectedViewController()) {
        controller = selected;
        continue;
      }
    Ref<UIViewController> presented = controller->presentedViewController();
    if (presented && !cast<UIAlertController>(presented)) {
      controller = presented;
      continue;
    }
    break;
  }
  if (auto host = cast<UIFunctionsObserverViewController>(controller)) return host->listenerVxViewController();
  if (!deepest) fatalError("Should not reach this");
  return deepest;
}

}  // namespace

std::vector<Ref<VXMethod>> VXViewController::availableMethods(ObjCClass* cls) {
  std::vector<Ref<VXMethod>> methods;
  methods.reserve(std::size(kListedBuilders));
  for (const auto& [selector, builder] : kListedBuilders) methods.push_back(builder(cls));
  return methods;
}

void VXViewController::registerDescribedMethods(ObjCClass* cls) {
  for (const auto& [selector, builder] : kListedBuilders) AvailableMethodsProtocol::addMethodBuilder(cls, selector, builder);
  for (const auto& [selector, builder] : kUnlistedBuilders) AvailableMethodsProtocol::addMethodBuilder(cls, selector, builder);
  cls->addClassMethod("getTopVisibleVXViewController", &getTopVisibleVXViewController);
  cls->addInstanceMethod("presentWithViewController:", +[](S* self, Ref<UIViewController> controller) {
    self->viewController()->presentViewController(unwrap(controller), true, nullptr);
  });
  cls->addInstanceMethod("presentWithVxviewController:", +[](S* self, Ref<VXViewController> screen) {
    self->viewController()->presentViewController(unwrap(screen)->viewController(), true, nullptr);
  });
  cls->addInstanceMethod("dismiss", +[](S* self) { self->viewController()->dismissViewControllerAnimated(true, nullptr); });
  cls->addInstanceMethod("hideNavigationBar", +[](S* self) {
    if (Ref<UINavigationController> navigationController = self->viewController()->navigationController())
      navigationController->setNavigationBarHidden(true);
  });
  cls->addInstanceMethod("getBarStyle", +[](S* self) -> Ref<NSNumber> {
    if (Ref<UINavigationBar> bar = navigationBarOf(*self)) return NSNumber::numberWithInteger(bar->barStyle());
    VXFLog::log()->info("The screen " + self->uniqueId() + " has no navigation bar to read its style");
    return nullptr;
  });
  cls->addInstanceMethod("setBarStyle:", +[](S* self, Ref<NSNumber> style) { setBarStyle(*self, unwrap(style)->integerValue()); });
  cls->addInstanceMethod("setBarStyleToDefault", +[](S* self) { setBarStyle(*self, UIBarStyleDefault); });
  cls->addInstanceMethod("setBarStyleToBlack", +[](S* self) { setBarStyle(*self, UIBarStyleBlack); });
}

Ref<VXProtocol> RecommendedVXModelFunctionsProtocol::viewControllerRecommendedFunctionsProtocol() {
  static constexpr std::pair<const char*, bool> functions[] = {
      {"viewDidLoad", false},      {"viewWillAppear", true},          {"viewDidAppear", true},
      {"viewWillDisappear", true}, {"viewDidDisappear", true},        {"viewWillLayoutSubviews", false},
      {"viewDidLayoutSubviews", false},
  };
  Ref<VXProtocol> protocol = VXProtocol::emptyProtocol();
  protocol->setDisplayName("Recommended functions");
  for (const auto& [name, takesAnimated] : functions) {
    VXFunctionInterface::Arguments arguments;
    if (takesAnimated) arguments.push_back(A::notNullBool("animated"));
    protocol->setFunctionInterface(
        VXFunctionInterface::interfaceWithClass(VXViewController::staticClass(), name, std::move(arguments))->jsonDictionary(),
        false);
  }
  return protocol;
}
