/*
 * Reads, edits, resolves and writes the three-level editable filter tree: a root AND over OR
 * groups, each over AND-server groups, each over editable conditions. Each JSON constructor reads
 * its single list through one helper that builds the children in order and tags a failing child
 * with its key and index. The same requested backend model is passed down so that conditions can
 * derive their parameter types from it. The plain constructors seed one child at each level, so a
 * new tree starts with exactly one condition. Deletion descends by object identity and prunes
 * every group the removal empties on the way back up, while resolution, the completeness check and
 * jsonDictionary walk the same levels in list order.
 */
#include "VXFBackend/Search/BackendSearchEditableGroup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Search/BackendSearchEditableFullSearchInfo.h"
#include "VXFBackend/Search/BackendSearchGroup.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"

namespace {

/// Builds each child of the list under `key` with `read`, in order; the
/// list must be one of objects. A child that cannot be read stops the read
/// with its place ("nestedGroups/1").
template <class Child, class Read> std::vector<Ref<Child>> readEditableChildren(const NSDictionary& json,
                                                                                std::string_view owner, const char* key,
                                                                                Read read) {
  std::vector<Ref<Child>> children;
  const auto objects = RequiredJSONValue(json, std::string(owner)).dictionaries(key);
  children.reserve(objects.size());
  // The place given to readNested is built from key and index for each child, so the child at
  // index 2 under "editableConditions" is reported as "editableConditions/2".
  for (size_t i = 0; i < objects.size(); ++i)
    children.push_back(ArchiveReadContext::readNested(*objects[i], std::string(key) + "/" + std::to_string(i),
                                                      [&] { return read(*objects[i]); }));
  return children;
}

/// {key: [each child's JSON, in order]}.
template <class Child>
Ref<NSMutableDictionary> editableChildrenJSON(const std::vector<Ref<Child>>& children, const char* key) {
  auto list = NSMutableArray::array();
  // Children are written in list order, the same order readEditableChildren rebuilds them in, so
  // writing and then reading keeps every child at its position.
  for (const auto& child : children) list->addObject(child->jsonDictionary());
  auto json = NSMutableDictionary::dictionary();
  json->setObject(list, key);
  return json;
}

}  // namespace

// --- AND-server ---

BackendSearchEditableAndServer::BackendSearchEditableAndServer(Ref<VXBackendModel> requestedBackendModel)
    : requestedBackendModel_(std::move(requestedBackendModel)) {
  addEmptyEditableCondition();
}

BackendSearchEditableAndServer::BackendSearchEditableAndServer(const NSDictionary& jsonDictionary,
                                                               Ref<VXBackendModel> requestedBackendModel)
    : requestedBackendModel_(std::move(requestedBackendModel)) {
  editableConditions_ = readEditableChildren<BackendSearchEditableFullSearchInfo>(
      jsonDictionary, "The condition group", "editableConditions", [&](const NSDictionary& object) {
        // The lambda uses the member, not the constructor parameter, because the initializer list
        // has already moved from that parameter; the same holds in the two other JSON
        // constructors.
        return std::make_shared<BackendSearchEditableFullSearchInfo>(object, *requestedBackendModel_);
      });
}

Ref<BackendSearchEditableFullSearchInfo> BackendSearchEditableAndServer::addEmptyEditableCondition() {
  auto condition = std::make_shared<BackendSearchEditableFullSearchInfo>(*requestedBackendModel_);
  editableConditions_.push_back(condition);
  return condition;
}

bool BackendSearchEditableAndServer::deleteEditableCondition(const BackendSearchEditableFullSearchInfo& condition) {
  auto found = std::find_if(editableConditions_.begin(), editableConditions_.end(),
                            [&](const auto& held) { return held.get() == &condition; });
  if (found == editableConditions_.end()) return false;
  editableConditions_.erase(found);
  return true;
}

Ref<BackendSearchGroupAndServer> BackendSearchEditableAndServer::getFinalGroupAndServer(
    const Ref<VXModel>& model) const {
  BackendSearchGroupAndServer::Conditions conditions;
  conditions.reserve(editableConditions_.size());
  // Each call resolves every condition afresh with the given model, so the values reflect the
  // model at call time. An unbound condition stops resolution, so isFullyImplemented is the check
  // to make first.
  for (const auto& condition : editableConditions_) conditions.push_back(condition->getFinalFullSearchInfo(model));
  return std::make_shared<BackendSearchGroupAndServer>(std::move(conditions));
}

bool BackendSearchEditableAndServer::isFullyImplemented() const {
  // all_of is true for an empty range, so a group with no conditions counts as complete.
  return std::all_of(editableConditions_.begin(), editableConditions_.end(),
                     [](const auto& condition) { return condition->isFullyImplemented(); });
}

Ref<NSMutableDictionary> BackendSearchEditableAndServer::jsonDictionary() const {
  return editableChildrenJSON(editableConditions_, "editableConditions");
}

// --- OR ---

BackendSearchEditableOrLocal::BackendSearchEditableOrLocal(Ref<VXBackendModel> requestedBackendModel)
    : requestedBackendModel_(std::move(requestedBackendModel)) {
  addAndServerGroup();
}

BackendSearchEditableOrLocal::BackendSearchEditableOrLocal(const NSDictionary& jsonDictionary,
                                                           Ref<VXBackendModel> requestedBackendModel)
    : requestedBackendModel_(std::move(requestedBackendModel)) {
  nestedGroups_ = readEditableChildren<BackendSearchEditableAndServer>(
      jsonDictionary, "The condition group", "nestedGroups", [&](const NSDictionary& object) {
        return std::make_shared<BackendSearchEditableAndServer>(object, requestedBackendModel_);
      });
}

void BackendSearchEditableOrLocal::addAndServerGroup() {
  nestedGroups_.push_back(std::make_shared<BackendSearchEditableAndServer>(requestedBackendModel_));
}

bool BackendSearchEditableOrLocal::deleteEditableCondition(const BackendSearchEditableFullSearchInfo& condition) {
  for (auto group = nestedGroups_.begin(); group != nestedGroups_.end(); ++group) {
    if (!(*group)->deleteEditableCondition(condition)) continue;
    // Erasing invalidates the iterator, which is harmless only because the function returns right
    // after. A group that still holds conditions is kept.
    if ((*group)->editableConditions().empty()) nestedGroups_.erase(group);
    return true;
  }
  return false;
}

Ref<BackendSearchGroupOrLocal> BackendSearchEditableOrLocal::getFinalGroupOrLocal(const Ref<VXModel>& model) const {
  BackendSearchGroupOrLocal::Groups groups;
  groups.reserve(nestedGroups_.size());
  for (const auto& group : nestedGroups_) groups.push_back(group->getFinalGroupAndServer(model));
  return std::make_shared<BackendSearchGroupOrLocal>(std::move(groups));
}

bool BackendSearchEditableOrLocal::isFullyImplemented() const {
  return std::all_of(nestedGroups_.begin(), nestedGroups_.end(),
                     [](const auto& group) { return group->isFullyImplemented(); });
}

Ref<NSMutableDictionary> BackendSearchEditableOrLocal::jsonDictionary() const {
  return editableChildrenJSON(nestedGroups_, "nestedGroups");
}

// --- AND (the root) ---

BackendSearchEditableAndLocal::BackendSearchEditableAndLocal(Ref<VXBackendModel> requestedBackendModel)
    : requestedBackendModel_(std::move(requestedBackendModel)), nestedGroups_(Groups{}) {
  // The initializer list already engaged nestedGroups_ with an empty list, which this call needs
  // because addOrLocalGroup goes through groups() and that stops on none.
  addOrLocalGroup();
}

BackendSearchEditableAndLocal::BackendSearchEditableAndLocal(const NSDictionary& jsonDictionary,
                                                             Ref<VXBackendModel> requestedBackendModel)
    : requestedBackendModel_(std::move(requestedBackendModel)) {
  nestedGroups_ = readEditableChildren<BackendSearchEditableOrLocal>(
      jsonDictionary, "The condition group", "nestedGroups", [&](const NSDictionary& object) {
        return std::make_shared<BackendSearchEditableOrLocal>(object, requestedBackendModel_);
      });
}

BackendSearchEditableAndLocal::Groups& BackendSearchEditableAndLocal::groups() {
  // This is reached only after setNestedGroups(std::nullopt), since both constructors leave the
  // optional engaged.
  if (!nestedGroups_) fatalError(kFoundNilWhileUnwrapping);
  return *nestedGroups_;
}

const BackendSearchEditableAndLocal::Groups& BackendSearchEditableAndLocal::groups() const {
  if (!nestedGroups_) fatalError(kFoundNilWhileUnwrapping);
  return *nestedGroups_;
}

void BackendSearchEditableAndLocal::addOrLocalGroup() {
  groups().push_back(std::make_shared<BackendSearchEditableOrLocal>(requestedBackendModel_));
}

void BackendSearchEditableAndLocal::deleteEditableCondition(const BackendSearchEditableFullSearchInfo& condition) {
  auto& list = groups();
  for (auto group = list.begin(); group != list.end(); ++group) {
    if (!(*group)->deleteEditableCondition(condition)) continue;
    // Example: in a root with one OR group holding one AND-server group with one condition,
    // deleting that condition empties the AND-server group, which its OR group drops. That OR
    // group is now empty and is erased here, leaving the root with an empty list that nothing
    // refills.
    if ((*group)->nestedGroups().empty()) list.erase(group);
    return;
  }
}

Ref<BackendSearchGroupAndLocal> BackendSearchEditableAndLocal::getFinalGroupAndLocal(const Ref<VXModel>& model) const {
  BackendSearchGroupAndLocal::Groups resolved;
  const auto& list = groups();
  resolved.reserve(list.size());
  // An empty root resolves to an AND group with no OR groups; nothing here refuses it.
  for (const auto& group : list) resolved.push_back(group->getFinalGroupOrLocal(model));
  return std::make_shared<BackendSearchGroupAndLocal>(std::move(resolved));
}

bool BackendSearchEditableAndLocal::isFullyImplemented() const {
  const auto& list = groups();
  return std::all_of(list.begin(), list.end(), [](const auto& group) { return group->isFullyImplemented(); });
}

Ref<NSMutableDictionary> BackendSearchEditableAndLocal::jsonDictionary() const {
  // Going through groups() makes writing stop on a root whose list is none, instead of writing an
  // absent list.
  return editableChildrenJSON(groups(), "nestedGroups");
}
