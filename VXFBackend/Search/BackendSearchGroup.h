#pragma once
// The evaluated filter tree of a backend data request that fetches many
// records, resolved afresh from the editable tree at each start
// (BackendSearchEditableGroup.h):
//
//   AndLocal   the records common to all its OR groups (by record id)
//   OrLocal    the records of any of its AND-server groups (by record id)
//   AndServer  one single read of the request's model: the first condition
//              that has a server form goes with it (BackendRecordsManager+
//              SearchInfo.h), the others are tested on the device, in order
//
// Every AND-server read of a tree is under way at once; combining waits for
// all of them, and the first failure (offline, a refused read) decides the
// outcome, the results still to come being ignored. The root reports once,
// on the main thread.
//
// The limit: the records are sorted and limited by the request after the
// tree, so the limit goes to the server only where that cannot drop a
// record the tree would keep: a tree of one OR group with one AND-server
// group whose conditions all go to the server (one server condition, no
// device test). The server applies it only when it ordered by the sort path
// (that is, when the condition's path is the sort path). A tree whose root
// has no OR group reads the model unfiltered.
//
// Main thread only; nothing is locked.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/Ref.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"

class BackendSearchFullSearchInfo;
class BackendSearchGroupAndLocal;
class BackendSearchGroupAndServer;
class BackendSearchGroupOrLocal;
class HandleDataRequestHelperDataRequestVXBackend;
class VXBackendRecord;
template <class T, class E> class Promise;

/// Records by record id: one record per id, in id order (a set: the order
/// means nothing, it only keeps results alike from run to run).
using BackendSearchRecordSet = std::map<std::string, Ref<VXBackendRecord>>;

/// Only encloses the three group kinds; it is not their base.
class BackendSearchGroup {
 public:
  using AndServer = BackendSearchGroupAndServer;
  using OrLocal = BackendSearchGroupOrLocal;
  using AndLocal = BackendSearchGroupAndLocal;

  BackendSearchGroup() = default;

  /// Adds the records to the set by their ids; a record whose id the set
  /// holds already is left out.
  static void insertRecords(BackendSearchRecordSet& set, const std::vector<Ref<VXBackendRecord>>& records);
  /// The set's records as a list, in id order.
  static std::vector<Ref<VXBackendRecord>> recordsOf(const BackendSearchRecordSet& set);
};

/// One single read with at most one server condition; the other conditions
/// are tested on the device.
class BackendSearchGroupAndServer {
 public:
  using Conditions = std::vector<Ref<BackendSearchFullSearchInfo>>;

  /// init(fullSearchInfoConditions:).
  explicit BackendSearchGroupAndServer(Conditions conditions) : conditions_(std::move(conditions)) {}
  const Conditions& conditions() const { return conditions_; }

  /// Starts the read before it returns. `mayLimitOnServer`: this group is
  /// the tree's only one, so the request's limit may go to the server when
  /// every condition does. It reads the request's query: defined with the
  /// data requests (BackendSearchGroup+DataRequest.cpp).
  Promise<BackendSearchRecordSet, BackendRecordsManager::DatabaseError> getBackendRecordsResult(
      const Ref<HandleDataRequestHelperDataRequestVXBackend>& backendDataRequest, bool mayLimitOnServer = true) const;

 private:
  Conditions conditions_;
};

/// The union of its AND-server groups' records.
class BackendSearchGroupOrLocal {
 public:
  using Groups = std::vector<Ref<BackendSearchGroupAndServer>>;

  /// init(nestedGroups:).
  explicit BackendSearchGroupOrLocal(Groups nestedGroups) : nestedGroups_(std::move(nestedGroups)) {}
  const Groups& nestedGroups() const { return nestedGroups_; }

  /// Starts every nested read before it returns; the empty set without
  /// nested groups. `mayLimitOnServer`: this group is the tree's only one.
  Promise<BackendSearchRecordSet, BackendRecordsManager::DatabaseError> getBackendRecordsResult(
      const Ref<HandleDataRequestHelperDataRequestVXBackend>& backendDataRequest, bool mayLimitOnServer = true) const;

 private:
  Groups nestedGroups_;
};

/// The root: the records common to all its OR groups.
class BackendSearchGroupAndLocal {
 public:
  using Groups = std::vector<Ref<BackendSearchGroupOrLocal>>;
  using RecordSetResult = BackendRecordsManager::Result<BackendSearchRecordSet>;
  using Block = std::function<void(const RecordSetResult&)>;

  /// init(nestedGroups:).
  explicit BackendSearchGroupAndLocal(Groups nestedGroups) : nestedGroups_(std::move(nestedGroups)) {}
  const Groups& nestedGroups() const { return nestedGroups_; }

  /// Starts every read of the tree; the block is called once, later, on the
  /// main thread, with the records or the first failure.
  void getBackendRecordsResult(const Ref<HandleDataRequestHelperDataRequestVXBackend>& backendDataRequest,
                               Block block) const;

 private:
  Groups nestedGroups_;
};
