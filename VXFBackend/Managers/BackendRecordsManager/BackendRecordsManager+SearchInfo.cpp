#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Platform/Firebase/FIRDatabaseQuery.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/Values/NSDate+VXFCore.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "logging/Log.h"

namespace {

using SearchCompareMode = BackendRecordsManager::SearchInfo::CompareMode;

/// The value as the database compares it: dates as milliseconds, colours as
/// their upper-case hex text, anything else as it is.
id searchInfoStoredValue(const id& value) {
  if (auto date = dynamic_cast<const NSDate*>(value.get()))
    return NSNumber::numberWithLongLong(static_cast<long long>(std::trunc(NSDateVXFCore::firebaseTimestamp(*date))));
  if (auto color = dynamic_cast<const UIColor*>(value.get())) {
    std::string hex = UIColorVXFCore::hexaText(*color);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
    return NSString::stringWithUTF8String(hex);
  }
  return value;
}

/// An Int bound moved by one (greaterThan and lessThan are exclusive).
id searchInfoShiftedInt(const id& value, long long by) {
  auto number = dynamic_cast<const NSNumber*>(value.get());
  if (!number || number->isBoolean()) return value;
  return NSNumber::numberWithLongLong(number->longLongValue() + by);
}

std::string searchInfoValueText(const id& value) { return value ? value->description() : "nil"; }

}  // namespace

std::string BackendRecordsManager::SearchInfo::CompareMode::description() const {
  static const char* const kinds[] = {"Int", "Number", "Date", "String", "Bool", "Color"};
  static const char* const modes[] = {"equal",           "greaterThan", "lessThan",  "greaterThanOrEqual",
                                      "lessThanOrEqual", "inRange",     "startsWith"};
  return std::string(kinds[static_cast<int>(kind)]) + "." + modes[static_cast<int>(mode)];
}

std::string BackendRecordsManager::SearchInfo::bindedValueDescription() const {
  if (const auto* range = std::get_if<Range>(&bindedValue))
    return searchInfoValueText(range->from) + "..." + searchInfoValueText(range->to);
  return searchInfoValueText(std::get<id>(bindedValue));
}

bool BackendRecordsManager::SearchInfo::updateDatabaseQuery(
    Ref<FIRDatabaseQuery>& query, bool hasAddedSort, const Ref<VXApplication>& application,
    std::string_view backendModelUniqueId,
    const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo) const {
  using Mode = CompareMode::Mode;
  auto storedPath = convertToFirebasePath(path, application, backendModelUniqueId, nestedRecordsFetchInfo);
  if (!storedPath || storedPath->empty()) {
    VXFLog::log()->error("BackendRecordsManager - search - no stored path for " + path + "");
    return false;
  }
  const Range* range = std::get_if<Range>(&bindedValue);
  if ((compareMode.mode == Mode::inRange) != (range != nullptr)) {
    VXFLog::log()->error("BackendRecordsManager - search - " + compareMode.description() +
                         " with a value of the wrong form");
    return false;
  }
  const bool isInt = compareMode.kind == CompareMode::Kind::Int;
  const id value = range ? nullptr : searchInfoStoredValue(std::get<id>(bindedValue));
  try {
    Ref<FIRDatabaseQuery> changed = hasAddedSort ? query : query->queryOrderedByChild(*storedPath);
    switch (compareMode.mode) {
      case Mode::equal: changed = changed->queryEqualToValue(value, std::nullopt); break;
      case Mode::greaterThan:
        changed = changed->queryStartingAtValue(isInt ? searchInfoShiftedInt(value, 1) : value, std::nullopt);
        break;
      case Mode::lessThan:
        changed = changed->queryEndingAtValue(isInt ? searchInfoShiftedInt(value, -1) : value, std::nullopt);
        break;
      case Mode::greaterThanOrEqual: changed = changed->queryStartingAtValue(value, std::nullopt); break;
      case Mode::lessThanOrEqual: changed = changed->queryEndingAtValue(value, std::nullopt); break;
      case Mode::inRange:
        changed = changed->queryStartingAtValue(searchInfoStoredValue(range->from), std::nullopt)
                      ->queryEndingAtValue(searchInfoStoredValue(range->to), std::nullopt);
        break;
      case Mode::startsWith: {
        auto text = std::dynamic_pointer_cast<NSString>(value);
        if (!text) {
          VXFLog::log()->error("BackendRecordsManager - search - startsWith needs a text");
          return false;
        }
        changed =
            changed->queryStartingAtValue(value, std::nullopt)
                ->queryEndingAtValue(NSString::stringWithUTF8String(text->UTF8String() + "\xEF\xA3\xBF"), std::nullopt);
        break;
      }
    }
    query = changed;
    return true;
  } catch (const NSException& exception) {
    VXFLog::log()->error("BackendRecordsManager - search - refused by the database - " + exception.reason());
    return false;
  }
}
