// The relationship links of a record: the entries below "relationships/"
// that a create or a save adds to its multi-path update.
#include <utility>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

namespace {

using LinkUpdates = std::vector<std::pair<std::string, id>>;

/// The entries of one field: its own (forward) entry and the reverse
/// entries of the records it holds.
struct FieldLinkUpdates {
  // The record's own entry for one field, at "relationships/<firstPath>/<recordKey>"; it holds a
  // key string, a dictionary of keys or NSNull.
  LinkUpdates forward;
  // One entry per linked record, on the other side's path; addRelationshipLinkUpdates drops any
  // that fall inside a forward entry.
  LinkUpdates reverse;
};

// Every link failure is logged under the addRelationshipLinkUpdate name, whichever overload or
// helper found it.
void logLinkFailure(const std::string& reason) {
  VXFLog::log()->error("BackendRecordsManager - addRelationshipLinkUpdate - failed - " + reason);
}

/// The keys of the references the value holds: one for a reference, each in
/// order for a list of references; none when the value is anything else or
/// a list holds something else.
std::optional<std::vector<std::string>> linkedRecordKeys(const id& value, bool expectsList) {
  std::vector<std::string> keys;
  if (!expectsList) {
    auto reference = std::dynamic_pointer_cast<VXBackendRecordReference>(value);
    // A to-one field given a list or any non-reference yields none, and the caller refuses the
    // whole field.
    if (!reference) return std::nullopt;
    keys.push_back(reference->firebaseUniqueId());
    return keys;
  }
  // An empty list gives an empty key vector, not none; fieldLinkUpdates then clears the forward
  // entry.
  auto list = std::dynamic_pointer_cast<NSArray>(value);
  if (!list) return std::nullopt;
  for (const auto& element : *list) {
    auto reference = std::dynamic_pointer_cast<VXBackendRecordReference>(element);
    // One element that is not a reference rejects the whole list; no element is skipped.
    if (!reference) return std::nullopt;
    keys.push_back(reference->firebaseUniqueId());
  }
  return keys;
}

/// The link entries of one field of the record, or none (logged) when the
/// field cannot be linked.
std::optional<FieldLinkUpdates> fieldLinkUpdates(const BackendModelsSchemaManager& schema,
                                                 const VXBackendRecordReference& recordRef,
                                                 std::string_view variableUniqueId, const id& value) {
  const std::string& recordKey = recordRef.firebaseUniqueId();
  const std::string& modelId = recordRef.backendModelUniqueId();
  // Used only in log text, as "<variable> of <model>".
  const std::string field = std::string(variableUniqueId) + " of " + modelId;
  auto found = schema.findRelationshipInfo(modelId, variableUniqueId);
  // Both lookups must yield an info, or the field is refused; from here on the first side
  // (firstIsArray, firstPath) is read as this record's field.
  auto info = found ? found->reversedIfNeededWithFirst(modelId, variableUniqueId) : nullptr;
  if (!info) {
    logLinkFailure("no relationship for the field " + field);
    return std::nullopt;
  }
  const auto type = info->relationshipType();
  const auto [firstPath, secondPath] = info->firebaseRelationshipsPaths();
  FieldLinkUpdates updates;
  const std::string forwardKey = "relationships/" + firstPath + "/" + recordKey;
  // A missing or NSNull value only clears the forward entry and adds no reverse entries.
  if (!value || NSNull::isNull(value)) {
    updates.forward.emplace_back(forwardKey, NSNull::null());
    return updates;
  }
  auto keys = linkedRecordKeys(value, type.firstIsArray());
  if (!keys) {
    logLinkFailure(std::string("the field ") + field +
                   (type.firstIsArray() ? " holds a list of records" : " holds one record") + ", given " +
                   value->description());
    return std::nullopt;
  }
  // Keys are checked after the shape check: a key that is empty or holds "/" would write at a
  // different or deeper path than one child.
  for (const auto& key : *keys) {
    if (!BackendRecordsManager::isLinkableRecordKey(key)) {
      logLinkFailure("the field " + field + " holds a record whose key \"" + key + "\" names no entry");
      return std::nullopt;
    }
  }
  // To-one: linkedRecordKeys pushed exactly one key, so front() is defined.
  if (!type.firstIsArray()) {
    updates.forward.emplace_back(forwardKey, NSString::stringWithUTF8String(keys->front()));
  } else if (keys->empty()) {
    updates.forward.emplace_back(forwardKey, NSNull::null());
  } else {
    // Keys ["k1", "k2"] give {k1: true, k2: true}, written as one value that replaces the whole
    // stored set.
    auto pairs = NSMutableDictionary::dictionary();
    for (const auto& key : *keys) pairs->setObject(NSNumber::numberWithBool(true), key);
    updates.forward.emplace_back(forwardKey, pairs);
  }
  // If the other side is to-many, each linked record gets a pair ".../<key>/<recordKey>" set to
  // true. Otherwise its single entry is set to recordKey, replacing whatever it held.
  for (const auto& key : *keys) {
    if (type.secondIsArray())
      updates.reverse.emplace_back("relationships/" + secondPath + "/" + key + "/" + recordKey,
                                   NSNumber::numberWithBool(true));
    else
      updates.reverse.emplace_back("relationships/" + secondPath + "/" + key,
                                   NSString::stringWithUTF8String(recordKey));
  }
  return updates;
}

/// Whether `path` is `entry` or lies below it.
bool isAtOrBelowLinkEntry(std::string_view path, std::string_view entry) {
  // For entry "relationships/p/r1", the path "relationships/p/r1/x" matches, while
  // "relationships/p/r10" does not, because the character after the prefix is '0', not '/'.
  return path.starts_with(entry) && (path.size() == entry.size() || path[entry.size()] == '/');
}

Ref<BackendModelsSchemaManager> linkSchemaManager(const Ref<VXApplication>& application) {
  // Returns null, after logging, when there is no application or it has no schema manager.
  auto schema = application ? VXApplicationBackendHelpers::backendModelsSchemaManager(*application) : nullptr;
  if (!schema) logLinkFailure("the application has no relationship schema");
  return schema;
}

}  // namespace

bool BackendRecordsManager::isLinkableRecordKey(std::string_view key) {
  // A linkable key is non-empty and free of "/", so it forms exactly one path segment.
  return !key.empty() && key.find('/') == std::string_view::npos;
}

bool BackendRecordsManager::addRelationshipLinkUpdates(const VXBackendRecord& record,
                                                       NSMutableDictionary& updates) const {
  auto recordRef = record.getBackendRecordReference();
  if (!recordRef) {
    logLinkFailure("the record of " + record.backendModelUniqueId() + " has no key");
    return false;
  }
  std::vector<std::pair<std::string, id>> relationshipValues;
  for (const auto& variable : record.variablesSet()) {
    // Only variables with a vxObjectUniqueId are linked. A null value becomes NSNull so its field
    // is cleared, and each such variable must have a relationship in the schema or the whole call
    // fails.
    if (!variable->vxObjectUniqueId()) continue;
    id value = variable->value();
    relationshipValues.emplace_back(variable->uniqueId(), value ? value : NSNull::null());
  }
  return addRelationshipLinkUpdates(*recordRef, relationshipValues, updates);
}

bool BackendRecordsManager::addRelationshipLinkUpdates(
    const VXBackendRecordReference& recordRef, const std::vector<std::pair<std::string, id>>& relationshipValues,
    NSMutableDictionary& updates) const {
  // An empty list succeeds before the record key or the schema is checked.
  if (relationshipValues.empty()) return true;
  if (!isLinkableRecordKey(recordRef.firebaseUniqueId())) {
    logLinkFailure("the record key \"" + recordRef.firebaseUniqueId() + "\" of " + recordRef.backendModelUniqueId() +
                   " names no entry");
    return false;
  }
  auto schema = linkSchemaManager(application());
  if (!schema) return false;
  LinkUpdates forward;
  LinkUpdates reverse;
  // All fields are built before anything is written, so a failing field returns false and leaves
  // `updates` untouched.
  for (const auto& [variableUniqueId, value] : relationshipValues) {
    auto field = fieldLinkUpdates(*schema, recordRef, variableUniqueId, value);
    if (!field) return false;
    std::move(field->forward.begin(), field->forward.end(), std::back_inserter(forward));
    std::move(field->reverse.begin(), field->reverse.end(), std::back_inserter(reverse));
  }
  // Forward entries go in first; setObject replaces any earlier value under the same key.
  for (auto& [key, value] : forward) updates.setObject(value, key);
  // A record related to itself would otherwise write inside its own forward
  // entry, and the store refuses an update whose paths overlap.
  for (auto& [key, value] : reverse) {
    // For example, if firstPath and secondPath are both "p", the forward "relationships/p/r1" and
    // the reverse "relationships/p/r1/r1" overlap. The reverse is dropped because the forward
    // dictionary already holds r1: true.
    bool inside = false;
    for (const auto& entry : forward) inside = inside || isAtOrBelowLinkEntry(key, entry.first);
    if (!inside) updates.setObject(value, key);
  }
  return true;
}

bool BackendRecordsManager::addRelationshipLinkUpdate(const VXBackendRecordReference& recordRef,
                                                      std::string_view variableUniqueId, const id& value,
                                                      NSMutableDictionary& updates) const {
  // A null `value` passes through unchanged; fieldLinkUpdates treats it like NSNull.
  return addRelationshipLinkUpdates(recordRef, {{std::string(variableUniqueId), value}}, updates);
}
