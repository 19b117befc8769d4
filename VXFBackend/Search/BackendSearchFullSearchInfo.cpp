#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

namespace {

/// Whether the object is of exactly the class whose type is `type`: one
/// comparison of addresses (another address may still be the same type,
/// which the callers then learn the slower way).
bool isExactlySearchType(const NSObject& object, const std::type_info* type) { return &typeid(object) == type; }

/// The object as a T: an object of exactly that class is told by its type
/// alone, which is cheaper than a search of its class's bases.
template <class T> const T* searchValueAs(const NSObject* object) {
  if (!object) return nullptr;
  if (isExactlySearchType(*object, &typeid(T))) return static_cast<const T*>(object);
  return dynamic_cast<const T*>(object);
}

/// The number as a signed 64-bit integer when it is exactly one: a boolean
/// is 0 or 1, a floating value must be whole and within the range.
std::optional<int64_t> exactSearchInteger(const NSObject* object) {
  auto number = searchValueAs<NSNumber>(object);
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
  auto number = searchValueAs<NSNumber>(object);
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
  auto number = searchValueAs<NSNumber>(object);
  if (!number) return std::nullopt;
  if (number->isBoolean()) return number->boolValue();
  std::optional<double> value = exactSearchDouble(number);
  if (value == 0.0) return false;
  if (value == 1.0) return true;
  return std::nullopt;
}

std::optional<double> searchInstant(const NSObject* object) {
  const NSDate* date = searchValueAs<NSDate>(object);
  return date ? std::optional<double>(date->timeIntervalSinceReferenceDate()) : std::nullopt;
}

/// The two ends of a range bound, each converted; false, leaving them none,
/// when the bound is no range.
template <class T, class Convert> bool searchRangeEnds(const id& bound, Convert convert, std::optional<T> (&ends)[2]) {
  auto range = dynamic_cast<const BackendRecordsManager::SearchInfo::Range*>(bound.get());
  if (!range) return false;
  ends[0] = convert(range->from().get());
  ends[1] = convert(range->to().get());
  return true;
}

/// Whether the value sits between the converted ends, both included.
template <class T> bool isInSearchRange(const std::optional<T>& value, const std::optional<T> (&ends)[2]) {
  return value && ends[0] && ends[1] && *ends[0] <= *value && *value <= *ends[1];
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

bool isASCIISearchNSString(const NSString& text) { return text.length() == text.UTF8String().size(); }

/// Whether the ASCII text, lower-cased, contains the lower-cased ASCII
/// bound; the empty bound is contained in nothing, as in the text's search.
bool containsLoweredASCII(std::string_view text, std::string_view loweredBound) {
  if (loweredBound.empty() || loweredBound.size() > text.size()) return false;
  auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + ('a' - 'A')) : ch; };
  const char first = loweredBound.front();
  for (size_t i = 0, last = text.size() - loweredBound.size(); i <= last; ++i) {
    if (lower(text[i]) != first) continue;
    size_t k = 1;
    while (k < loweredBound.size() && lower(text[i + k]) == loweredBound[k]) ++k;
    if (k == loweredBound.size()) return true;
  }
  return false;
}

/// Whether the text begins with the bound; every text begins with the
/// empty text. Canonically equivalent text matches.
bool searchTextStartsWith(const NSString& text, const NSString& bound) {
  if (bound.length() == 0) return true;
  if (isASCIISearchNSString(text) && isASCIISearchNSString(bound))
    return text.UTF8String().starts_with(bound.UTF8String());
  // Else the text's own search, which matches whole characters only: the
  // first match is at the start exactly when the text begins with it.
  return text.rangeOfString(bound.UTF8String()).location == 0;
}

/// Whether the text ends with the bound; every text ends with the empty text.
bool searchTextEndsWith(const NSString& text, const NSString& bound) {
  if (bound.length() == 0) return true;
  if (isASCIISearchNSString(text) && isASCIISearchNSString(bound))
    return text.UTF8String().ends_with(bound.UTF8String());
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
  switch (compareMode_.kind()) {
    case CompareMode::Kind::Int:
    case CompareMode::Kind::Number:
    case CompareMode::Kind::Bool: valueType_ = &typeid(NSNumber); break;
    case CompareMode::Kind::Color: valueType_ = &typeid(UIColor); break;
    case CompareMode::Kind::Date: valueType_ = &typeid(NSDate); break;
    case CompareMode::Kind::String: valueType_ = &typeid(NSString); break;
  }
  const bool inRange = compareMode_.isInRange();
  switch (compareMode_.kind()) {
    case CompareMode::Kind::Int:
      if (inRange) searchRangeEnds(bindedValue_, exactSearchInteger, integerBound_);
      else integerBound_[0] = exactSearchInteger(bindedValue_.get());
      break;
    case CompareMode::Kind::Number:
    case CompareMode::Kind::Date: {
      auto convert = compareMode_.kind() == CompareMode::Kind::Date ? searchInstant : exactSearchDouble;
      if (inRange) searchRangeEnds(bindedValue_, convert, doubleBound_);
      else doubleBound_[0] = convert(bindedValue_.get());
      break;
    }
    case CompareMode::Kind::Bool: booleanBound_ = exactSearchBoolean(bindedValue_.get()); break;
    case CompareMode::Kind::Color:
    case CompareMode::Kind::String: break;
  }
  // The lower-cased bound of the case-insensitive searches, made once.
  if (auto bound = cast<NSString>(bindedValue_)) {
    loweredBound_ = bound->lowercaseString();
    loweredBoundIsASCII_ = isASCIISearchNSString(*loweredBound_);
  }
}

bool BackendSearchFullSearchInfo::compareResultForRecord(const VXBackendRecord& record) const {
  // A field of the record itself is read where the record keeps it, unless
  // it holds a reference, which leads into the related record; a longer
  // path walks.
  if (components_.size() == 1) {
    const id* stored = record.storedValueWithUniqueId(components_.front());
    if (!stored || !*stored) return false;
    const NSObject* value = stored->get();
    if (isExactlySearchType(*value, valueType_) || !dynamic_cast<const VXBackendRecordReference*>(value))
      return compareValue(*value);
  }
  id value = ArrayVXBackendRecord::valueAtPath(record, components_);
  return value && compareValue(*value);
}

bool BackendSearchFullSearchInfo::compareValue(const NSObject& value) const {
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

bool BackendSearchFullSearchInfo::compareIntValue(CompareMode::Int mode, const NSObject& value) const {
  auto converted = exactSearchInteger(&value);
  if (mode == CompareMode::Int::inRange) return isInSearchRange(converted, integerBound_);
  return converted && integerBound_[0] && compareOrderedSearchValues(mode, *converted, *integerBound_[0]);
}

bool BackendSearchFullSearchInfo::compareNumberValue(CompareMode::Number mode, const NSObject& value) const {
  auto converted = exactSearchDouble(&value);
  if (mode == CompareMode::Number::inRange) return isInSearchRange(converted, doubleBound_);
  return converted && doubleBound_[0] && compareOrderedSearchValues(mode, *converted, *doubleBound_[0]);
}

bool BackendSearchFullSearchInfo::compareBoolValue(CompareMode::Bool mode, const NSObject& value) const {
  auto converted = exactSearchBoolean(&value);
  if (!converted || !booleanBound_) return false;
  return mode == CompareMode::Bool::equal ? *converted == *booleanBound_ : *converted != *booleanBound_;
}

bool BackendSearchFullSearchInfo::compareColorValue(CompareMode::Color mode, const NSObject& value) const {
  auto color = dynamic_cast<const UIColor*>(&value);
  if (!color || !dynamic_cast<const UIColor*>(bindedValue_.get())) return false;
  bool equal = UIColorVXFCore::isEqualToColor(*color, bindedValue_);
  return mode == CompareMode::Color::equal ? equal : !equal;
}

bool BackendSearchFullSearchInfo::compareDateValue(CompareMode::Date mode, const NSObject& value) const {
  auto converted = searchInstant(&value);
  if (mode == CompareMode::Date::inRange) return isInSearchRange(converted, doubleBound_);
  return converted && doubleBound_[0] && compareOrderedSearchValues(mode, *converted, *doubleBound_[0]);
}

bool BackendSearchFullSearchInfo::compareStringValue(CompareMode::String mode, const NSObject& value) const {
  auto text = searchValueAs<NSString>(&value);
  auto bound = loweredBound_ ? static_cast<const NSString*>(bindedValue_.get()) : nullptr;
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
    case S::containsCaseInsensitive: {
      // ASCII text lower-cased as it is read, without making a copy.
      if (isASCIISearchNSString(*text) && loweredBoundIsASCII_)
        return containsLoweredASCII(text->UTF8String(), loweredBound_->UTF8String());
      return text->lowercaseString()->containsString(loweredBound_->UTF8String());
    }
    case S::startsWithCaseInsensitive: return searchTextStartsWith(*text->lowercaseString(), *loweredBound_);
    case S::endsWithCaseInsensitive: return searchTextEndsWith(*text->lowercaseString(), *loweredBound_);
  }
  return false;
}
