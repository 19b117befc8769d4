// Reading one record and many records, once or by keeping an observer, and
// ending observers.
#include <algorithm>
#include <memory>
#include <utility>

#include "Platform/Firebase/DatabaseSnapshot.h"
#include "Platform/Firebase/FIRDataSnapshot.h"
#include "Platform/Firebase/FIRDatabaseQuery.h"
#include "Platform/Firebase/FIRDatabaseReference.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"
#include "logging/Log.h"

namespace {

constexpr NSInteger kRecordsReadValueEvent = static_cast<NSInteger>(DatabaseEventType::Value);

/// The reference reached from `reference` by one child per key; none when a
/// key cannot name one child (empty, holding "/", or refused by the
/// database): no record can be stored there.
Ref<FIRDatabaseReference> recordsReadLocation(Ref<FIRDatabaseReference> reference,
                                              const std::vector<std::string>& keys) {
  for (const auto& key : keys) {
    if (!reference || key.empty() || key.find('/') != std::string::npos) return nullptr;
    try {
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
                                                            bool useContinuousObserver,
                                                            OneRecordCompletion completion) {
  auto log = VXFLog::log();
  log->verbose("BackendRecordsManager - getOne - started");
  log->verbose("BackendRecordsManager - getOne - " + backendModelUniqueId + " - " + firebaseUniqueId + " - " +
               nestedPath.value_or(""));
  if (!isOnline()) {
    log->verbose("BackendRecordsManager - getOne - offline");
    completion({std::nullopt, DatabaseError::offline()});
    return std::nullopt;
  }
  auto data = dataDatabaseReference();
  if (!data) {
    completion({std::nullopt, DatabaseError::general()});
    return std::nullopt;
  }
  std::vector<std::string> keys{backendModelUniqueId, firebaseUniqueId};
  if (nestedPath)
    for (auto& component : NSStringVXVariablePath::pathComponents(*nestedPath)) keys.push_back(std::move(component));
  auto location = recordsReadLocation(data, keys);
  if (!location) {
    log->verbose("BackendRecordsManager - getOne - notFound");
    completion({std::nullopt, DatabaseError::notFound()});
    return std::nullopt;
  }

  auto deliver = [completion](const Ref<FIRDataSnapshot>& snapshot, const std::optional<std::string>&) {
    Ref<VXBackendRecord> record =
        snapshot && snapshot->exists() ? VXBackendRecord::recordWithFirebaseDataSnapshot(snapshot) : nullptr;
    if (record) {
      VXFLog::log()->verbose("BackendRecordsManager - getOne - success");
      completion({record, std::nullopt});
    } else {
      VXFLog::log()->verbose("BackendRecordsManager - getOne - notFound");
      completion({std::nullopt, DatabaseError::notFound()});
    }
  };
  return observeRecords(location, useContinuousObserver, "getOne", std::move(deliver),
                        [completion](DatabaseError error) {
                          completion({std::nullopt, error});
                        });
}

std::optional<uint64_t> BackendRecordsManager::getMultipleRecords(
    const std::string& backendModelUniqueId,
    const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo,
    const std::shared_ptr<const SearchInfo>& searchInfo, const std::optional<SortBy>& sortBy,
    std::optional<NSUInteger> limitResults, bool useContinuousObserver, MultipleRecordsCompletion completion) {
  auto log = VXFLog::log();
  log->verbose("BackendRecordsManager - getMultiple - started");
  log->verbose("getMultiple - " + backendModelUniqueId + " - " +
               (nestedRecordsFetchInfo ? nestedRecordsFetchInfo->firebaseUniqueId : "-") + "|" +
               (nestedRecordsFetchInfo ? nestedRecordsFetchInfo->nestedPath : "-") + " - " +
               (sortBy ? sortBy->path : "-") + "|" + (sortBy && sortBy->ascending ? "true" : "false") + " - " +
               std::to_string(limitResults.value_or(0)) + " - " + (useContinuousObserver ? "true" : "false"));
  log->verbose("getMultiple - Search - " + (searchInfo ? searchInfo->path() : "") + " - " +
               (searchInfo ? searchInfo->compareMode().description() : "") + " - " +
               (searchInfo ? searchInfo->bindedValueDescription() : ""));
  if (!isOnline()) {
    log->verbose("BackendRecordsManager - getMultiple - offline");
    completion({std::nullopt, DatabaseError::offline()});
    return std::nullopt;
  }
  auto data = dataDatabaseReference();
  if (!data) {
    completion({std::nullopt, DatabaseError::general()});
    return std::nullopt;
  }
  std::vector<std::string> keys{backendModelUniqueId};
  if (nestedRecordsFetchInfo) {
    keys.push_back(nestedRecordsFetchInfo->firebaseUniqueId);
    for (auto& component : NSStringVXVariablePath::pathComponents(nestedRecordsFetchInfo->nestedPath))
      keys.push_back(std::move(component));
  }
  auto location = recordsReadLocation(data, keys);
  if (!location) {
    // No record can be stored below a key the database does not take.
    log->debug("BackendRecordsManager - getMultiple - success - records:0");
    completion({std::vector<Ref<VXBackendRecord>>{}, std::nullopt});
    return std::nullopt;
  }

  auto application = this->application();
  Ref<FIRDatabaseQuery> query = location;
  bool hasAddedSort = false;
  bool hasAddedLimit = false;
  try {
    if (sortBy && !sortBy->path.empty() && (!searchInfo || searchInfo->canBeUsedWithSortPath(sortBy->path))) {
      // A path with no stored form is sorted on the device.
      auto storedPath = convertToFirebasePath(sortBy->path, application, backendModelUniqueId, nestedRecordsFetchInfo);
      if (storedPath && !storedPath->empty()) {
        query = query->queryOrderedByChild(*storedPath);
        hasAddedSort = true;
      }
    }
    if (searchInfo && !searchInfo->updateDatabaseQuery(query, hasAddedSort, application, backendModelUniqueId,
                                                       nestedRecordsFetchInfo)) {
      completion({std::nullopt, DatabaseError::general()});
      return std::nullopt;
    }
    // A limit of 0 is kept on the device: the database takes none.
    if (limitResults && *limitResults > 0) {
      if (!sortBy) {
        query = query->queryLimitedToFirst(*limitResults);
        hasAddedLimit = true;
      } else if (hasAddedSort) {
        query =
            sortBy->ascending ? query->queryLimitedToFirst(*limitResults) : query->queryLimitedToLast(*limitResults);
        hasAddedLimit = true;
      }
    }
  } catch (const NSException& exception) {
    log->error("BackendRecordsManager - getMultiple - query refused - " + exception.reason());
    completion({std::nullopt, DatabaseError::general()});
    return std::nullopt;
  }

  auto deliver = [sortBy, limitResults, hasAddedSort, hasAddedLimit, completion](const Ref<FIRDataSnapshot>& snapshot,
                                                                                 const std::optional<std::string>&) {
    std::vector<Ref<VXBackendRecord>> records;
    if (snapshot) {
      auto children = snapshot->children();
      records.reserve(children.size());
      for (const auto& child : children)
        if (auto record = VXBackendRecord::recordWithFirebaseDataSnapshot(child)) records.push_back(std::move(record));
    }
    if (sortBy) {
      if (!hasAddedSort) ArrayVXBackendRecord::sortByPath(records, sortBy->path, sortBy->ascending);
      else if (!sortBy->ascending) std::reverse(records.begin(), records.end());
    }
    if (limitResults && !hasAddedLimit && records.size() > *limitResults) records.resize(*limitResults);
    VXFLog::log()->debug("BackendRecordsManager - getMultiple - success - records:" + std::to_string(records.size()));
    completion({std::move(records), std::nullopt});
  };
  return observeRecords(query, useContinuousObserver, "getMultiple", std::move(deliver),
                        [completion](DatabaseError error) {
                          completion({std::nullopt, error});
                        });
}

std::optional<uint64_t> BackendRecordsManager::observeRecords(const Ref<FIRDatabaseQuery>& query,
                                                              bool useContinuousObserver, std::string_view operation,
                                                              FIRDatabaseQuery::SiblingBlock deliver,
                                                              std::function<void(DatabaseError)> fail) {
  // A read the database refuses completes once; its observer, if any, is
  // forgotten.
  auto handle = std::make_shared<std::optional<uint64_t>>();
  std::weak_ptr<BackendRecordsManager> weak = selfRef();
  auto refused = [fail = std::move(fail), weak, handle, operation = std::string(operation)](const Ref<NSError>& error) {
    VXFLog::log()->error("BackendRecordsManager - " + operation + " - refused - " + recordsReadErrorText(error));
    if (auto self = weak.lock(); self && *handle) self->activeObserverDatabaseHandles_.erase(**handle);
    fail(errorOf(error));
  };
  if (!useContinuousObserver) {
    query->observeSingleEventOfType(kRecordsReadValueEvent, std::move(deliver), std::move(refused));
    return std::nullopt;
  }
  *handle = query->observeEventType(kRecordsReadValueEvent, std::move(deliver), std::move(refused));
  activeObserverDatabaseHandles_[**handle] = query;
  return *handle;
}

void BackendRecordsManager::cancelObserverWithFirebaseDatabaseHandle(uint64_t handle) {
  VXFLog::log()->verbose("BackendRecordsManager - cancel observer");
  auto found = activeObserverDatabaseHandles_.find(handle);
  if (found == activeObserverDatabaseHandles_.end()) return;
  auto query = found->second;
  activeObserverDatabaseHandles_.erase(found);
  if (query) query->removeObserverWithHandle(static_cast<NSUInteger>(handle));
}
