/*
 * Reads and writes the timer's archive: the label's keys, "style", the duration under
 * "archivedTimerSeconds", and an optional "eventActions" list of actions fired when the countdown
 * ends. Style and duration go through the described builders. The remaining count is not archived;
 * setting the duration restarts it at the full value.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFPlugins/Views/Shared/DescribedSetter.h"
#include "VXFPlugins/Views/VXTimer/VXTimer.h"

id VXTimer::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetOwnFields();
  VXLabel::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  // The error context passed to RequiredJSONValue names this timer by its uniqueId.
  const RequiredJSONValue required(json, "The timer " + uniqueId());
  // The style first, so the duration is shown in it.
  DescribedSetter::invoke(*this, staticClass(), "method_setStyle",
                          NSString::stringWithUTF8String(required.text("style")));
  DescribedSetter::invoke(*this, staticClass(), "method_setTimerDurationSeconds",
                          required.numberOrBoolean("archivedTimerSeconds", "a number"));
  // The list is taken only if every element is a dictionary. One that isn't, as in [{...}, 5],
  // leaves the actions empty, as resetOwnFields left them.
  if (auto list = JSONRead::array(json, "eventActions")) {
    EventActions actions;
    bool allObjects = true;
    for (const id& element : *list) {
      auto object = cast<NSDictionary>(element);
      if (!object) {
        allObjects = false;
        break;
      }
      actions.push_back(EventAction::unarchiveEventAction(object));
    }
    if (allObjects) timerEndedEventActions_ = std::move(actions);
  }
  return self();
}

Ref<NSMutableDictionary> VXTimer::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXLabel::jsonDictionary();
  json->setObject(describedGetterValue(staticClass(), "method_getStyle"), "style");
  json->setObject(describedGetterValue(staticClass(), "method_getTimerDurationSeconds"), "archivedTimerSeconds");
  // The key is written only for a non-empty list, so an archive without actions has no
  // "eventActions".
  if (!timerEndedEventActions_.empty()) {
    std::vector<id> actions;
    for (const Ref<EventAction>& action : timerEndedEventActions_) actions.push_back(action->jsonDictionary());
    json->setObject(NSArray::arrayWithObjects(std::move(actions)), "eventActions");
  }
  return json;
}
