#pragma once
// The one search condition a list read hands to the database: the compared
// variable path, the compare mode (value kind and mode) and the bound value.
// It orders the query by the condition's stored path (unless the sort
// already did) and adds the mode's bounds:
//
//   equal               equalTo value
//   greaterThan         startAt value (Int: value + 1)
//   lessThan            endAt value (Int: value - 1)
//   greaterThanOrEqual  startAt value
//   lessThanOrEqual     endAt value
//   inRange             startAt from, endAt to
//   startsWith (String) startAt text, endAt text + U+F8FF
//
// Dates are compared as their timestamp in milliseconds, colours as their
// upper-case hex text, booleans and numbers as they are.
#include <optional>
#include <string>
#include <variant>

#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"

struct BackendRecordsManager::SearchInfo {
  struct CompareMode {
    enum class Kind { Int, Number, Date, String, Bool, Color };
    enum class Mode { equal, greaterThan, lessThan, greaterThanOrEqual, lessThanOrEqual, inRange, startsWith };
    Kind kind = Kind::String;
    Mode mode = Mode::equal;
    /// "<Kind>.<mode>", as the read's log line shows it.
    std::string description() const;
  };
  struct Range {
    id from;
    id to;
  };

  std::string path;
  CompareMode compareMode;
  /// The compared value; a Range for inRange.
  std::variant<id, Range> bindedValue;

  /// Whether the condition compares the given path.
  bool canBeUsedWithSortPath(std::string_view sortPath) const { return path == sortPath; }
  /// The compared value as the log shows it.
  std::string bindedValueDescription() const;
  /// Orders the query by the condition's path (unless `hasAddedSort`) and
  /// adds the mode's bounds. False, logged, with the query as it was, when
  /// the path leads to no stored key or the database cannot compare the
  /// value: the condition cannot be asked, and its read fails.
  bool updateDatabaseQuery(Ref<FIRDatabaseQuery>& query, bool hasAddedSort, const Ref<VXApplication>& application,
                           std::string_view backendModelUniqueId,
                           const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo) const;
};
