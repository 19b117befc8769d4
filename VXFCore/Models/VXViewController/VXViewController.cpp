/*
 * Builds and edits one screen model. The initialisers and factories give a screen a new binder, an
 * empty request list and one empty action list per screen event. setRootVXView puts the tree in
 * the screen's own id indexer and runs each indexed object's after-setup invocations. While the
 * application runs, it also hands the screen, or the screen's new host controller, to the objects
 * whose runtime protocols ask for them. The binder setter binds the variables already present, and
 * setVariable binds later ones. Event actions live in a map keyed by the event's raw value, and
 * the editing methods need the event's list to be there.
 */
#include "VXFCore/Models/VXViewController/VXViewController.h"

#include <algorithm>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXCallDepth.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

// ViewEvent ------------------------------------------------------------------

namespace {
// One row per event: its archive key and the lifecycle call that fires it. The rows follow the
// Case order because rawValue() indexes this table by value_.
struct ViewEventNames {
  VXViewController::ViewEvent event;
  std::string_view rawValue;
  std::string_view lifecycleName;
};
constexpr ViewEventNames viewEventNames[] = {
    {VXViewController::ViewEvent::viewLoaded, "viewLoaded", "viewDidLoad"},
    {VXViewController::ViewEvent::viewAppeared, "viewAppeared", "viewDidAppear"},
    {VXViewController::ViewEvent::viewDisappeared, "viewDisappeared", "viewDidDisappear"},
};
}  // namespace

// Linear search of the three rows by archive key: "viewAppeared" gives viewAppeared, while the
// lifecycle name "viewDidAppear" gives none here.
std::optional<VXViewController::ViewEvent> VXViewController::ViewEvent::initWithRawValue(std::string_view rawValue) {
  for (const auto& names : viewEventNames)
    if (names.rawValue == rawValue) return names.event;
  return std::nullopt;
}

// The same search by lifecycle name: "viewDidLoad" gives viewLoaded, while the archive key
// "viewLoaded" gives none.
std::optional<VXViewController::ViewEvent> VXViewController::ViewEvent::fromLifecycleName(
    std::string_view functionName) {
  for (const auto& names : viewEventNames)
    if (names.lifecycleName == functionName) return names.event;
  return std::nullopt;
}

const std::array<VXViewController::ViewEvent, 3>& VXViewController::ViewEvent::all() {
  static constexpr std::array<ViewEvent, 3> events{viewLoaded, viewAppeared, viewDisappeared};
  return events;
}

// Direct index by Case value, so viewDisappeared (2) reads the third row; this only works while
// the table rows stay in enum order.
std::string_view VXViewController::ViewEvent::rawValue() const { return viewEventNames[value_].rawValue; }

// Initialisers ---------------------------------------------------------------

id VXViewController::init() {
  // The base model is initialised before the binder is made, because setDataBinderHelper walks the
  // model's variables and makes this screen the binder's model.
  VXModel::init();
  setDataBinderHelper(std::make_shared<VXModelDataBinderHelper>());
  // An engaged, empty list rather than none: the request starters treat a missing list as a broken
  // invariant.
  handleDataRequestHelpersArray_.emplace();
  emptyInitViewEventActionsDict();
  return self();
}

id VXViewController::initWithVXView(const Ref<VXView>& rootVXView) {
  VXModel::init();
  // The tree is wired here, before the binder exists and before the event lists are reset.
  setRootVXView(rootVXView);
  setDataBinderHelper(std::make_shared<VXModelDataBinderHelper>());
  handleDataRequestHelpersArray_.emplace();
  emptyInitViewEventActionsDict();
  return self();
}

Ref<VXViewController> VXViewController::screen() {
  // A default-constructed screen is not initialised; the factory runs the matching initialiser on
  // the shared instance and returns it.
  auto screen = std::make_shared<VXViewController>();
  screen->init();
  return screen;
}

Ref<VXViewController> VXViewController::screenWithVXView(const Ref<VXView>& rootVXView) {
  auto screen = std::make_shared<VXViewController>();
  screen->initWithVXView(rootVXView);
  return screen;
}

Ref<VXViewController> VXViewController::screenWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  auto screen = std::make_shared<VXViewController>();
  // The initialiser returns id, so the result is cast back to the screen type.
  return cast<VXViewController>(screen->initWithJSONDictionary(jsonDictionary));
}

// UIKit controller -----------------------------------------------------------

Ref<UIViewController> VXViewController::viewController() const {
  // A controller exists only after setRootVXView has run. The aliasing Ref points at the
  // controller but shares the screen's ownership, so whoever holds it keeps the screen alive.
  if (!viewController_) fatalError("The screen " + uniqueId() + " has no view controller: it has no root view");
  return Ref<UIViewController>(selfRef(), viewController_.get());
}

Ref<UIViewController> VXViewController::storedViewController() const {
  // The same aliasing Ref as viewController(), but none instead of a fatal error.
  return viewController_ ? Ref<UIViewController>(selfRef(), viewController_.get()) : nullptr;
}

void VXViewController::setStoredViewController(const Ref<UIViewController>& viewController) {
  // The old controller is kept only when it is actually replaced. Set A then B: A is kept. Set B
  // again: nothing is added. Set none after A: A is kept.
  if (viewController_ && viewController_ != viewController) replacedViewControllers_.push_back(viewController_);
  viewController_ = viewController;
}

// Root view ------------------------------------------------------------------

Ref<VXView> VXViewController::rootVXView() const {
  if (!rootVXView_) fatalError("The screen " + uniqueId() + " has no root view");
  return rootVXView_;
}

void VXViewController::setRootVXView(const Ref<VXView>& rootVXView) {
  // A null root stops the program before anything is stored or wired.
  if (!rootVXView) fatalError("A screen's root view cannot be none");
  rootVXView_ = rootVXView;
  // A tree that is only shown still takes touches at its root.
  if (!VXView::isCurrentApplicationRunning()) {
    // Both the model and its UIKit view take touches.
    rootVXView->setUserInteractionEnabled(true);
    rootVXView->view()->setUserInteractionEnabled(true);
  }
  // The root is given the screen's own indexer and then re-indexed into it. The loop below walks
  // the objects that this indexing registered.
  Ref<ObjectUniqueIdIndexer> indexer = ownObjectUniqueIdIndexer();
  rootVXView->setObjectUniqueIdIndexer(indexer);
  indexer->reIndexVXView(rootVXView);

  // The protocols are looked up once, on the first wiring, and reused afterwards.
  static ObjCProtocol* const foundationProtocols = objc::protocol("HasExpectedVXFoundationProtocolsProtocol");
  static ObjCProtocol* const firesEventActions = objc::protocol("VXViewThatCanFireEventActions");
  id screen = self();
  std::vector<Ref<VXObject>> needController;
  // Every indexed object runs its after-setup invocations. The three protocol hand-offs below
  // happen only while the application runs.
  for (const Ref<VXObject>& object : indexer->allAvailableIndexedObjects()) {
    object->invokeAfterSetupInvocations();
    if (!VXView::isCurrentApplicationRunning()) continue;
    if (object->conformsToProtocol(foundationProtocols))
      objc::send<void>(object, "setAllFoundationProtocolsTo:", screen);
    if (object->conformsToProtocol(firesEventActions))
      objc::send<void>(object, "addHandlersToFireEventActionsWithParentModel:", screen);
    // These objects are only collected here, because the controller they need is created after the
    // loop.
    if (object->conformsToProtocol(needLoadedUIViewControllerReferenceProtocol())) needController.push_back(object);
  }
  // Constraints are installed after every object is wired and before the host controller is made.
  rootVXView->applyAllConstraints();

  // Each call makes a new host controller. Wiring a second root sends the previous controller to
  // replacedViewControllers_ through setStoredViewController.
  auto controller = UIFunctionsObserverViewController::controllerWithListenerVXViewController(selfRef());
  controller->setModelObject(screen);
  setStoredViewController(controller);
  // The tree's objects get the controller itself: one sharing the screen's
  // ownership would keep the screen alive from inside it.
  for (const Ref<VXObject>& object : needController)
    objc::send<void>(object, "setLoadedUIViewControllerReferenceTo:", Ref<UIViewController>(controller));
}

void VXViewController::updateRootVXViewFromUndo(const Ref<VXView>& newRootVXView) {
  HasRootVXViewProtocol::updateRootVXViewFromUndo(*this, newRootVXView, "_rootVXView");
}

ObjCProtocol* VXViewController::needLoadedUIViewControllerReferenceProtocol() {
  static ObjCProtocol* const protocol = objc::protocol("NeedLoadedUIViewControllerReferenceProtocol");
  return protocol;
}

// Binder and data requests ---------------------------------------------------

Ref<VXModelDataBinderHelper> VXViewController::dataBinderHelper() const {
  // A fatal error when the binder is missing, for example after setDataBinderHelper(nullptr).
  if (!dataBinderHelper_) fatalError("The screen " + uniqueId() + " has no data binder");
  return dataBinderHelper_;
}

void VXViewController::setDataBinderHelper(const Ref<VXModelDataBinderHelper>& binder) {
  dataBinderHelper_ = binder;
  // Storing none returns before binding, so each variable stays bound to the previous binder.
  if (!binder) return;
  binder->setModel(selfRef());
  // Names that resolve to no variable are skipped.
  for (const std::string& name : allVariableNames())
    if (Ref<VXVariable> variable = getVariableWithName(name)) variable->setDataBindingHelper(binder);
}

// Model overrides ------------------------------------------------------------

void VXViewController::setVariable(const Ref<VXVariable>& variable) {
  VXModel::setVariable(variable);
  // The variable is stored by VXModel first and then bound; a null variable or a missing binder
  // binds nothing.
  if (dataBinderHelper_ && variable) variable->setDataBindingHelper(dataBinderHelper_);
}

void VXViewController::save() {
  // Without a current application the screen is not archived.
  if (Ref<VXCurrentApplication> application = VXCurrentApplication::current())
    application->archivedViewControllersIndexer()->setViewController(selfRef());
}

// Screen event actions -------------------------------------------------------

void VXViewController::emptyInitViewEventActionsDict() {
  // Clearing first drops any key other than the three events, for example a key that came in
  // through setViewEventActionsDict.
  viewEventActionsDict_.clear();
  for (ViewEvent event : ViewEvent::all()) viewEventActionsDict_.emplace(event.rawValue(), EventActions());
}

void VXViewController::invokeViewEventActionsForFunctionName(std::string_view functionName) {
  std::optional<ViewEvent> event = ViewEvent::fromLifecycleName(functionName);
  if (!event) fatalError("No screen event is fired by \"" + std::string(functionName) + "\"");
  // A screen's event may show that screen again, whose event fires again.
  VXCallDepth depth(
      [&] { return "the \"" + std::string(event->rawValue()) + "\" event actions of the screen " + uniqueId(); });
  Ref<VXModel> screen = selfRef();
  // allViewEventActions returns a copy, so actions that edit this event's list while they fire do
  // not disturb this firing.
  EventAction::fireEventActions(allViewEventActions(*event), screen);
}

VXViewController::EventActions VXViewController::allViewEventActions(ViewEvent event) const {
  auto it = viewEventActionsDict_.find(event.rawValue());
  // A missing key reads as an empty list here, while the editing methods below stop the program
  // instead.
  return it == viewEventActionsDict_.end() ? EventActions() : it->second;
}

size_t VXViewController::numberOfViewEventActions(ViewEvent event) const {
  auto it = viewEventActionsDict_.find(event.rawValue());
  return it == viewEventActionsDict_.end() ? 0 : it->second.size();
}

bool VXViewController::hasViewEventActions() const {
  // True as soon as any of the three events has at least one action.
  return std::ranges::any_of(ViewEvent::all(), [this](ViewEvent event) { return numberOfViewEventActions(event) > 0; });
}

VXViewController::EventActions& VXViewController::mutableViewEventActions(ViewEvent event) {
  auto it = viewEventActionsDict_.find(event.rawValue());
  // A missing list, for example after setViewEventActionsDict without that key, is fatal here.
  if (it == viewEventActionsDict_.end())
    fatalError("The screen " + uniqueId() + " has no list for \"" + std::string(event.rawValue()) + "\"");
  return it->second;
}

Ref<EventAction> VXViewController::viewEventActionAtIndex(size_t index, ViewEvent event) const {
  // The const_cast reuses the mutable lookup, so a missing list is fatal even for this read,
  // unlike allViewEventActions.
  const EventActions& actions = const_cast<VXViewController*>(this)->mutableViewEventActions(event);
  if (index >= actions.size()) fatalError("Index out of range");
  return actions[index];
}

void VXViewController::addViewEventAction(const Ref<EventAction>& eventAction, ViewEvent event) {
  if (!eventAction) fatalError("A screen event action cannot be none");
  mutableViewEventActions(event).push_back(eventAction);
}

void VXViewController::removeViewEventActionAtIndex(size_t index, ViewEvent event) {
  EventActions& actions = mutableViewEventActions(event);
  if (index >= actions.size()) fatalError("Index out of range");
  actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(index));
}

void VXViewController::moveViewEventAction(size_t fromIndex, ViewEvent fromEvent, size_t toIndex, ViewEvent toEvent) {
  EventActions& to = mutableViewEventActions(toEvent);
  EventActions& from = mutableViewEventActions(fromEvent);
  // Within one list the removal shortens it, so the upper bound drops by one. With three actions
  // in one list, toIndex may be 0 to 2; into another list of three, 0 to 3 (append). An empty
  // source list fails the first test, so the subtraction is never reached with size 0.
  if (fromIndex >= from.size() || toIndex > to.size() - (&from == &to ? 1 : 0)) fatalError("Index out of range");
  // The action is copied out before the erase that would destroy the element.
  Ref<EventAction> action = from[fromIndex];
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(fromIndex));
  // Inserting at toIndex in the same list uses the positions after the removal: moving 0 to 2 in
  // [a,b,c] gives [b,c,a].
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(toIndex), std::move(action));
}
