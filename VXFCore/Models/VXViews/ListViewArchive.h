#pragma once
// What the archives of the list views (table, collection) share: the
// lists of event actions.
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/Ref.h"

class EventAction;
class NSArray;
class NSDictionary;
class ObjCClass;
class VXObject;

namespace ListViewArchive {

/// The actions of a list of archives, when the key holds one.
std::vector<Ref<EventAction>> eventActions(const NSDictionary& json, std::string_view key);
Ref<NSArray> archivesOf(const std::vector<Ref<EventAction>>& actions);

}  // namespace ListViewArchive
