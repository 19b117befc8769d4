// Reading one record and many records, once or by keeping an observer, and
// ending observers.
#include <algorithm>
#include <memory>
#include <utility>

#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+ReadPlan.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"
#include "logging/Log.h"

namespace {

// The "value" event as the NSInteger that the observe calls take.
constexpr NSInteger kRecordsReadValueEvent = static_cast<NSInteger>(DatabaseEventType::Value);

/// The reference reached from `reference` by one child per key; none when a
/// key cannot name one child (empty, holding "/", or refused by the
/// database): no record can be stored there.
Ref<FIRDatabaseReference> recordsReadLocation(Ref<FIRDatabaseReference> reference,
                                              const std::vector<std::string>& keys) {
  for (const auto& key : keys) {
    // An empty key list returns `reference` unchanged; otherwise a null reference or an unusable
    // key ends the walk with null.
    if (!reference || key.empty() || key.find('/') != std::string::npos) return nullptr;
    try {
      // child may throw NSException for a key the database refuses; this is treated like an
      // unusable key.
      reference = reference->child(key);
    } catch (const NSException&) { return nullptr; }
  }
  return reference;
}

std::string recordsReadErrorText(const Ref<NSError>& error) { return error ? error->description() : "no reason"; }

}  // namespace

std::optional<uint64_t> BackendRecordsManager::getOneRecord(const std::string& backendModelUniqueId,
                                                            const std::string& firebaseUniqueId,
                                                            const std::optional<std::string>& nestedPath,
                                                            Observation observation, OneRecordCompletion completion) {
  auto log = VXFLog::log();
  log->verbose("BackendRecordsManager - getOne - started");
  log->verbose("BackendRecordsManager - getOne - " + backendModelUniqueId + " - " + firebaseUniqueId + " - " +
               nestedPath.value_or(""));
  // While offline, completion runs at once and no observer handle is returned.
  if (!isOnline()) {
    log->verbose("BackendRecordsManager - getOne - offline");
    completion(DatabaseError::offline());
    return std::nullopt;
  }
  auto data = dataDatabaseReference();
  if (!data) {
    completion(DatabaseError::general());
    return std::nullopt;
  }
  // The location is data/<model>/<record>, followed by each component of the nested path when
  // there is one.
  std::vector<std::string> keys{backendModelUniqueId, firebaseUniqueId};
  if (nestedPath)
    for (auto& component : NSStringVXVariablePath::pathComponents(*nestedPath)) keys.push_back(std::move(component));
  auto location = recordsReadLocation(data, keys);
  // A location that cannot exist is reported as notFound rather than general, since no record can
  // be stored there.
  if (!location) {
    log->verbose("BackendRecordsManager - getOne - notFound");
    completion(DatabaseError::notFound());
    return std::nullopt;
  }

  // With continuous observation this callback runs again on each change, so `completion` is copied
  // into it.
  return observeRecords(location, observation, "getOne", [completion](const Result<Ref<FIRDataSnapshot>>& read) {
    if (!read.succeeded()) return completion(*read.error());
    const Ref<FIRDataSnapshot>& snapshot = read.value();
    // A snapshot that does not exist, or one recordWithFirebaseDataSnapshot turns down, is
    // reported as notFound.
    Ref<VXBackendRecord> record =
        snapshot && snapshot->exists() ? VXBackendRecord::recordWithFirebaseDataSnapshot(snapshot) : nullptr;
    if (record) {
      VXFLog::log()->verbose("BackendRecordsManager - getOne - success");
      completion(NonNullRef(record));
    } else {
      VXFLog::log()->verbose("BackendRecordsManager - getOne - notFound");
      completion(DatabaseError::notFound());
    }
  });
}

std::optional<uint64_t> BackendRecordsManager::getMultipleRecords(
    const std::string& backendModelUniqueId,
    const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo,
    const std::shared_ptr<const SearchInfo>& searchInfo, const std::optional<SortBy>& sortBy,
    std::optional<NSUInteger> limitResults, Observation observation, MultipleRecordsCompletion completion) {
  auto log = VXFLog::log();
  log->verbose("BackendRecordsManager - getMultiple - started");
  log->verbose("getMultiple - " + backendModelUniqueId + " - " +
               (nestedRecordsFetchInfo ? nestedRecordsFetchInfo->firebaseUniqueId : "-") + "|" +
               (nestedRecordsFetchInfo ? nestedRecordsFetchInfo->nestedPath : "-") + " - " +
               (sortBy ? sortBy->path : "-") + "|" + (sortBy && sortBy->ascending ? "true" : "false") + " - " +
               std::to_string(limitResults.value_or(0)) + " - " +
               (observation == Observation::continuous ? "true" : "false"));
  log->verbose("getMultiple - Search - " + (searchInfo ? searchInfo->path() : "") + " - " +
               (searchInfo ? searchInfo->compareMode().description() : "") + " - " +
               (searchInfo ? searchInfo->bindedValueDescription() : ""));
  // The offline check comes before planning, so an offline read never calls convertToFirebasePath.
  if (!isOnline()) {
    log->verbose("BackendRecordsManager - getMultiple - offline");
    completion(DatabaseError::offline());
    return std::nullopt;
  }
  auto application = this->application();
  // The lambda captures by reference; this holds because MultipleRecordsPlan::of calls it only
  // while it runs.
  auto plan = MultipleRecordsPlan::of(
      {backendModelUniqueId, nestedRecordsFetchInfo, searchInfo, sortBy, limitResults}, [&](std::string_view path) {
        return convertToFirebasePath(path, application, backendModelUniqueId, nestedRecordsFetchInfo);
      });
  return runMultipleRecords(plan, observation, std::move(completion));
}

std::optional<uint64_t> BackendRecordsManager::runMultipleRecords(const MultipleRecordsPlan& plan,
                                                                  Observation observation,
                                                                  MultipleRecordsCompletion completion) {
  auto log = VXFLog::log();
  auto data = dataDatabaseReference();
  if (!data) {
    completion(DatabaseError::general());
    return std::nullopt;
  }
  // The location is checked before the refusal: unusable keys yield an empty success even when the
  // plan also holds a refusal.
  auto location = recordsReadLocation(data, plan.locationKeys);
  if (!location) {
    // No record can be stored below a key the database does not take.
    log->debug("BackendRecordsManager - getMultiple - success - records:0");
    completion(std::vector<Ref<VXBackendRecord>>{});
    return std::nullopt;
  }
  if (plan.refusal) {
    log->error("BackendRecordsManager - " + *plan.refusal);
    completion(DatabaseError::general());
    return std::nullopt;
  }

  // The plan sets at most one of sortOrderPath and conditionOrderPath, so the query gets one
  // ordering, then the condition's bounds, then the limit.
  Ref<FIRDatabaseQuery> query = location;
  try {
    if (plan.sortOrderPath) query = query->queryOrderedByChild(*plan.sortOrderPath);
    if (plan.conditionOrderPath) query = query->queryOrderedByChild(*plan.conditionOrderPath);
    // When addBounds returns false, the read fails with general before any observer is added.
    if (plan.condition && !plan.condition->addBounds(query)) {
      completion(DatabaseError::general());
      return std::nullopt;
    }
    if (const auto& limit = plan.databaseLimit)
      query = limit->end == MultipleRecordsPlan::DatabaseLimit::End::first ? query->queryLimitedToFirst(limit->count)
                                                                           : query->queryLimitedToLast(limit->count);
  } catch (const NSException& exception) {
    log->error("BackendRecordsManager - getMultiple - query refused - " + exception.reason());
    completion(DatabaseError::general());
    return std::nullopt;
  }

  // The plan is a reference that may be gone when the callback runs, so the fields the device
  // needs are copied.
  auto deliver = [deviceOrder = plan.deviceOrder, deviceSort = plan.deviceSort, deviceLimit = plan.deviceLimit,
                  completion](const Result<Ref<FIRDataSnapshot>>& read) {
    if (!read.succeeded()) return completion(*read.error());
    std::vector<Ref<VXBackendRecord>> records;
    if (const Ref<FIRDataSnapshot>& snapshot = read.value()) {
      auto children = snapshot->children();
      records.reserve(children.size());
      for (const auto& child : children)
        if (auto record = VXBackendRecord::recordWithFirebaseDataSnapshot(child)) records.push_back(std::move(record));
    }
    switch (deviceOrder) {
      case MultipleRecordsPlan::DeviceOrder::asDelivered: break;
      case MultipleRecordsPlan::DeviceOrder::reversed: std::reverse(records.begin(), records.end()); break;
      case MultipleRecordsPlan::DeviceOrder::sorted:
        // deviceSort is set whenever deviceOrder is sorted, so the dereference follows from the
        // plan.
        ArrayVXBackendRecord::sortByPath(records, deviceSort->path, deviceSort->ascending);
        break;
    }
    // The device limit applies after ordering, so the first n of the final order are kept: a limit
    // of 3 over 5 records keeps the first 3, and a limit of 0 returns none.
    if (deviceLimit && records.size() > *deviceLimit) records.resize(*deviceLimit);
    VXFLog::log()->debug("BackendRecordsManager - getMultiple - success - records:" + std::to_string(records.size()));
    completion(std::move(records));
  };
  return observeRecords(query, observation, "getMultiple", std::move(deliver));
}

std::optional<uint64_t> BackendRecordsManager::observeRecords(
    const Ref<FIRDatabaseQuery>& query, Observation observation, std::string_view operation,
    std::function<void(const Result<Ref<FIRDataSnapshot>>&)> arrived) {
  // A read the database refuses completes once; its observer, if any, is
  // forgotten.
  auto handle = std::make_shared<std::optional<uint64_t>>();
  // The callback may fire after the manager is gone; the weak pointer then skips the handle
  // cleanup.
  std::weak_ptr<BackendRecordsManager> weak = selfRef();
  auto refused = [arrived, weak, handle, operation = std::string(operation)](const Ref<NSError>& error) {
    VXFLog::log()->error("BackendRecordsManager - " + operation + " - refused - " + recordsReadErrorText(error));
    if (auto self = weak.lock(); self && *handle) self->activeObserverDatabaseHandles_.erase(**handle);
    arrived(errorOf(error));
  };
  // The string argument of the database callback is ignored.
  auto deliver = [arrived](const Ref<FIRDataSnapshot>& snapshot, const std::optional<std::string>&) {
    arrived(snapshot);
  };
  // A single read is never tracked and returns no handle to cancel.
  if (observation == Observation::once) {
    query->observeSingleEventOfType(kRecordsReadValueEvent, std::move(deliver), std::move(refused));
    return std::nullopt;
  }
  *handle = query->observeEventType(kRecordsReadValueEvent, std::move(deliver), std::move(refused));
  // The query is kept under its handle so cancelObserverWithFirebaseDatabaseHandle can remove the
  // observer from it.
  activeObserverDatabaseHandles_[**handle] = query;
  return *handle;
}

void BackendRecordsManager::cancelObserverWithFirebaseDatabaseHandle(uint64_t handle) {
  VXFLog::log()->verbose("BackendRecordsManager - cancel observer");
  auto found = activeObserverDatabaseHandles_.find(handle);
  // An unknown handle, or one already cancelled or refused, does nothing.
  if (found == activeObserverDatabaseHandles_.end()) return;
  auto query = found->second;
  activeObserverDatabaseHandles_.erase(found);
  if (query) query->removeObserverWithHandle(static_cast<NSUInteger>(handle));
}
