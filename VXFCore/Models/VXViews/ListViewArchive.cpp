/*
 * Reads and writes the lists of event actions that list-view archives share. eventActions
 * unarchives each dictionary under a key in order, and archivesOf turns actions back into their
 * JSON dictionaries in the same order.
 */
#include "VXFCore/Models/VXViews/ListViewArchive.h"

#include "Platform/Foundation/NSMutableArray.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"

namespace ListViewArchive {

std::vector<Ref<EventAction>> eventActions(const NSDictionary& json, std::string_view key) {
  std::vector<Ref<EventAction>> actions;
  // When JSONRead yields no array of dictionaries for the key, the answer is an empty list.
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
