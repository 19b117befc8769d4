/*
 * Gives each list operation of the refresh-control protocol a default that uses only the two
 * stored accessors. Reads go straight to refreshControlEventActions(). Each change reads the
 * current list, derives a new one and writes the whole list back through
 * setRefreshControlEventActions. A view that implements only those two accessors therefore gets
 * every operation, and a view that overrides the setter sees each change.
 */
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/EventAction/EventActionList.h"

ObjCProtocol* VXViewWithRefreshControlEventActionsProtocol::protocol() {
  // Looked up by name on the first call and cached.
  static ObjCProtocol* const instance = objc::protocol("VXViewWithRefreshControlEventActionsProtocol");
  return instance;
}

bool VXViewWithRefreshControlEventActionsProtocol::hasRefreshControlEventActions() const {
  // Follows the stored list, so it turns false as soon as the last action is removed.
  return !refreshControlEventActions().empty();
}

size_t VXViewWithRefreshControlEventActionsProtocol::numberOfRefreshControlEventActions() const {
  return refreshControlEventActions().size();
}

Ref<EventAction> VXViewWithRefreshControlEventActionsProtocol::refreshControlEventActionAtIndex(size_t index) const {
  // The index goes to EventActionList::at unchecked here.
  return EventActionList::at(refreshControlEventActions(), index);
}

VXViewWithRefreshControlEventActionsProtocol::EventActions
VXViewWithRefreshControlEventActionsProtocol::allRefreshControlEventActions() const {
  // Returns a copy of the stored vector rather than the reference, so a caller can hold it across
  // later changes.
  return refreshControlEventActions();
}

void VXViewWithRefreshControlEventActionsProtocol::addRefreshControlEventAction(const Ref<EventAction>& eventAction) {
  // The list is copied, appended to and stored back. The same action can be added more than once.
  EventActions actions = refreshControlEventActions();
  actions.push_back(eventAction);
  setRefreshControlEventActions(std::move(actions));
}

void VXViewWithRefreshControlEventActionsProtocol::removeRefreshControlEventActionAtIndex(size_t index) {
  // Removal is done by EventActionList::removing; this only stores the list it returns.
  setRefreshControlEventActions(EventActionList::removing(refreshControlEventActions(), index));
}

void VXViewWithRefreshControlEventActionsProtocol::removeAllRefreshControlEventActions() {
  // Stores an empty list, which is not the same as removing the actions one at a time through the
  // index method.
  setRefreshControlEventActions({});
}

void VXViewWithRefreshControlEventActionsProtocol::moveRefreshControlEventAction(size_t fromIndex, size_t toIndex) {
  // Both indices are passed to EventActionList::moving unchanged, and its result replaces the
  // stored list.
  setRefreshControlEventActions(EventActionList::moving(refreshControlEventActions(), fromIndex, toIndex));
}
