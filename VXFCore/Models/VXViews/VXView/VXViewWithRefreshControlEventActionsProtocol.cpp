#include "Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"

#include "Models/EventAction/EventAction.h"
#include "Runtime/Errors.h"
#include "Runtime/ObjCRuntime.h"

namespace {

void checkIndex(size_t index, size_t count) {
  if (index >= count) fatalError("Index out of range");
}

}  // namespace

ObjCProtocol* VXViewWithRefreshControlEventActionsProtocol::protocol() {
  static ObjCProtocol* const instance = objc::protocol("VXViewWithRefreshControlEventActionsProtocol");
  return instance;
}

bool VXViewWithRefreshControlEventActionsProtocol::hasRefreshControlEventActions() const {
  return !refreshControlEventActions().empty();
}

size_t VXViewWithRefreshControlEventActionsProtocol::numberOfRefreshControlEventActions() const {
  return refreshControlEventActions().size();
}

Ref<EventAction> VXViewWithRefreshControlEventActionsProtocol::refreshControlEventActionAtIndex(size_t index) const {
  const EventActions& actions = refreshControlEventActions();
  checkIndex(index, actions.size());
  return actions[index];
}

VXViewWithRefreshControlEventActionsProtocol::EventActions
VXViewWithRefreshControlEventActionsProtocol::allRefreshControlEventActions() const {
  return refreshControlEventActions();
}

void VXViewWithRefreshControlEventActionsProtocol::addRefreshControlEventAction(const Ref<EventAction>& eventAction) {
  EventActions actions = refreshControlEventActions();
  actions.push_back(eventAction);
  setRefreshControlEventActions(std::move(actions));
}

void VXViewWithRefreshControlEventActionsProtocol::removeRefreshControlEventActionAtIndex(size_t index) {
  EventActions actions = refreshControlEventActions();
  checkIndex(index, actions.size());
  actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(index));
  setRefreshControlEventActions(std::move(actions));
}

void VXViewWithRefreshControlEventActionsProtocol::removeAllRefreshControlEventActions() {
  setRefreshControlEventActions({});
}

void VXViewWithRefreshControlEventActionsProtocol::moveRefreshControlEventAction(size_t fromIndex, size_t toIndex) {
  EventActions actions = refreshControlEventActions();
  checkIndex(fromIndex, actions.size());
  checkIndex(toIndex, actions.size());
  Ref<EventAction> action = std::move(actions[fromIndex]);
  actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(fromIndex));
  actions.insert(actions.begin() + static_cast<std::ptrdiff_t>(toIndex), std::move(action));
  setRefreshControlEventActions(std::move(actions));
}
