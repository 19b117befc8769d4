// The runtime interface of the screens: VXViewController with its fields and
// screen event actions, its host controller, the window model, the
// navigation screen and the screens' data requests.
#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "Helpers/ClassObjects/RuntimeLists.h"
#include "Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "Models/EventAction/EventAction.h"
#include "Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/VXVariable/VXVariable.h"
#include "Models/VXViewController/UIFunctionsObserverViewController.h"
#include "Models/VXViewController/VXNavigationController.h"
#include "Models/VXViewController/VXViewController.h"
#include "Models/VXViewController/VXWindow.h"
#include "Models/VXViews/VXView/VXView.h"
#include "Runtime/Errors.h"
#include "Runtime/ObjCRuntime.h"

namespace {

// Writes one entry per map key, including empty lists, in the map's sorted key order:
// "viewAppeared", "viewDisappeared", "viewLoaded".
Ref<NSDictionary> eventActionsDictionary(const VXViewController::ViewEventActionsDict& dict) {
  std::vector<NSDictionary::Entry> entries;
  for (const auto& [event, actions] : dict) entries.push_back({NSString::stringWithUTF8String(event), objectArray(actions)});
  return std::make_shared<NSDictionary>(std::move(entries));
}

// A null dictionary gives an empty map with no event keys, which the editing methods then find
// fatal. Any text key is accepted, including one that is not an event name.
VXViewController::ViewEventActionsDict eventActionsDict(const Ref<NSDictionary>& dictionary) {
  VXViewController::ViewEventActionsDict dict;
  if (!dictionary) return dict;
  for (const NSDictionary::Entry& entry : *dictionary) {
    auto event = cast<NSString>(entry.key);
    // A key that is not text throws the runtime's invalid-argument exception.
    if (!event) throw NSException(NSException::InvalidArgument, "set_viewEventActionsDict: takes text keys");
    dict[event->UTF8String()] = elementsOf<EventAction>(cast<NSArray>(entry.value), "set_viewEventActionsDict:");
  }
  return dict;
}

void registerScreen() {
  using S = VXViewController;
  ObjCClass* c = S::staticClass();
  // The class adopts HasRootVXViewProtocol, WKUIDelegate and AvailableMethodsProtocol before its
  // methods are added.
  c->addProtocol(objc::protocol(HasRootVXViewProtocol::protocolName));
  c->addProtocol(objc::protocol("WKUIDelegate"));
  AvailableMethodsProtocol::adopt(c, [](ObjCClass* asked) { return S::availableMethods(asked); });
  // Each entry forwards to the C++ member with the same name.
  c->addInstanceMethod("init", +[](S* self) { return self->init(); });
  c->addInstanceMethod("initWithVXView:", +[](S* self, Ref<VXView> view) { return self->initWithVXView(view); });
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](S* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  c->addInstanceMethod("JSONDictionary", +[](S* self) -> Ref<NSDictionary> { return self->jsonDictionary(); });
  c->addInstanceMethod("setVariable:", +[](S* self, Ref<VXVariable> variable) { self->setVariable(variable); });
  c->addInstanceMethod("save", +[](S* self) { self->save(); });
  c->addInstanceMethod("viewController", +[](S* self) { return self->viewController(); });
  c->addProperty(
      "_viewController", +[](S* self) { return self->storedViewController(); },
      +[](S* self, Ref<UIViewController> controller) { self->setStoredViewController(controller); });
  // "rootVXView" goes through the wiring setter, while "_rootVXView" below only stores the view.
  c->addProperty(
      "rootVXView", +[](S* self) { return self->rootVXView(); },
      +[](S* self, Ref<VXView> view) { self->setRootVXView(view); });
  c->addProperty(
      "_rootVXView", +[](S* self) { return self->storedRootVXView(); },
      +[](S* self, Ref<VXView> view) { self->setStoredRootVXView(view); });
  c->addProperty(
      "dataBinderHelper", +[](S* self) { return self->dataBinderHelper(); },
      +[](S* self, Ref<VXModelDataBinderHelper> binder) { self->setDataBinderHelper(binder); });
  c->addProperty(
      "handleDataRequestHelpersArray",
      +[](S* self) { return self->handleDataRequestHelpersArray() ? objectArray(*self->handleDataRequestHelpersArray()) : nullptr; },
      +[](S* self, Ref<NSArray> list) {
        // Setting null clears the list, and the request starters then treat the screen as broken.
        self->setHandleDataRequestHelpersArray(
            list ? std::optional(elementsOf<HandleDataRequestHelper>(list, "setHandleDataRequestHelpersArray:"))
                 : std::nullopt);
      });
  // Setting replaces the whole map, so keys left out lose their lists.
  c->addProperty(
      "_viewEventActionsDict", +[](S* self) { return eventActionsDictionary(self->viewEventActionsDict()); },
      +[](S* self, Ref<NSDictionary> dict) { self->setViewEventActionsDict(eventActionsDict(dict)); });
  c->addInstanceMethod("emptyInitViewEventActionsDict", &S::emptyInitViewEventActionsDict);
  c->addInstanceMethod("initViewEventActionsWithJSONDictionary:", &S::initViewEventActionsWithJSONDictionary);
  c->addInstanceMethod("jsonDictionaryForViewEventActions",
                       +[](S* self) -> Ref<NSDictionary> { return self->jsonDictionaryForViewEventActions(); });
  // The name arrives as a std::string owned by the call, which keeps the string_view passed on
  // valid.
  c->addInstanceMethod("invokeViewEventActionsForFunctionName:",
                       +[](S* self, std::string name) { self->invokeViewEventActionsForFunctionName(name); });
  c->addInstanceMethod("updateRootVXViewFromUndoWithNewRootVXView:",
                       +[](S* self, Ref<VXView> view) { self->updateRootVXViewFromUndo(view); });
  c->addInstanceMethod("startRequestOfHandleDataRequestHelperWithUniqueId:", +[](S* self, std::string uniqueId) {
    self->startRequestOfHandleDataRequestHelperWithUniqueId(uniqueId);
  });
  // Called for its side effect: the protocol lookup happens once here, at registration.
  S::needLoadedUIViewControllerReferenceProtocol();
  S::registerDescribedMethods(c);
  // Registered only after every protocol, method and property has been added.
  objc::registerClass(c);
}

}  // namespace

void UIFunctionsObserverViewController::registerRuntimeInterface() {
  using H = UIFunctionsObserverViewController;
  ObjCClass* c = staticClass();
  c->addProtocol(objc::protocol("UIGestureRecognizerDelegate"));
  c->addInstanceMethod("initWithListenerVXViewController:", +[](H* self, Ref<VXViewController> listener) {
    return self->initWithListenerVXViewController(listener);
  });
  // Creating this controller from an archive always stops the program.
  c->addInstanceMethod("initWithCoder:", +[](H*, id) -> id { fatalError("init(coder:) has not been implemented"); });
  c->addInstanceMethod("listenerVxViewController", &H::listenerVxViewController);
  c->addInstanceMethod("_listenerVxViewController", &H::storedListenerVxViewController);
  objc::registerClass(c);
}

void registerVXViewControllerClasses() {
  // The static local makes the registration run once, however often this function is called; the
  // screen class is registered first.
  static const bool done = [] {
    registerScreen();
    UIFunctionsObserverViewController::registerRuntimeInterface();
    VXWindow::registerRuntimeInterface();
    VXNavigationController::registerRuntimeInterface();
    HandleDataRequestHelper::registerRuntimeInterface();
    return true;
  }();
  (void)done;
}
