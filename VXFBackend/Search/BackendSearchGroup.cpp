#include "VXFBackend/Search/BackendSearchGroup.h"

#include <optional>
#include <utility>

#include "Platform/Promise/Promise.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/Helpers/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace {

using RecordSet = BackendSearchRecordSet;
using DatabaseError = BackendRecordsManager::DatabaseError;
using RecordSetPromise = Promise<RecordSet, DatabaseError>;

/// The records of every set whose ids are in all of them, taken from the
/// first.
RecordSet intersectionOfRecordSets(const std::vector<RecordSet>& sets) {
  RecordSet common = sets.front();
  for (const auto& set : sets) std::erase_if(common, [&](const auto& entry) { return !set.contains(entry.first); });
  return common;
}

}  // namespace

void BackendSearchGroup::insertRecords(BackendSearchRecordSet& set, const std::vector<Ref<VXBackendRecord>>& records) {
  for (const auto& record : records) set.try_emplace(record->firebaseUniqueId().value_or(""), record);
}

std::vector<Ref<VXBackendRecord>> BackendSearchGroup::recordsOf(const BackendSearchRecordSet& set) {
  std::vector<Ref<VXBackendRecord>> records;
  records.reserve(set.size());
  for (const auto& [key, record] : set) records.push_back(record);
  return records;
}

// --- AND-server ---

RecordSetPromise BackendSearchGroupAndServer::getBackendRecordsResult(
    const Ref<HandleDataRequestHelperDataRequestVXBackend>& backendDataRequest, bool mayLimitOnServer) const {
  return RecordSetPromise::make([&](const RecordSetPromise::Fulfil& fulfil, const RecordSetPromise::Reject& reject) {
    // The first condition with a server form goes to the server; all the
    // others, before or after it, are tested on the device in order.
    std::shared_ptr<const BackendRecordsManager::SearchInfo> serverCondition;
    std::vector<Ref<BackendSearchFullSearchInfo>> localConditions;
    for (const auto& condition : conditions_) {
      if (!serverCondition) {
        serverCondition = BackendRecordsManager::SearchInfo::withDataRequestBackendFullSearchInfo(*condition);
        if (serverCondition) continue;
      }
      localConditions.push_back(condition);
    }

    HandleDataRequestHelperDataRequestVXBackend::GetMultipleRequestProperties properties;
    try {
      properties = backendDataRequest->getFinalRequestPropertiesForGetMultiple();
    } catch (const HandleDataRequestHelperDataRequestVXBackend::BindValueError&) {
      // The request obtained them before it evaluated its filter.
      fatalError("The filter of a backend data request ran without the model and nesting of its query");
    }
    Ref<VXApplication> application = VXApplication::current();
    if (!application) fatalError(kFoundNilWhileUnwrapping);
    Ref<BackendRecordsManager> manager = VXApplicationBackendHelpers::backendRecordsManager(*application);
    if (!manager) fatalError(kFoundNilWhileUnwrapping);

    // The request sorts and limits what the whole tree yields; a limit
    // asked of the server could drop records the device tests or the other
    // groups would keep.
    std::optional<NSUInteger> limitResults;
    if (serverCondition && localConditions.empty() && mayLimitOnServer)
      limitResults = backendDataRequest->limitResults();

    manager->getMultipleRecords(properties.backendModelUniqueId, properties.nestedRecordsFetchInfo, serverCondition,
                                backendDataRequest->sortBy(), limitResults, BackendRecordsManager::Observation::once,
                                [fulfil, reject, localConditions](
                                    const BackendRecordsManager::Result<std::vector<Ref<VXBackendRecord>>>& read) {
                                  if (!read.succeeded()) {
                                    reject(read.error().value_or(DatabaseError::general()));
                                    return;
                                  }
                                  std::vector<Ref<VXBackendRecord>> records = read.value();
                                  for (const auto& condition : localConditions)
                                    records = ArrayVXBackendRecord::filterByFullSearchInfos(records, *condition);
                                  RecordSet set;
                                  BackendSearchGroup::insertRecords(set, records);
                                  fulfil(std::move(set));
                                });
  });
}

// --- OR ---

RecordSetPromise BackendSearchGroupOrLocal::getBackendRecordsResult(
    const Ref<HandleDataRequestHelperDataRequestVXBackend>& backendDataRequest, bool mayLimitOnServer) const {
  std::vector<RecordSetPromise> reads;
  reads.reserve(nestedGroups_.size());
  for (const auto& group : nestedGroups_)
    reads.push_back(group->getBackendRecordsResult(backendDataRequest, mayLimitOnServer && nestedGroups_.size() == 1));
  auto all = RecordSetPromise::all(reads);
  return RecordSetPromise::make([&](const RecordSetPromise::Fulfil& fulfil, const RecordSetPromise::Reject& reject) {
    all.then(
        [fulfil](const std::vector<RecordSet>& sets) {
          RecordSet united;
          for (const auto& set : sets) united.insert(set.begin(), set.end());
          fulfil(std::move(united));
        },
        [reject](const DatabaseError& error) { reject(error); });
  });
}

// --- AND (the root) ---

void BackendSearchGroupAndLocal::getBackendRecordsResult(
    const Ref<HandleDataRequestHelperDataRequestVXBackend>& backendDataRequest, Block block) const {
  auto fail = [block](const DatabaseError& error) { block(error); };
  if (nestedGroups_.empty()) {
    // A filter with no group at all filters nothing: the model's records.
    BackendSearchGroupAndServer({})
        .getBackendRecordsResult(backendDataRequest)
        .then([block](const RecordSet& set) { block(set); }, fail);
    return;
  }
  std::vector<RecordSetPromise> reads;
  reads.reserve(nestedGroups_.size());
  for (const auto& group : nestedGroups_)
    reads.push_back(group->getBackendRecordsResult(backendDataRequest, nestedGroups_.size() == 1));
  RecordSetPromise::all(reads).then(
      [block](const std::vector<RecordSet>& sets) { block(intersectionOfRecordSets(sets)); }, fail);
}
