#include "Models/VXViews/ListViewArchive.h"

#include "Foundation/NSMutableArray.h"
#include "Helpers/JSON/JSONRead.h"
#include "Models/EventAction/EventAction.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/VXObject/VXObject.h"
#include "Models/VXObject/VXObjectPlaceholder.h"

namespace ListViewArchive {

std::vector<Ref<EventAction>> eventActions(const NSDictionary& json, std::string_view key) {
  std::vector<Ref<EventAction>> actions;
  if (auto archives = JSONRead::dictionaries(JSONRead::array(json, key)))
    for (const Ref<NSDictionary>& archive : *archives) actions.push_back(EventAction::unarchiveEventAction(archive));
  return actions;
}

Ref<NSArray> archivesOf(const std::vector<Ref<EventAction>>& actions) {
  auto list = NSMutableArray::array();
  for (const Ref<EventAction>& action : actions) list->addObject(action->jsonDictionary());
  return list;
}

}  // namespace ListViewArchive
