#include <algorithm>

#include "Foundation/NSArray.h"
#include "Foundation/NSMutableDictionary.h"
#include "Models/EventAction/EventAction.h"
#include "Models/VXViews/VXControl/VXControl.h"

namespace {

/// The entries of "eventActions" when it is an object whose values are
/// lists of objects; none otherwise.
std::vector<std::pair<std::string, std::vector<Ref<NSDictionary>>>> eventActionForms(const NSDictionary& json) {
  std::vector<std::pair<std::string, std::vector<Ref<NSDictionary>>>> forms;
  auto perEvent = cast<NSDictionary>(json.objectForKey("eventActions"));
  if (!perEvent) return forms;
  for (const NSDictionary::Entry& entry : *perEvent) {
    auto list = cast<NSArray>(entry.value);
    if (!entry.keyText || !list) return {};
    std::vector<Ref<NSDictionary>> actions;
    for (const id& element : *list) {
      auto action = cast<NSDictionary>(element);
      if (!action) return {};
      actions.push_back(std::move(action));
    }
    forms.emplace_back(*entry.keyText, std::move(actions));
  }
  return forms;
}

}  // namespace

id VXControl::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetEventActionLists();
  VXView::initWithJSONDictionary(jsonDictionary);
  const std::vector<EventActionEvent> offered = allEventActionEvents();
  for (const EventActionEvent& event : offered) eventActionsPerEventDict_[event.archiveKey()];
  if (!jsonDictionary) return self();
  for (const auto& [key, actions] : eventActionForms(*jsonDictionary)) {
    auto event = std::ranges::find(offered, key, &EventActionEvent::archiveKey);
    if (event == offered.end()) fatalError("Control event " + key + " is not offered by " + className());
    for (const Ref<NSDictionary>& action : actions) addEventAction(EventAction::unarchiveEventAction(action), *event);
  }
  return self();
}

Ref<NSMutableDictionary> VXControl::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  auto perEvent = NSMutableDictionary::dictionary();
  for (const EventActionEvent& event : allEventActionEvents()) {
    EventActions actions = allEventActions(event);
    if (actions.empty()) continue;
    std::vector<id> forms;
    forms.reserve(actions.size());
    for (const Ref<EventAction>& action : actions) forms.push_back(action->jsonDictionary());
    perEvent->setObject(NSArray::arrayWithObjects(std::move(forms)), event.archiveKey());
  }
  if (perEvent->count() > 0) json->setObject(perEvent, "eventActions");
  return json;
}
