/*
 * Index helpers over a vector of event actions. Removing and moving take the list by value and
 * answer the changed copy, and each index is checked against the count first.
 */
#include "VXFCore/Models/EventAction/EventActionList.h"

#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/EventAction/EventAction.h"

namespace EventActionList {

namespace {

void checkIndex(size_t index, size_t count) {
  if (index >= count) fatalError("Index out of range");
}

}  // namespace

Ref<EventAction> at(const EventActions& actions, size_t index) {
  checkIndex(index, actions.size());
  return actions[index];
}

EventActions removing(EventActions actions, size_t index) {
  checkIndex(index, actions.size());
  actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(index));
  return actions;
}

EventActions moving(EventActions actions, size_t fromIndex, size_t toIndex) {
  checkIndex(fromIndex, actions.size());
  checkIndex(toIndex, actions.size());
  // Example: moving index 0 to 2 in [A, B, C] erases A to give [B, C], then inserts at 2, the end,
  // to give [B, C, A].
  Ref<EventAction> action = std::move(actions[fromIndex]);
  actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(fromIndex));
  actions.insert(actions.begin() + static_cast<std::ptrdiff_t>(toIndex), std::move(action));
  return actions;
}

}  // namespace EventActionList
