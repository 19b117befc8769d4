/*
 * Holds a control's ordered action list for each offered event, keyed by archive key, and fires
 * the lists from UIKit target-actions. The shared event values are built once. Each initialiser
 * clears the lists and the parent model, runs the view's initialiser, then creates an empty list
 * per offered event, which the changing and indexing methods require.
 * addHandlersToFireEventActions must run before firing can reach a model, and the runtime face
 * declares the firing selectors it wires.
 */
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIControl.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "logging/Log.h"

const VXControl::EventActionEvent& VXControl::EventActionEvent::touchUpInside() {
  // A function-local static built on the first call; the key carries the control event's raw
  // value, 64 here, giving "Raw-64".
  static const EventActionEvent event("Raw-" + std::to_string(UIControlEventTouchUpInside), "On Click");
  return event;
}

const VXControl::EventActionEvent& VXControl::EventActionEvent::valueChanged() {
  static const EventActionEvent event("Raw-" + std::to_string(UIControlEventValueChanged), "On Value Change");
  return event;
}

const VXControl::EventActionEvent& VXControl::EventActionEvent::dateChanged() {
  // Shares "Raw-4096" with valueChanged and differs only in its display name, so a value-changed
  // firing looks up this same list.
  static const EventActionEvent event = valueChanged().withCustomName("On Date Change");
  return event;
}

const VXControl::EventActionEvent& VXControl::EventActionEvent::pageChanged() {
  static const EventActionEvent event = valueChanged().withCustomName("On Page Change");
  return event;
}

const VXControl::EventActionEvent& VXControl::EventActionEvent::segmentChanged() {
  static const EventActionEvent event = valueChanged().withCustomName("On Segment Change");
  return event;
}

void VXControl::resetEventActionLists() {
  // Cleared before the view's initialiser, so an object initialised again starts with no lists and
  // no model.
  parentModelWhenAppIsRunning_.reset();
  eventActionsPerEventDict_.clear();
}

id VXControl::initWithFrame(const CGRect& frame) {
  resetEventActionLists();
  VXView::initWithFrame(frame);
  for (const EventActionEvent& event : allEventActionEvents()) eventActionsPerEventDict_[event.archiveKey()];
  return self();
}

id VXControl::initWithView(const Ref<UIView>& view) {
  resetEventActionLists();
  VXView::initWithView(view);
  for (const EventActionEvent& event : allEventActionEvents()) eventActionsPerEventDict_[event.archiveKey()];
  return self();
}

// Explicit instantiation, matching the extern template declaration in the header.
template class VXTypedView<VXControl, UIControl, VXView>;

// The lists ---------------------------------------------------------------

VXControl::EventActions& VXControl::listOfOfferedEvent(const EventActionEvent& event) {
  auto it = eventActionsPerEventDict_.find(event.archiveKey());
  // Only initialisers and removeAllEventActions create entries, and only for offered events, so a
  // missing entry means the class does not offer the event.
  if (it == eventActionsPerEventDict_.end())
    fatalError("Control event " + event.archiveKey() + " is not offered by " + className());
  return it->second;
}

bool VXControl::hasEventActions() const {
  for (const EventActionEvent& event : allEventActionEvents())
    if (numberOfEventActions(event) > 0) return true;
  return false;
}

size_t VXControl::numberOfEventActions(const EventActionEvent& event) const {
  auto it = eventActionsPerEventDict_.find(event.archiveKey());
  // Unlike the changing methods, reading an event without a list answers zero rather than
  // stopping.
  return it == eventActionsPerEventDict_.end() ? 0 : it->second.size();
}

Ref<EventAction> VXControl::eventActionAtIndex(size_t index, const EventActionEvent& event) const {
  // Indexes a copy of the list, so the answer does not depend on later changes to the list.
  EventActions list = allEventActions(event);
  if (index >= list.size()) fatalError("Index out of range");
  return list[index];
}

VXControl::EventActions VXControl::allEventActions(const EventActionEvent& event) const {
  auto it = eventActionsPerEventDict_.find(event.archiveKey());
  return it == eventActionsPerEventDict_.end() ? EventActions() : it->second;
}

void VXControl::addEventAction(const Ref<EventAction>& eventAction, const EventActionEvent& event) {
  listOfOfferedEvent(event).push_back(unwrap(eventAction));
}

void VXControl::removeEventActionAtIndex(size_t index, const EventActionEvent& event) {
  EventActions& list = listOfOfferedEvent(event);
  if (index >= list.size()) fatalError("Index out of range");
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void VXControl::removeAllEventActions() {
  for (const EventActionEvent& event : allEventActionEvents()) eventActionsPerEventDict_[event.archiveKey()].clear();
}

void VXControl::moveEventAction(size_t fromIndex, const EventActionEvent& fromEvent, size_t toIndex,
                                const EventActionEvent& toEvent) {
  EventActions& from = listOfOfferedEvent(fromEvent);
  EventActions& to = listOfOfferedEvent(toEvent);
  // The first test runs first, so a shared list is non-empty here and the subtraction cannot wrap.
  // When both events share a list, the removal shrinks it first: with three actions, toIndex may
  // be 0 to 2, and 2 puts the action last. Into another list of two, toIndex may also be 0 to 2.
  if (fromIndex >= from.size() || toIndex > to.size() - (&from == &to ? 1 : 0)) fatalError("Index out of range");
  Ref<EventAction> action = from[fromIndex];
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(fromIndex));
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(toIndex), std::move(action));
}

// Wiring and firing ---------------------------------------------------------

void VXControl::addHandlersToFireEventActions(const Ref<VXModel>& parentModel) {
  // Kept weakly, so the control does not keep its screen's model alive; firing checks that the
  // model is still there.
  parentModelWhenAppIsRunning_ = parentModel;
  Ref<UIControl> control = controlView();
  // Both UIKit events are wired whatever the class offers; an event with no list of its own finds
  // an empty one when it fires.
  control->addTargetActionForControlEvents(self(), "invokeEventActionsForTouchUpInside:", UIControlEventTouchUpInside);
  control->addTargetActionForControlEvents(self(), "invokeEventActionsForValueChanged:", UIControlEventValueChanged);
}

void VXControl::invokeAllEventActions(const EventActionEvent& event) {
  if (!isCurrentApplicationRunning()) {
    VXFLog::log()->error("Cannot invoke eventActions when CurrentApp is not running");
    return;
  }
  // Locking gives none once the model has gone, which ends the firing with a log line.
  Ref<VXModel> model = parentModelWhenAppIsRunning_.lock();
  if (!model) {
    VXFLog::log()->error("Cannot invoke eventActions when there is no model");
    return;
  }
  EventAction::fireEventActions(allEventActions(event), model);
}

void VXControl::declareRuntimeFace(objc::ClassDeclaration<VXControl>& d) {
  using C = VXControl;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  d.adopts("VXViewThatCanFireEventActions");
  d.method("addHandlersToFireEventActionsWithParentModel:", &C::addHandlersToFireEventActions);
  // The sender argument is ignored; each selector maps to one event, whose archive key selects the
  // list.
  d.method(
      "invokeEventActionsForTouchUpInside:",
      +[](C* self, id) { self->invokeAllEventActions(C::EventActionEvent::touchUpInside()); });
  d.method(
      "invokeEventActionsForValueChanged:",
      +[](C* self, id) { self->invokeAllEventActions(C::EventActionEvent::valueChanged()); });
  d.method("hasEventActions", &C::hasEventActions);
  d.method("removeAllEventActions", &C::removeAllEventActions);
}
