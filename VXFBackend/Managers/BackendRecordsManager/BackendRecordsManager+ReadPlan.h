#pragma once
// The plan of a list read (getMultipleRecords): from the read's model,
// nested records, condition, sort and limit alone, what the database is
// asked and what is left to the device. Planning touches no database and
// no application; the stored key paths of variable paths come from the
// caller (the records manager converts them with convertToFirebasePath).
//
// One query carries one ordering:
// - the sort is asked of the database when its path has a stored form and
//   there is no condition, or the condition compares the same path; a
//   descending sort is then read ascending and reversed on the device.
//   Any other sort is done on the device;
// - the condition orders the query by its own stored path unless the sort
//   ordered it, then adds its bounds; a condition whose path has no stored
//   form cannot be asked, and the read fails;
// - a limit above 0 is asked of the database when there is no sort (the
//   first n in the query's own order) or the database orders for the sort
//   (the first n ascending, the last n descending); any other limit is
//   applied on the device.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"

/// The arguments of a list read that decide its plan.
struct BackendRecordsManager::MultipleRecordsRequest {
  std::string backendModelUniqueId;
  std::optional<MultipleNestedRecordsFetchInfo> nestedRecordsFetchInfo;
  std::shared_ptr<const SearchInfo> searchInfo;
  std::optional<SortBy> sortBy;
  std::optional<NSUInteger> limitResults;
};

struct BackendRecordsManager::MultipleRecordsPlan {
  /// The stored key path of a "|"-separated variable path of the read's
  /// model; none (or empty) when it has none.
  using StoredPathOf = std::function<std::optional<std::string>(std::string_view variablePath)>;

  /// The limit the database applies: the first or the last `count` records
  /// of the query's order.
  struct DatabaseLimit {
    enum class End { first, last };
    End end = End::first;
    NSUInteger count = 0;
    bool operator==(const DatabaseLimit&) const = default;
  };
  /// What the device does to the order the database delivers.
  enum class DeviceOrder {
    asDelivered,  // no sort, or the database's ascending order is the sort's
    reversed,     // the database ordered ascending for a descending sort
    sorted,       // the sort is done on the device (sortBy)
  };

  static MultipleRecordsPlan of(const MultipleRecordsRequest& request, const StoredPathOf& storedPathOf);

  /// The keys of the location read, below "data": the model's, then with
  /// nested records the parent record's and each component of the nested
  /// path.
  std::vector<std::string> locationKeys;
  /// The stored path the database orders by for the sort; none: the query
  /// is not ordered for the sort.
  std::optional<std::string> sortOrderPath;
  /// The condition asked of the database, none without one; it orders the
  /// query by conditionOrderPath when the sort did not.
  std::shared_ptr<const SearchInfo> condition;
  std::optional<std::string> conditionOrderPath;
  std::optional<DatabaseLimit> databaseLimit;
  DeviceOrder deviceOrder = DeviceOrder::asDelivered;
  /// The sort the device applies (DeviceOrder::sorted), or none.
  std::optional<SortBy> deviceSort;
  /// The most records delivered when the database does not limit them.
  std::optional<NSUInteger> deviceLimit;
  /// Why the read cannot be asked (it then fails with `general`); none
  /// when it can.
  std::optional<std::string> refusal;
};
