/*
 * Gives list views default select-item action operations on top of one getter and one setter of
 * the whole list. Each change builds a new list and hands all of it to the setter, so implementers
 * see every change in one place.
 */
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"

#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/EventAction/EventActionList.h"

using Protocol = AutomatedArrayVXViewWithSelectItemEventActionsProtocol;

ObjCProtocol* Protocol::protocol() {
  // The protocol is looked up by name only once and then cached for every later call.
  static ObjCProtocol* const instance = objc::protocol("AutomatedArrayVXViewWithSelectItemEventActionsProtocol");
  return instance;
}

bool Protocol::hasSelectItemEventActions() const { return !selectItemEventActions().empty(); }

size_t Protocol::numberOfSelectItemEventActions() const { return selectItemEventActions().size(); }

Ref<EventAction> Protocol::selectItemEventActionAtIndex(size_t index) const {
  return EventActionList::at(selectItemEventActions(), index);
}

Protocol::EventActions Protocol::allSelectItemEventActions() const { return selectItemEventActions(); }

void Protocol::addSelectItemEventAction(const Ref<EventAction>& eventAction) {
  // This works on a copy: the stored list changes only through setSelectItemEventActions, so a
  // view that reacts in its setter sees the add.
  EventActions actions = selectItemEventActions();
  actions.push_back(eventAction);
  setSelectItemEventActions(std::move(actions));
}

void Protocol::removeSelectItemEventActionAtIndex(size_t index) {
  // EventActionList builds the new list, either without the item at `index` or, for moving, with
  // the item moved from `fromIndex` to `toIndex`. The setter then stores it.
  setSelectItemEventActions(EventActionList::removing(selectItemEventActions(), index));
}

void Protocol::removeAllSelectItemEventActions() { setSelectItemEventActions({}); }

void Protocol::moveSelectItemEventAction(size_t fromIndex, size_t toIndex) {
  setSelectItemEventActions(EventActionList::moving(selectItemEventActions(), fromIndex, toIndex));
}
