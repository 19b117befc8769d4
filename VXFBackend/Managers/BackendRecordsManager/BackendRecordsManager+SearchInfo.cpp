#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/Values/NSDate+VXFCore.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "logging/Log.h"

namespace {

using SearchInfo = BackendRecordsManager::SearchInfo;
using SearchRange = BackendRecordsManagerSearchInfoRange;
using ServerCompareMode = SearchInfo::CompareMode;

std::string searchInfoValueText(const id& value) { return value ? value->description() : "nil"; }

/// The number as a signed 64-bit integer, when it is one without loss (a
/// boolean is not).
std::optional<int64_t> searchInfoWholeNumber(const id& value) {
  auto number = cast<NSNumber>(value);
  if (!number || number->isBoolean()) return std::nullopt;
  if (number->isFloatingPoint()) {
    const double v = number->doubleValue();
    // 2^63 is the first double past the range.
    if (!std::isfinite(v) || v != std::trunc(v) || v < -9223372036854775808.0 || v >= 9223372036854775808.0)
      return std::nullopt;
    return static_cast<int64_t>(v);
  }
  const TypeCode kind = number->kind();
  const bool isUnsigned = kind == TypeCode::UChar || kind == TypeCode::UShort || kind == TypeCode::UInt ||
                          kind == TypeCode::ULong || kind == TypeCode::ULongLong;
  if (isUnsigned && number->unsignedLongLongValue() > static_cast<unsigned long long>(INT64_MAX)) return std::nullopt;
  return number->longLongValue();
}

/// Whether the database, which keeps every number as a 64-bit floating
/// point value, holds the integer exactly: past 2^53 only some integers
/// are held, and a bound the database rounds would find other records
/// than the device test.
bool searchInfoExactInDatabase(int64_t value) {
  const auto held = static_cast<double>(value);
  return held < 9223372036854775808.0 && static_cast<int64_t>(held) == value;
}

/// An integer bound as the database takes it: whole and held exactly.
std::optional<int64_t> searchInfoIntBound(const id& value) {
  auto whole = searchInfoWholeNumber(value);
  if (!whole || !searchInfoExactInDatabase(*whole)) return std::nullopt;
  return whole;
}

/// A number that is not a boolean and not NaN.
Ref<NSNumber> searchInfoPlainNumber(const id& value) {
  auto number = cast<NSNumber>(value);
  if (!number || number->isBoolean() || std::isnan(number->doubleValue())) return nullptr;
  return number;
}

/// The truth value of a boolean, 0 or 1.
std::optional<bool> searchInfoTruth(const id& value) {
  auto number = cast<NSNumber>(value);
  if (!number) return std::nullopt;
  if (number->isBoolean()) return number->boolValue();
  auto whole = searchInfoWholeNumber(value);
  if (whole && (*whole == 0 || *whole == 1)) return *whole == 1;
  return std::nullopt;
}

Ref<NSNumber> searchInfoMilliseconds(const id& value) {
  auto date = cast<NSDate>(value);
  return date ? NSNumber::numberWithDouble(NSDateVXFCore::firebaseTimestamp(*date)) : nullptr;
}

/// The bound of one end as the server takes it; none when the mode cannot
/// take it the way the device test reads it.
id searchInfoEndValue(ServerCompareMode::Kind kind, const id& value) {
  switch (kind) {
    case ServerCompareMode::Kind::int_: return searchInfoIntBound(value) ? value : nullptr;
    case ServerCompareMode::Kind::number: return searchInfoPlainNumber(value);
    case ServerCompareMode::Kind::date: return searchInfoMilliseconds(value);
    default: return nullptr;
  }
}

/// The calls a sub-mode adds to a query ordered by the condition's path,
/// as the bound gives them; none when the bound is not of the form the
/// sub-mode takes. Each sub-mode enumeration has one.
using QueryStep = std::function<Ref<FIRDatabaseQuery>(const Ref<FIRDatabaseQuery>&)>;

QueryStep equalTo(id value) {
  return [value](const Ref<FIRDatabaseQuery>& q) { return q->queryEqualToValue(value, std::nullopt); };
}
QueryStep startingAt(id value) {
  return [value](const Ref<FIRDatabaseQuery>& q) { return q->queryStartingAtValue(value, std::nullopt); };
}
/// Up to the value, from the lowest value of its kind: the database orders
/// records without a value (and values of lower kinds) before every number
/// and text, and an end bound alone would keep them, where the device test
/// keeps no record without a value.
QueryStep upTo(id value, id lowest) {
  return [value, lowest](const Ref<FIRDatabaseQuery>& q) {
    return q->queryStartingAtValue(lowest, std::nullopt)->queryEndingAtValue(value, std::nullopt);
  };
}
QueryStep upToNumber(id value) { return upTo(std::move(value), NSNumber::numberWithDouble(-DBL_MAX)); }

QueryStep rangeOf(ServerCompareMode::Kind kind, const id& value) {
  auto range = cast<SearchRange>(value);
  if (!range) return nullptr;
  id from = searchInfoEndValue(kind, range->from());
  id to = searchInfoEndValue(kind, range->to());
  if (!from || !to) return nullptr;
  return [from, to](const Ref<FIRDatabaseQuery>& q) {
    return q->queryStartingAtValue(from, std::nullopt)->queryEndingAtValue(to, std::nullopt);
  };
}

QueryStep updateDatabaseQuery(ServerCompareMode::Int mode, const id& value) {
  using Int = ServerCompareMode::Int;
  if (mode == Int::inRange) return rangeOf(ServerCompareMode::Kind::int_, value);
  auto v = searchInfoIntBound(value);
  if (!v) return nullptr;
  switch (mode) {
    case Int::equal: return equalTo(NSNumber::numberWithLongLong(*v));
    // The strict orders are the inclusive ones one step further in, which
    // the 64-bit range and the database's numbers must hold.
    case Int::greaterThan:
      if (*v == std::numeric_limits<int64_t>::max() || !searchInfoExactInDatabase(*v + 1)) return nullptr;
      return startingAt(NSNumber::numberWithLongLong(*v + 1));
    case Int::lessThan:
      if (*v == std::numeric_limits<int64_t>::min() || !searchInfoExactInDatabase(*v - 1)) return nullptr;
      return upToNumber(NSNumber::numberWithLongLong(*v - 1));
    case Int::greaterThanOrEqual: return startingAt(NSNumber::numberWithLongLong(*v));
    case Int::lessThanOrEqual: return upToNumber(NSNumber::numberWithLongLong(*v));
    case Int::inRange: break;
  }
  return nullptr;
}

QueryStep updateDatabaseQuery(ServerCompareMode::Number mode, const id& value) {
  using Number = ServerCompareMode::Number;
  if (mode == Number::inRange) return rangeOf(ServerCompareMode::Kind::number, value);
  auto number = searchInfoPlainNumber(value);
  if (!number) return nullptr;
  switch (mode) {
    case Number::equal: return equalTo(number);
    case Number::greaterThanOrEqual: return startingAt(number);
    case Number::lessThanOrEqual: return upToNumber(number);
    case Number::inRange: break;
  }
  return nullptr;
}

QueryStep updateDatabaseQuery(ServerCompareMode::Date mode, const id& value) {
  using Date = ServerCompareMode::Date;
  if (mode == Date::inRange) return rangeOf(ServerCompareMode::Kind::date, value);
  auto milliseconds = searchInfoMilliseconds(value);
  if (!milliseconds) return nullptr;
  switch (mode) {
    case Date::equal: return equalTo(milliseconds);
    case Date::greaterThanOrEqual: return startingAt(milliseconds);
    case Date::lessThanOrEqual: return upToNumber(milliseconds);
    case Date::inRange: break;
  }
  return nullptr;
}

QueryStep updateDatabaseQuery(ServerCompareMode::String mode, const id& value) {
  using String = ServerCompareMode::String;
  auto text = cast<NSString>(value);
  if (!text) return nullptr;
  switch (mode) {
    case String::equal: return equalTo(text);
    case String::startsWith: {
      // U+F8FF, the last character of the private use area, sorts after
      // every text that begins with the bound.
      id end = NSString::stringWithUTF8String(text->UTF8String() + "\xEF\xA3\xBF");
      return [text, end](const Ref<FIRDatabaseQuery>& q) {
        return q->queryStartingAtValue(text, std::nullopt)->queryEndingAtValue(end, std::nullopt);
      };
    }
    case String::lessThanOrEqual: return upTo(text, NSString::stringWithUTF8String(""));
    case String::greaterThanOrEqual: return startingAt(text);
  }
  return nullptr;
}

QueryStep updateDatabaseQuery(ServerCompareMode::Bool /*equal*/, const id& value) {
  // Stored booleans are JSON booleans: 0 and 1 are asked as false and true,
  // as the device test reads them.
  auto truth = searchInfoTruth(value);
  return truth ? equalTo(NSNumber::numberWithBool(*truth)) : nullptr;
}

QueryStep updateDatabaseQuery(ServerCompareMode::Color /*equal*/, const id& value) {
  auto color = cast<UIColor>(value);
  if (!color) return nullptr;
  std::string hex = UIColorVXFCore::hexaText(*color);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
  return equalTo(NSString::stringWithUTF8String(hex));
}

QueryStep searchInfoQueryStep(const ServerCompareMode& mode, const id& value) {
  return std::visit([&](auto subMode) { return updateDatabaseQuery(subMode, value); }, mode.value());
}

}  // namespace

// --- Range ---

Ref<BackendRecordsManagerSearchInfoRange> BackendRecordsManagerSearchInfoRange::rangeWithFrom(id from, id to) {
  auto made = std::make_shared<BackendRecordsManagerSearchInfoRange>();
  made->from_ = std::move(from);
  made->to_ = std::move(to);
  return made;
}

std::string BackendRecordsManagerSearchInfoRange::description() const {
  return searchInfoValueText(from_) + "..." + searchInfoValueText(to_);
}

void BackendRecordsManagerSearchInfoRange::declareRuntimeFace(
    objc::ClassDeclaration<BackendRecordsManagerSearchInfoRange>& d) {
  d.property("from", &BackendRecordsManagerSearchInfoRange::from);
  d.property("to", &BackendRecordsManagerSearchInfoRange::to);
}

// --- Compare mode ---

bool BackendRecordsManager::SearchInfo::CompareMode::isInRange() const {
  if (auto mode = std::get_if<Int>(&value_)) return *mode == Int::inRange;
  if (auto mode = std::get_if<Number>(&value_)) return *mode == Number::inRange;
  if (auto mode = std::get_if<Date>(&value_)) return *mode == Date::inRange;
  return false;
}

std::string BackendRecordsManager::SearchInfo::CompareMode::description() const {
  static const char* const kinds[] = {"Int", "Number", "Date", "String", "Bool", "Color"};
  static const char* const orders[] = {"equal",           "greaterThan", "lessThan", "greaterThanOrEqual",
                                       "lessThanOrEqual", "inRange"};
  static const char* const bounded[] = {"equal", "greaterThanOrEqual", "lessThanOrEqual", "inRange"};
  static const char* const texts[] = {"equal", "startsWith", "lessThanOrEqual", "greaterThanOrEqual"};
  const char* subMode = "equal";
  switch (kind()) {
    case Kind::int_: subMode = orders[static_cast<int>(std::get<Int>(value_))]; break;
    case Kind::number: subMode = bounded[static_cast<int>(std::get<Number>(value_))]; break;
    case Kind::date: subMode = bounded[static_cast<int>(std::get<Date>(value_))]; break;
    case Kind::string: subMode = texts[static_cast<int>(std::get<String>(value_))]; break;
    case Kind::bool_:
    case Kind::color: break;
  }
  return std::string(kinds[static_cast<int>(kind())]) + "." + subMode;
}

// --- The condition ---

BackendRecordsManager::SearchInfo::SearchInfo(std::string path, CompareMode compareMode, id bindedValue)
    : path_(std::move(path)), compareMode_(compareMode), bindedValue_(std::move(bindedValue)) {
  if (!bindedValue_) fatalError(kFoundNilWhileUnwrapping);
}

std::shared_ptr<const BackendRecordsManager::SearchInfo> BackendRecordsManager::SearchInfo::serverForm(
    std::string path, CompareMode compareMode, id bindedValue) {
  if (!bindedValue || !searchInfoQueryStep(compareMode, bindedValue)) return nullptr;
  return std::make_shared<const SearchInfo>(std::move(path), compareMode, std::move(bindedValue));
}

std::string BackendRecordsManager::SearchInfo::bindedValueDescription() const {
  return searchInfoValueText(bindedValue_);
}

bool BackendRecordsManager::SearchInfo::updateDatabaseQuery(
    Ref<FIRDatabaseQuery>& query, bool hasAddedSort, const Ref<VXApplication>& application,
    std::string_view backendModelUniqueId,
    const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo) const {
  Ref<FIRDatabaseQuery> changed = query;
  if (!hasAddedSort) {
    auto storedPath = convertToFirebasePath(path_, application, backendModelUniqueId, nestedRecordsFetchInfo);
    if (!storedPath || storedPath->empty()) {
      VXFLog::log()->error("BackendRecordsManager - search - no stored path for " + path_);
      return false;
    }
    try {
      changed = changed->queryOrderedByChild(*storedPath);
    } catch (const NSException& exception) {
      VXFLog::log()->error("BackendRecordsManager - search - refused by the database - " + exception.reason());
      return false;
    }
  }
  if (!addBounds(changed)) return false;
  query = std::move(changed);
  return true;
}

bool BackendRecordsManager::SearchInfo::addBounds(Ref<FIRDatabaseQuery>& query) const {
  auto step = searchInfoQueryStep(compareMode_, bindedValue_);
  if (!step) {
    VXFLog::log()->error("BackendRecordsManager - search - " + compareMode_.description() + " cannot take " +
                         bindedValueDescription());
    return false;
  }
  try {
    query = step(query);
    return true;
  } catch (const NSException& exception) {
    VXFLog::log()->error("BackendRecordsManager - search - refused by the database - " + exception.reason());
    return false;
  }
}
