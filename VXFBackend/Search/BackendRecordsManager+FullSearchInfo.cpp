// A resolved condition of a data request in its server form: the records
// manager's condition made from the search's, so it is defined here, with
// the search, above the managers.
#include <memory>
#include <optional>

#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Search/BackendSearchCompareMode.h"
#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"

namespace {

using ServerCompareMode = BackendRecordsManager::SearchInfo::CompareMode;

/// The server mode of the same name, if the mode has one.
std::optional<ServerCompareMode> searchInfoServerMode(const BackendSearchCompareMode& mode) {
  using Int = ServerCompareMode::Int;
  using Number = ServerCompareMode::Number;
  using Date = ServerCompareMode::Date;
  using String = ServerCompareMode::String;
  using From = BackendSearchCompareMode;
  // Each kind maps its case to the server mode of the same name. A case with no server counterpart
  // gives none, and the caller then returns no server condition. The cases kept here are exactly
  // those CompareMode::hasServerForm accepts.
  switch (mode.kind()) {
    case From::Kind::Int:
      switch (*mode.as<From::Int>()) {
        case From::Int::equal: return Int::equal;
        case From::Int::greaterThan: return Int::greaterThan;
        case From::Int::greaterThanOrEqual: return Int::greaterThanOrEqual;
        case From::Int::lessThan: return Int::lessThan;
        case From::Int::lessThanOrEqual: return Int::lessThanOrEqual;
        case From::Int::inRange: return Int::inRange;
        // Int notEqual is the only int case without a server form; greaterThan, lessThan and
        // inRange all have one.
        case From::Int::notEqual: return std::nullopt;
      }
      // Reached only if the sub-mode holds a value outside its enum; it falls through to the final
      // none.
      break;
    case From::Kind::Number:
      switch (*mode.as<From::Number>()) {
        case From::Number::equal: return Number::equal;
        case From::Number::greaterThanOrEqual: return Number::greaterThanOrEqual;
        case From::Number::lessThanOrEqual: return Number::lessThanOrEqual;
        case From::Number::inRange: return Number::inRange;
        // Number and date keep only equal, the or-equal bounds and inRange; the strict bounds and
        // notEqual give none.
        case From::Number::notEqual:
        case From::Number::greaterThan:
        case From::Number::lessThan: return std::nullopt;
      }
      break;
    case From::Kind::Bool:
      // Bool and color reach the server only with equal.
      if (*mode.as<From::Bool>() == From::Bool::equal) return ServerCompareMode::Bool::equal;
      return std::nullopt;
    case From::Kind::Color:
      if (*mode.as<From::Color>() == From::Color::equal) return ServerCompareMode::Color::equal;
      return std::nullopt;
    case From::Kind::Date:
      switch (*mode.as<From::Date>()) {
        case From::Date::equal: return Date::equal;
        case From::Date::greaterThanOrEqual: return Date::greaterThanOrEqual;
        case From::Date::lessThanOrEqual: return Date::lessThanOrEqual;
        case From::Date::inRange: return Date::inRange;
        case From::Date::notEqual:
        case From::Date::greaterThan:
        case From::Date::lessThan: return std::nullopt;
      }
      break;
    case From::Kind::String:
      switch (*mode.as<From::String>()) {
        case From::String::equal: return String::equal;
        case From::String::startsWith: return String::startsWith;
        case From::String::lessThanOrEqual: return String::lessThanOrEqual;
        case From::String::greaterThanOrEqual: return String::greaterThanOrEqual;
        // Only equal, startsWith and the two or-equal bounds of string reach the server.
        default: return std::nullopt;  // notEqual, contains, endsWith and the case-insensitive ones
      }
  }
  // Reached only after one of the breaks above.
  return std::nullopt;
}

}  // namespace

// Turns a resolved condition into the records manager's server form, or null when its mode has
// none. For example, string contains gives null, while int greaterThan gives the server int
// greaterThan with the same path and bound value.
std::shared_ptr<const BackendRecordsManager::SearchInfo>
BackendRecordsManager::SearchInfo::withDataRequestBackendFullSearchInfo(
    const BackendSearchFullSearchInfo& fullSearchInfo) {
  auto mode = searchInfoServerMode(fullSearchInfo.compareMode());
  if (!mode) return nullptr;
  return serverForm(fullSearchInfo.path(), *mode, fullSearchInfo.bindedValue());
}
