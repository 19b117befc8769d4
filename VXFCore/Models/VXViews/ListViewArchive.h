#pragma once
// What the archives of the list views (table, collection) share: the
// data-source and delegate models named by unique id, queued until the
// live objects exist, and the lists of event actions.
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Ref.h"

class EventAction;
class NSArray;
class NSDictionary;
class ObjCClass;
class VXObject;

namespace ListViewArchive {

/// Queues on `view` the described setter `builder` of `cls`, with a
/// placeholder of the live model `uniqueId` as its argument.
void queueModelSetter(VXObject& view, ObjCClass* cls, const char* builder, const std::string& uniqueId);
/// The actions of a list of archives, when the key holds one.
std::vector<Ref<EventAction>> eventActions(const NSDictionary& json, std::string_view key);
Ref<NSArray> archivesOf(const std::vector<Ref<EventAction>>& actions);

}  // namespace ListViewArchive
