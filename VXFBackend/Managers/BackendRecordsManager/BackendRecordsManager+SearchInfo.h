#pragma once
// The one search condition a list read hands to the database: the compared
// variable path, the server compare mode (value kind and sub-mode) and the
// bound value. A resolved condition of a data request converts to it when
// its mode has a server form (init with a resolved condition below); every
// other condition is tested on the device.
//
// The read asks it whether it may share the query's order with the sort
// path (only when the paths are equal), then lets it order the query by its
// stored path (unless the sort already did) and add its bounds:
//
//   Int     equal               equalTo v
//           greaterThan         startAt v + 1
//           lessThan            startAt lowest, endAt v - 1
//           greaterThanOrEqual  startAt v
//           lessThanOrEqual     startAt lowest, endAt v
//           inRange             startAt from, endAt to (sent unchanged)
//   Number  equal, greaterThanOrEqual, lessThanOrEqual, inRange: as Int,
//           the number sent unchanged
//   Date    equal, greaterThanOrEqual, lessThanOrEqual, inRange: as Number,
//           dates sent as milliseconds since 1970 (fractions kept)
//   String  equal               equalTo s
//           startsWith          startAt s, endAt s + U+F8FF
//           lessThanOrEqual     startAt "", endAt s
//           greaterThanOrEqual  startAt s
//   Bool    equal               equalTo the boolean
//   Color   equal               equalTo its upper-case hex text with alpha
//
// The database orders records without a value at the path first, so an end
// bound alone would find them, where the device test finds no record
// without a value: "at most" also starts at the lowest value of its kind
// (the lowest double for numbers and dates, the empty text for texts).
//
// Modes without a row (notEqual, the strict orders of numbers and dates,
// contains, endsWith, the case-insensitive texts) have no server form. Nor
// has a condition whose bound the server would read otherwise than the
// device test does: a bound of another class than the mode takes, an Int
// bound that is not a whole 64-bit number, Int greaterThan on the largest
// and lessThan on the smallest 64-bit number (v + 1 and v - 1 leave the
// range), a NaN, a Bool bound other than false, true, 0 and 1. Those stay
// on the device, where the test decides them.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"

class BackendSearchFullSearchInfo;
template <class T> class VXClassDeclaration;

/// The bound of an inRange condition, on the server and on the device:
/// both ends included.
///
/// Runtime: "VXFBackend.BackendRecordsManager.SearchInfo.Range", with the
/// read-only properties "from" and "to".
class BackendRecordsManagerSearchInfoRange : public NSObject {
  VX_OBJECT_NAMED(BackendRecordsManagerSearchInfoRange, NSObject, "VXFBackend.BackendRecordsManager.SearchInfo.Range")
 public:
  BackendRecordsManagerSearchInfoRange() = default;  // not initialised yet: use rangeWithFrom
  /// init(from:to:).
  static Ref<BackendRecordsManagerSearchInfoRange> rangeWithFrom(id from, id to);

  const id& from() const { return from_; }
  const id& to() const { return to_; }
  /// "<from>...<to>".
  std::string description() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<BackendRecordsManagerSearchInfoRange>& d);

 private:
  id from_;
  id to_;
};

struct BackendRecordsManager::SearchInfo {
  using Range = BackendRecordsManagerSearchInfoRange;

  /// The server test: one case per value kind, each with a sub-mode of its
  /// own. Equal and hashed by case.
  class CompareMode {
   public:
    enum class Int { equal, greaterThan, lessThan, greaterThanOrEqual, lessThanOrEqual, inRange };
    enum class Number { equal, greaterThanOrEqual, lessThanOrEqual, inRange };
    enum class Date { equal, greaterThanOrEqual, lessThanOrEqual, inRange };
    enum class String { equal, startsWith, lessThanOrEqual, greaterThanOrEqual };
    enum class Bool { equal };
    enum class Color { equal };
    /// The kinds, in declaration order.
    enum class Kind { int_, number, date, string, bool_, color };
    using Value = std::variant<Int, Number, Date, String, Bool, Color>;

    // A sub-mode converts to its case.
    CompareMode(Int mode) : value_(mode) {}     // NOLINT(google-explicit-constructor)
    CompareMode(Number mode) : value_(mode) {}  // NOLINT(google-explicit-constructor)
    CompareMode(Date mode) : value_(mode) {}    // NOLINT(google-explicit-constructor)
    CompareMode(String mode) : value_(mode) {}  // NOLINT(google-explicit-constructor)
    CompareMode(Bool mode) : value_(mode) {}    // NOLINT(google-explicit-constructor)
    CompareMode(Color mode) : value_(mode) {}   // NOLINT(google-explicit-constructor)
    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const Value& value() const { return value_; }
    bool isInRange() const;
    /// "<Kind>.<sub-mode>" ("Int.greaterThan"), as the read's log shows it.
    std::string description() const;
    bool operator==(const CompareMode& other) const = default;
    size_t hash() const { return std::hash<Value>()(value_); }

   private:
    Value value_;
  };

  /// init(path:compareMode:bindedValue:). `bindedValue` is never none.
  SearchInfo(std::string path, CompareMode compareMode, id bindedValue);
  /// init(dataRequestBackendFullSearchInfo:): the resolved condition in its
  /// server form, its path and bound taken over unchanged; none when it has
  /// no server form (see above). Defined with the search
  /// (BackendRecordsManager+FullSearchInfo.cpp).
  static std::shared_ptr<const SearchInfo> withDataRequestBackendFullSearchInfo(
      const BackendSearchFullSearchInfo& fullSearchInfo);
  /// The server form of a path, mode and bound, if they have one; the
  /// conversion above without the resolved condition.
  static std::shared_ptr<const SearchInfo> serverForm(std::string path, CompareMode compareMode, id bindedValue);

  const std::string& path() const { return path_; }
  const CompareMode& compareMode() const { return compareMode_; }
  const id& bindedValue() const { return bindedValue_; }

  /// Whether the condition compares exactly the sort path (case-sensitive).
  bool canBeUsedWithSortPath(std::string_view sortPath) const { return path_ == sortPath; }
  /// The compared value as the log shows it.
  std::string bindedValueDescription() const;
  /// Orders the query by the condition's stored path (unless `hasAddedSort`)
  /// and adds the mode's bounds. False, logged, with the query as it was,
  /// when the path leads to no stored key or the bound is not of the form
  /// the mode takes: the condition cannot be asked, and its read fails.
  bool updateDatabaseQuery(Ref<FIRDatabaseQuery>& query, bool hasAddedSort, const Ref<VXApplication>& application,
                           std::string_view backendModelUniqueId,
                           const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo) const;
  /// Adds the mode's bounds to a query already ordered by the condition's
  /// stored path. False, logged, with the query as it was, when the bound is
  /// not of the form the mode takes or the database refuses it.
  bool addBounds(Ref<FIRDatabaseQuery>& query) const;

 private:
  std::string path_;
  CompareMode compareMode_;
  id bindedValue_;
};
