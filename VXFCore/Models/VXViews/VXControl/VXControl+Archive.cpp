/*
 * Turns a control's archive into its action lists, one per offered event, and back again.
 * initWithJSONDictionary resets the lists, lets the view read its keys and gives each offered
 * event an empty list. It then appends the actions of "eventActions", and after them the function
 * actions of the older "controlEvents" form. jsonDictionary writes back only "eventActions". Both
 * forms pass through eventForms, which yields an object of event keys over lists of objects, or
 * nothing at all.
 */
#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/EventAction/EventActionFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"
#include "logging/Log.h"

namespace {

using EventForms = std::vector<std::pair<std::string, std::vector<Ref<NSDictionary>>>>;

/// The entries under the key when it holds an object whose values are
/// lists of objects; none otherwise.
EventForms eventForms(const NSDictionary& json, std::string_view key) {
  EventForms forms;
  auto perEvent = JSONRead::dictionary(json, key);
  if (!perEvent) return forms;
  for (const NSDictionary::Entry& entry : *perEvent) {
    auto actions = JSONRead::dictionaries(cast<NSArray>(entry.value));
    // One entry that is not a text key over a list of objects discards the whole key, not just
    // that entry, so a malformed "eventActions" yields no actions at all.
    if (!entry.keyText || !actions) return {};
    forms.emplace_back(*entry.keyText, std::move(*actions));
  }
  return forms;
}

}  // namespace

id VXControl::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetEventActionLists();
  VXView::initWithJSONDictionary(jsonDictionary);
  const std::vector<EventActionEvent> offered = allEventActionEvents();
  // Indexing the map creates an empty list for each offered event; listOfOfferedEvent relies on
  // these entries to tell offered events from others.
  for (const EventActionEvent& event : offered) eventActionsPerEventDict_[event.archiveKey()];
  if (!jsonDictionary) return self();
  for (const auto& [key, actions] : eventForms(*jsonDictionary, "eventActions")) {
    // Matching is by archive key only, so a list under "Raw-4096" goes to a date picker's "On Date
    // Change", which shares that key.
    auto event = std::ranges::find(offered, key, &EventActionEvent::archiveKey);
    if (event == offered.end()) fatalError("Control event " + key + " is not offered by " + className());
    for (const Ref<NSDictionary>& action : actions) addEventAction(EventAction::unarchiveEventAction(action), *event);
  }
  // Runs after the new form, so older actions are appended behind any actions already under the
  // same event.
  migrateControlEventsInvocationToEventActionsFunctionInvocations(*jsonDictionary);
  return self();
}

void VXControl::migrateControlEventsInvocationToEventActionsFunctionInvocations(const NSDictionary& json) {
  const EventForms legacy = eventForms(json, "controlEvents");
  if (legacy.empty()) return;
  const std::vector<EventActionEvent> offered = allEventActionEvents();
  // Only these two keys of the older form are read; any other key under "controlEvents" is
  // ignored.
  for (const EventActionEvent& event : {EventActionEvent::touchUpInside(), EventActionEvent::valueChanged()}) {
    auto list = std::ranges::find(legacy, event.archiveKey(), &EventForms::value_type::first);
    if (list == legacy.end() || list->second.empty()) continue;
    auto offeredEvent = std::ranges::find(offered, event.archiveKey(), &EventActionEvent::archiveKey);
    if (offeredEvent == offered.end()) {
      // Such actions could never fire; the older form is not written back.
      VXFLog::log()->error("The " + className() + " " + uniqueId() + " skips its older \"controlEvents\" under " +
                           event.archiveKey() + ", an event it does not offer");
      continue;
    }
    // Elements that give no action are dropped without a log line, unlike the skipped list above.
    for (const Ref<NSDictionary>& element : list->second)
      if (Ref<EventAction> action = eventActionFunctionInvocationFromControlEventInvocationDict(*element))
        addEventAction(action, *offeredEvent);
  }
}

Ref<EventAction> VXControl::eventActionFunctionInvocationFromControlEventInvocationDict(const NSDictionary& element) {
  const std::string* cls = JSONRead::text(element, "class");
  const std::string* functionId = JSONRead::text(element, "functionUniqueId");
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // A missing text, another class name or no current application gives no action.
  if (!cls || *cls != VXFunctionInvocation::staticClass()->name() || !functionId || !application) return nullptr;
  auto function = cast<VXFunction>(application->archivedFunctionsIndexer()->getFunctionWithKey(*functionId));
  return function ? EventActionFunctionInvocation::actionWithVxFunction(function) : nullptr;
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
  // With no event holding actions the key is omitted, and reading such an archive again still
  // gives every offered event an empty list.
  if (perEvent->count() > 0) json->setObject(perEvent, "eventActions");
  return json;
}
