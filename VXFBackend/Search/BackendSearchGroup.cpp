/*
 * Evaluates the filter tree. Each AND-server group reads its own records, an OR group unites its
 * groups' sets, and the root keeps only the ids that every OR group returned; both wait on all
 * their reads through the promise's all. The server-limit flag passes down only while each level
 * has a single child, so only a chain of one OR group and one AND-server group may be limited on
 * the server.
 */
#include "VXFBackend/Search/BackendSearchGroup.h"

#include <utility>
#include <vector>

#include "Platform/Promise/Promise.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"

namespace {

using RecordSet = BackendSearchRecordSet;
using DatabaseError = BackendRecordsManager::DatabaseError;
using RecordSetPromise = Promise<RecordSet, DatabaseError>;

/// The records of every set whose ids are in all of them, taken from the
/// first.
RecordSet intersectionOfRecordSets(const std::vector<RecordSet>& sets) {
  // Callers pass at least one set, so front() exists; the first set also goes through the loop and
  // changes nothing. With {a,b,c}, {b,c} and {c,d}, the result is {c}.
  RecordSet common = sets.front();
  for (const auto& set : sets) std::erase_if(common, [&](const auto& entry) { return !set.contains(entry.first); });
  return common;
}

}  // namespace

void BackendSearchGroup::insertRecords(BackendSearchRecordSet& set, const std::vector<Ref<VXBackendRecord>>& records) {
  // try_emplace keeps the first record under a key. Records with no id all share one key, so only
  // the first of them is kept.
  for (const auto& record : records) set.try_emplace(record->firebaseUniqueId().value_or(""), record);
}

std::vector<Ref<VXBackendRecord>> BackendSearchGroup::recordsOf(const BackendSearchRecordSet& set) {
  std::vector<Ref<VXBackendRecord>> records;
  records.reserve(set.size());
  for (const auto& [key, record] : set) records.push_back(record);
  return records;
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
          // insert skips ids already present, so a record found by several groups comes from the
          // earliest group's set.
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
  // The OR groups get the flag only when the root has exactly one; that group narrows it further
  // by its own count.
  RecordSetPromise::all(reads).then(
      [block](const std::vector<RecordSet>& sets) { block(intersectionOfRecordSets(sets)); }, fail);
}
