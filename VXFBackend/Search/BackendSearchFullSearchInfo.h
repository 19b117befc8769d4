#pragma once
// A resolved search condition: a variable path of a record, a compare mode
// and the value fetched for it when the request started. Its test decides,
// on the device, whether one record satisfies it; every mode is tested,
// also those a database query cannot answer.
//
// The path is variable unique ids joined by "|". The test walks it from
// the record: a component whose variable holds a single record reference
// leads into the related record decoded from the reference's snapshot (a
// reference without one leads nowhere, and the test is false); any other
// component leaves the walk where it is. The last component's variable in
// the record reached holds the value compared; the last component too leads
// into a related record when it holds a reference, where the same unique id
// is looked up. No variable, or no value, makes the test false.
//
// The bound value and the record's value must both be of the mode's kind,
// else the test is false:
//
//   int      numbers that are whole signed 64-bit values (3.0 is, 3.5 is not)
//   number   numbers that are exactly a double (a NaN is only notEqual)
//   bool     boolean numbers, or numbers equal to 0 or 1
//   color    colours, equal when their hex texts with alpha are
//   date     dates, compared as instants
//   string   texts: equal under canonical equivalence; contains, startsWith
//            and endsWith as the text's own searches (an empty bound is
//            contained in nothing but starts and ends every text); orders by
//            UTF-16 code units; the case-insensitive orders and equality by
//            the case-insensitive comparison, contains, starts and ends with
//            both texts lower-cased first
//
// inRange takes a BackendRecordsManager::SearchInfo::Range as its bound,
// whose from and to are of the kind; both ends are included.
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Platform/Runtime/NSObject.h"
#include "VXFBackend/Models/ResolvedRecordCondition.h"
#include "VXFBackend/Search/BackendSearchCompareMode.h"

class NSString;

class BackendSearchFullSearchInfo : public ResolvedRecordCondition {
 public:
  using CompareMode = BackendSearchCompareMode;

  /// A bound value of none is a broken invariant: resolution always finds one.
  BackendSearchFullSearchInfo(std::string path, CompareMode compareMode, id bindedValue);

  const std::string& path() const { return path_; }
  const CompareMode& compareMode() const { return compareMode_; }
  const id& bindedValue() const { return bindedValue_; }

  bool compareResultForRecord(const VXBackendRecord& record) const override;

 private:
  /// The test of the mode's kind on the record's value.
  bool compareValue(const NSObject& value) const;
  bool compareIntValue(CompareMode::Int mode, const NSObject& value) const;
  bool compareNumberValue(CompareMode::Number mode, const NSObject& value) const;
  bool compareBoolValue(CompareMode::Bool mode, const NSObject& value) const;
  bool compareColorValue(CompareMode::Color mode, const NSObject& value) const;
  bool compareDateValue(CompareMode::Date mode, const NSObject& value) const;
  bool compareStringValue(CompareMode::String mode, const NSObject& value) const;

  std::string path_;
  CompareMode compareMode_;
  id bindedValue_;
  /// The path's components and, for a text bound, the bound lower-cased:
  /// what every test would otherwise make again.
  std::vector<std::string> components_;
  Ref<NSString> loweredBound_;
  bool loweredBoundIsASCII_ = false;
  // The bound converted once for the mode's kind, at [0], or the ends of a
  // range at [0] and [1]; none where it does not convert, which fails every
  // test. Dates are their instants.
  std::optional<int64_t> integerBound_[2];
  std::optional<double> doubleBound_[2];
  std::optional<bool> booleanBound_;
  /// The class a value of the mode's kind usually has (values of its
  /// subclasses are found too, more slowly).
  const std::type_info* valueType_ = nullptr;
};
