#pragma once
// The index operations on a view's stored list of event actions, shared by
// the views' list protocols (select-item and refresh-control actions). An
// index outside the list is a broken invariant ("Index out of range").
#include <cstddef>
#include <vector>

#include "Platform/Runtime/Ref.h"

class EventAction;

namespace EventActionList {

using EventActions = std::vector<Ref<EventAction>>;

Ref<EventAction> at(const EventActions& actions, size_t index);
/// The list without the action at `index`.
EventActions removing(EventActions actions, size_t index);
/// The list with the action at `fromIndex` taken out and inserted at
/// `toIndex` of the shortened list; both indexes must be below the count.
EventActions moving(EventActions actions, size_t fromIndex, size_t toIndex);

}  // namespace EventActionList
