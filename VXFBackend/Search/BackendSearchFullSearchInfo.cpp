#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

using CompareMode = BackendSearchCompareMode;

namespace {

/// The number as a signed 64-bit integer when it is exactly one: a boolean
/// is 0 or 1, a floating value must be whole and within the range.
std::optional<int64_t> exactSearchInteger(const NSObject* object) {
  auto number = dynamic_cast<const NSNumber*>(object);
  if (!number) return std::nullopt;
  switch (number->kind()) {
    case TypeCode::UChar:
    case TypeCode::UShort:
    case TypeCode::UInt:
    case TypeCode::ULong:
    case TypeCode::ULongLong: {
      unsigned long long value = number->unsignedLongLongValue();
      if (value > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(value);
    }
    case TypeCode::Float:
    case TypeCode::Double: {
      double value = number->doubleValue();
      // -2^63 is exact in a double, 2^63 is the first value past the range.
      if (!std::isfinite(value) || value != std::trunc(value) || value < -0x1p63 || value >= 0x1p63)
        return std::nullopt;
      return static_cast<int64_t>(value);
    }
    default: return number->longLongValue();
  }
}

/// The number as a double when it is exactly one: an integer beyond 2^53
/// that a double cannot hold is not.
std::optional<double> exactSearchDouble(const NSObject* object) {
  auto number = dynamic_cast<const NSNumber*>(object);
  if (!number) return std::nullopt;
  switch (number->kind()) {
    case TypeCode::Float:
    case TypeCode::Double: return number->doubleValue();
    case TypeCode::UChar:
    case TypeCode::UShort:
    case TypeCode::UInt:
    case TypeCode::ULong:
    case TypeCode::ULongLong: {
      unsigned long long value = number->unsignedLongLongValue();
      auto converted = static_cast<double>(value);
      if (converted >= 0x1p64 || static_cast<unsigned long long>(converted) != value) return std::nullopt;
      return converted;
    }
    default: {
      long long value = number->longLongValue();
      auto converted = static_cast<double>(value);
      if (converted >= 0x1p63 || static_cast<long long>(converted) != value) return std::nullopt;
      return converted;
    }
  }
}

/// The number as a boolean: a boolean number, or a number equal to 0 or 1.
std::optional<bool> exactSearchBoolean(const NSObject* object) {
  auto number = dynamic_cast<const NSNumber*>(object);
  if (!number) return std::nullopt;
  if (number->isBoolean()) return number->boolValue();
  std::optional<double> value = exactSearchDouble(number);
  if (value == 0.0) return false;
  if (value == 1.0) return true;
  return std::nullopt;
}

const NSDate* searchDate(const NSObject* object) { return dynamic_cast<const NSDate*>(object); }

/// The two ends of a range bound, or none when the bound is no range.
std::optional<std::pair<const NSObject*, const NSObject*>> searchRangeEnds(const id& bound) {
  auto range = dynamic_cast<const BackendRecordsManager::SearchInfo::Range*>(bound.get());
  if (!range) return std::nullopt;
  return std::pair<const NSObject*, const NSObject*>(range->from().get(), range->to().get());
}

/// Whether the value sits between the converted ends, both included; false
/// when the bound is no range or an end does not convert.
template <class Convert> bool isInSearchRange(const NSObject* value, const id& bound, Convert convert) {
  auto ends = searchRangeEnds(bound);
  if (!ends) return false;
  auto converted = convert(value);
  auto from = convert(ends->first);
  auto to = convert(ends->second);
  return converted && from && to && *from <= *converted && *converted <= *to;
}

/// The ordered tests shared by int, number and date: the sub-mode's
/// comparison of value with bound (inRange is decided before).
template <class Mode, class T> bool compareOrderedSearchValues(Mode mode, T value, T bound) {
  switch (mode) {
    case Mode::equal: return value == bound;
    case Mode::notEqual: return value != bound;
    case Mode::greaterThan: return value > bound;
    case Mode::greaterThanOrEqual: return value >= bound;
    case Mode::lessThan: return value < bound;
    case Mode::lessThanOrEqual: return value <= bound;
    case Mode::inRange: break;
  }
  fatalError("Should be handled in the if");
}

bool isASCIISearchText(const std::string& text) {
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

/// Whether the text begins with the bound; every text begins with the
/// empty text. Canonically equivalent text matches.
bool searchTextStartsWith(const NSString& text, const NSString& bound) {
  if (bound.length() == 0) return true;
  const std::string& utf8 = text.UTF8String();
  if (isASCIISearchText(utf8) && isASCIISearchText(bound.UTF8String())) return utf8.starts_with(bound.UTF8String());
  // Else the text's own search, which matches whole characters only: the
  // first match is at the start exactly when the text begins with it.
  return text.rangeOfString(bound.UTF8String()).location == 0;
}

/// Whether the text ends with the bound; every text ends with the empty text.
bool searchTextEndsWith(const NSString& text, const NSString& bound) {
  if (bound.length() == 0) return true;
  const std::string& utf8 = text.UTF8String();
  if (isASCIISearchText(utf8) && isASCIISearchText(bound.UTF8String())) return utf8.ends_with(bound.UTF8String());
  NSRange found = text.rangeOfString(bound.UTF8String(), NSBackwardsSearch);
  return found.location != NSNotFound && NSMaxRange(found) == text.length();
}

}  // namespace

BackendSearchFullSearchInfo::BackendSearchFullSearchInfo(std::string path, CompareMode compareMode, id bindedValue)
    : path_(std::move(path)),
      compareMode_(compareMode),
      bindedValue_(std::move(bindedValue)),
      components_(NSStringVXVariablePath::pathComponents(path_)) {
  if (!bindedValue_) fatalError("A resolved search condition needs a value to compare with");
  // The lower-cased bound of the case-insensitive searches, made once.
  if (auto bound = cast<NSString>(bindedValue_)) loweredBound_ = bound->lowercaseString();
}

bool BackendSearchFullSearchInfo::compareResultForRecord(const VXBackendRecord& record) const {
  id value = ArrayVXBackendRecord::valueAtPath(record, components_);
  return value && compareValue(value);
}

bool BackendSearchFullSearchInfo::compareValue(const id& value) const {
  return std::visit(
      [&](auto mode) {
        using M = decltype(mode);
        if constexpr (std::is_same_v<M, CompareMode::Int>) return compareIntValue(mode, value);
        else if constexpr (std::is_same_v<M, CompareMode::Number>) return compareNumberValue(mode, value);
        else if constexpr (std::is_same_v<M, CompareMode::Bool>) return compareBoolValue(mode, value);
        else if constexpr (std::is_same_v<M, CompareMode::Color>) return compareColorValue(mode, value);
        else if constexpr (std::is_same_v<M, CompareMode::Date>) return compareDateValue(mode, value);
        else return compareStringValue(mode, value);
      },
      compareMode_.value());
}

bool BackendSearchFullSearchInfo::compareIntValue(CompareMode::Int mode, const id& value) const {
  if (mode == CompareMode::Int::inRange) return isInSearchRange(value.get(), bindedValue_, exactSearchInteger);
  auto converted = exactSearchInteger(value.get());
  auto bound = exactSearchInteger(bindedValue_.get());
  return converted && bound && compareOrderedSearchValues(mode, *converted, *bound);
}

bool BackendSearchFullSearchInfo::compareNumberValue(CompareMode::Number mode, const id& value) const {
  if (mode == CompareMode::Number::inRange) return isInSearchRange(value.get(), bindedValue_, exactSearchDouble);
  auto converted = exactSearchDouble(value.get());
  auto bound = exactSearchDouble(bindedValue_.get());
  return converted && bound && compareOrderedSearchValues(mode, *converted, *bound);
}

bool BackendSearchFullSearchInfo::compareBoolValue(CompareMode::Bool mode, const id& value) const {
  auto converted = exactSearchBoolean(value.get());
  auto bound = exactSearchBoolean(bindedValue_.get());
  if (!converted || !bound) return false;
  return mode == CompareMode::Bool::equal ? *converted == *bound : *converted != *bound;
}

bool BackendSearchFullSearchInfo::compareColorValue(CompareMode::Color mode, const id& value) const {
  auto color = dynamic_cast<const UIColor*>(value.get());
  if (!color || !dynamic_cast<const UIColor*>(bindedValue_.get())) return false;
  bool equal = UIColorVXFCore::isEqualToColor(*color, bindedValue_);
  return mode == CompareMode::Color::equal ? equal : !equal;
}

bool BackendSearchFullSearchInfo::compareDateValue(CompareMode::Date mode, const id& value) const {
  auto instant = [](const NSObject* object) -> std::optional<double> {
    const NSDate* date = searchDate(object);
    return date ? std::optional<double>(date->timeIntervalSinceReferenceDate()) : std::nullopt;
  };
  if (mode == CompareMode::Date::inRange) return isInSearchRange(value.get(), bindedValue_, instant);
  auto converted = instant(value.get());
  auto bound = instant(bindedValue_.get());
  return converted && bound && compareOrderedSearchValues(mode, *converted, *bound);
}

bool BackendSearchFullSearchInfo::compareStringValue(CompareMode::String mode, const id& value) const {
  auto text = dynamic_cast<const NSString*>(value.get());
  auto bound = dynamic_cast<const NSString*>(bindedValue_.get());
  if (!text || !bound) return false;
  using S = CompareMode::String;
  const std::string& other = bound->UTF8String();
  switch (mode) {
    case S::equal: return text->compare(other) == NSOrderedSame;
    case S::notEqual: return text->compare(other) != NSOrderedSame;
    case S::contains: return text->containsString(other);
    case S::startsWith: return searchTextStartsWith(*text, *bound);
    case S::endsWith: return searchTextEndsWith(*text, *bound);
    case S::lessThanOrEqual: return text->compare(other) != NSOrderedDescending;
    case S::greaterThanOrEqual: return text->compare(other) != NSOrderedAscending;
    case S::lessThanOrEqualCaseInsensitive: return text->caseInsensitiveCompare(other) != NSOrderedDescending;
    case S::greaterThanOrEqualCaseInsensitive: return text->caseInsensitiveCompare(other) != NSOrderedAscending;
    case S::equalCaseInsensitive: return text->caseInsensitiveCompare(other) == NSOrderedSame;
    case S::containsCaseInsensitive: return text->lowercaseString()->containsString(loweredBound_->UTF8String());
    case S::startsWithCaseInsensitive: return searchTextStartsWith(*text->lowercaseString(), *loweredBound_);
    case S::endsWithCaseInsensitive: return searchTextEndsWith(*text->lowercaseString(), *loweredBound_);
  }
  return false;
}
