/*
 * Implements compare modes through parallel tables indexed by each enum's case number: case names,
 * display names and all-cases lists. The tables must therefore stay in declaration order. A raw
 * value is parsed by taking the type from a known prefix and the case from the last
 * hyphen-separated piece. fromRawValue and initWithRawValue share that parse, and differ only in
 * returning none or stopping. The remaining functions map a parameter type to its value kind and
 * list the modes an editor offers, with equal as the default.
 */
#include "VXFBackend/Search/BackendSearchCompareMode.h"

#include <array>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/NSDateOnly.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

using CompareMode = BackendSearchCompareMode;

namespace {

// The case names of the seven-case kinds (int, number, date) and of string,
// in declaration order.
constexpr std::array<std::string_view, 7> kOrderedModeNames = {
    "equal", "notEqual", "greaterThan", "greaterThanOrEqual", "lessThan", "lessThanOrEqual", "inRange"};
// Bool and color share these two names, matching their two-case enums.
constexpr std::array<std::string_view, 2> kEqualityModeNames = {"equal", "notEqual"};
// Must follow the String enum's order, because rawValue indexes this table by the case number.
constexpr std::array<std::string_view, 13> kStringModeNames = {"equal",
                                                               "notEqual",
                                                               "contains",
                                                               "startsWith",
                                                               "endsWith",
                                                               "lessThanOrEqual",
                                                               "greaterThanOrEqual",
                                                               "lessThanOrEqualCaseInsensitive",
                                                               "greaterThanOrEqualCaseInsensitive",
                                                               "equalCaseInsensitive",
                                                               "containsCaseInsensitive",
                                                               "startsWithCaseInsensitive",
                                                               "endsWithCaseInsensitive"};

// Casts 0 to N-1 to E, which relies on the enum's cases being numbered from zero without gaps; N
// must equal the case count.
template <class E, size_t N> std::vector<E> allCompareModeCases() {
  std::vector<E> cases;
  for (size_t i = 0; i < N; ++i) cases.push_back(static_cast<E>(i));
  return cases;
}

/// The display names of the ordering kinds' cases: int and number, then
/// date (which speaks of before and after).
constexpr std::array<std::string_view, 7> kOrderedDisplayNames = {
    "Equal", "Not Equal", "Greater Than", "Greater Than or Equal", "Less Than", "Less Than or Equal", ""};
// Date replaces greater and less with after and before; index 6 (inRange) is empty, as in the
// ordered table.
constexpr std::array<std::string_view, 7> kDateDisplayNames = {"Equal",  "Not Equal",       "After", "After or Equal",
                                                               "Before", "Before or Equal", ""};
// Indexed by the String case number; e.g. case 9, equalCaseInsensitive, shows "Equal - Case
// Insensitive".
constexpr std::array<std::string_view, 13> kStringDisplayNames = {"Equal",
                                                                  "Not Equal",
                                                                  "Contains",
                                                                  "Starts with",
                                                                  "Ends with",
                                                                  "Less Than or Equal",
                                                                  "Greater Than or Equal",
                                                                  "Less Than or Equal - Case Insensitive",
                                                                  "Greater Than or Equal - Case Insensitive",
                                                                  "Equal - Case Insensitive",
                                                                  "Contains - Case Insensitive",
                                                                  "Starts with - Case Insensitive",
                                                                  "Ends with - Case Insensitive"};

/// A raw value's type prefixes, tested in this order.
constexpr std::array<std::pair<std::string_view, CompareMode::Kind>, 6> kCompareModePrefixes = {{
    {"int-", CompareMode::Kind::Int},
    {"number-", CompareMode::Kind::Number},
    {"bool-", CompareMode::Kind::Bool},
    {"color-", CompareMode::Kind::Color},
    {"date-", CompareMode::Kind::Date},
    {"string-", CompareMode::Kind::String},
}};

/// The mode of the kind whose case the text names, or none.
std::optional<CompareMode> compareModeOfKind(CompareMode::Kind kind, std::string_view caseText) {
  // Only the type of the dummy argument matters: it picks which enum's cases the text is matched
  // against.
  auto of = [&](auto mode) -> std::optional<CompareMode> {
    auto found = CompareMode::subModeFromRawValue<decltype(mode)>(caseText);
    return found ? std::optional<CompareMode>(*found) : std::nullopt;
  };
  switch (kind) {
    case CompareMode::Kind::Int: return of(CompareMode::Int{});
    case CompareMode::Kind::Number: return of(CompareMode::Number{});
    case CompareMode::Kind::Bool: return of(CompareMode::Bool{});
    case CompareMode::Kind::Color: return of(CompareMode::Color{});
    case CompareMode::Kind::Date: return of(CompareMode::Date{});
    case CompareMode::Kind::String: return of(CompareMode::String{});
  }
  // Reached only with a Kind value outside the enum.
  return std::nullopt;
}

/// Why a raw value is refused, or none when it names a mode.
std::optional<std::string> compareModeRefusal(std::string_view rawValue, std::optional<CompareMode>& mode) {
  // The case text is the last piece between hyphens; empty pieces do not
  // count, so a trailing "-" leaves the piece before it.
  size_t end = rawValue.find_last_not_of('-');
  // The empty text and hyphens only have no piece at all.
  if (end == std::string_view::npos) return "Not a compare mode: " + std::string(rawValue);
  // For "int-x-equal", end is 10 and the last hyphen before it is at 5, so the case text is
  // "equal" (positions 6 to 10). For "int-equal-", the trailing hyphen is skipped and the case
  // text is still "equal".
  size_t start = rawValue.rfind('-', end);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::string_view caseText = rawValue.substr(start, end + 1 - start);
  // The prefix is tested on the whole text. "int-" alone matches the prefix but its case text is
  // "int", which names no int case, so it is refused as not a compare mode.
  for (const auto& [prefix, kind] : kCompareModePrefixes) {
    if (!rawValue.starts_with(prefix)) continue;
    mode = compareModeOfKind(kind, caseText);
    if (!mode) return "Not a compare mode: " + std::string(rawValue);
    return std::nullopt;
  }
  // No prefix matched, whatever the case text was.
  return std::string("Not supported");
}

}  // namespace

// Each list is built once, on its first call, and then shared; its size comes from the matching
// name table.
template <> const std::vector<CompareMode::Int>& CompareMode::allCases() {
  static const auto cases = allCompareModeCases<Int, kOrderedModeNames.size()>();
  return cases;
}
template <> const std::vector<CompareMode::Number>& CompareMode::allCases() {
  static const auto cases = allCompareModeCases<Number, kOrderedModeNames.size()>();
  return cases;
}
template <> const std::vector<CompareMode::Bool>& CompareMode::allCases() {
  static const auto cases = allCompareModeCases<Bool, kEqualityModeNames.size()>();
  return cases;
}
template <> const std::vector<CompareMode::Color>& CompareMode::allCases() {
  static const auto cases = allCompareModeCases<Color, kEqualityModeNames.size()>();
  return cases;
}
template <> const std::vector<CompareMode::Date>& CompareMode::allCases() {
  static const auto cases = allCompareModeCases<Date, kOrderedModeNames.size()>();
  return cases;
}
template <> const std::vector<CompareMode::String>& CompareMode::allCases() {
  static const auto cases = allCompareModeCases<String, kStringModeNames.size()>();
  return cases;
}

// std::array::at throws std::out_of_range for a case number outside the table.
std::string_view CompareMode::rawValue(Int mode) { return kOrderedModeNames.at(size_t(mode)); }
std::string_view CompareMode::rawValue(Number mode) { return kOrderedModeNames.at(size_t(mode)); }
std::string_view CompareMode::rawValue(Bool mode) { return kEqualityModeNames.at(size_t(mode)); }
std::string_view CompareMode::rawValue(Color mode) { return kEqualityModeNames.at(size_t(mode)); }
std::string_view CompareMode::rawValue(Date mode) { return kOrderedModeNames.at(size_t(mode)); }
std::string_view CompareMode::rawValue(String mode) { return kStringModeNames.at(size_t(mode)); }

// Indexed by Kind, so this order must match the Kind enum and the prefix table.
std::string_view CompareMode::typeWord(Kind kind) {
  static constexpr std::array<std::string_view, 6> words = {"int", "number", "bool", "color", "date", "string"};
  return words.at(size_t(kind));
}

// The refusal text is discarded; any refusal gives none.
std::optional<CompareMode> CompareMode::fromRawValue(std::string_view rawValue) {
  std::optional<CompareMode> mode;
  return compareModeRefusal(rawValue, mode) ? std::nullopt : mode;
}

CompareMode CompareMode::initWithRawValue(std::string_view rawValue) {
  std::optional<CompareMode> mode;
  // fatalError stops with the refusal text, so *mode is read only after a mode was found.
  if (auto refusal = compareModeRefusal(rawValue, mode)) fatalError(*refusal);
  return *mode;
}

// E.g. Date greaterThanOrEqual gives "date-greaterThanOrEqual", which fromRawValue reads back to
// the same mode.
std::string CompareMode::rawValue() const {
  std::string text(typeWord(kind()));
  text += '-';
  text += std::visit([](auto mode) { return CompareMode::rawValue(mode); }, value_);
  return text;
}

std::string CompareMode::displayableName() const {
  // The case number of whichever alternative is held indexes that kind's display table.
  size_t index = std::visit([](auto mode) { return size_t(mode); }, value_);
  switch (kind()) {
    case Kind::Int:
    case Kind::Number: return std::string(kOrderedDisplayNames.at(index));
    case Kind::Bool:
    // Bool and color reuse the first two ordered names, since their two cases are equal and
    // notEqual.
    case Kind::Color: return std::string(kOrderedDisplayNames.at(index));  // "Equal", "Not Equal"
    case Kind::Date: return std::string(kDateDisplayNames.at(index));
    case Kind::String: return std::string(kStringDisplayNames.at(index));
  }
  return {};
}

// Must give true for exactly the cases the records manager's server mapping turns into a server
// mode.
bool CompareMode::hasServerForm() const {
  switch (kind()) {
    case Kind::Int: return *as<Int>() != Int::notEqual;
    case Kind::Number: {
      Number mode = *as<Number>();
      return mode == Number::equal || mode == Number::greaterThanOrEqual || mode == Number::lessThanOrEqual ||
             mode == Number::inRange;
    }
    case Kind::Bool: return *as<Bool>() == Bool::equal;
    case Kind::Color: return *as<Color>() == Color::equal;
    case Kind::Date: {
      Date mode = *as<Date>();
      return mode == Date::equal || mode == Date::greaterThanOrEqual || mode == Date::lessThanOrEqual ||
             mode == Date::inRange;
    }
    case Kind::String: {
      String mode = *as<String>();
      return mode == String::equal || mode == String::startsWith || mode == String::lessThanOrEqual ||
             mode == String::greaterThanOrEqual;
    }
  }
  return false;
}

// A parameter with a model id, or whose list flag is true or absent, has no kind; only an explicit
// false passes.
std::optional<CompareMode::Kind> CompareMode::valueType(const SelectParameterTypeDTO& parameterType) {
  if (parameterType.vxObjectUniqueIdentifier() || parameterType.isArray() != std::optional<bool>(false))
    return std::nullopt;
  ObjCClass* typeClass = parameterType.typeClass();
  if (!typeClass) return std::nullopt;
  // Classes are compared for identity, not kinship, so only these exact classes give a kind.
  if (typeClass == IntNumber::staticClass()) return Kind::Int;
  if (typeClass == NSNumber::staticClass()) return Kind::Number;
  if (typeClass == BooleanNumber::staticClass()) return Kind::Bool;
  if (typeClass == UIColor::staticClass()) return Kind::Color;
  // Both date classes give the date kind.
  if (typeClass == NSDate::staticClass() || typeClass == NSDateOnly::staticClass()) return Kind::Date;
  if (typeClass == NSString::staticClass()) return Kind::String;
  return std::nullopt;
}

std::vector<CompareMode> CompareMode::offeredModes(Kind kind) {
  // Lists the six ordered cases of whichever enum the dummy argument has, leaving out inRange.
  auto ordered = [](auto equal) {
    using E = decltype(equal);
    return std::vector<CompareMode>{E::equal,    E::notEqual,       E::greaterThan, E::greaterThanOrEqual,
                                    E::lessThan, E::lessThanOrEqual};
  };
  switch (kind) {
    case Kind::Int: return ordered(Int{});
    case Kind::Number: return ordered(Number{});
    case Kind::Date: return ordered(Date{});
    case Kind::Bool: return {Bool::equal, Bool::notEqual};
    case Kind::Color: return {Color::equal, Color::notEqual};
    // Strings are offered with each case-insensitive variant right after its plain case, not in
    // enum order.
    case Kind::String:
      return {String::equal,
              String::equalCaseInsensitive,
              String::notEqual,
              String::contains,
              String::containsCaseInsensitive,
              String::startsWith,
              String::startsWithCaseInsensitive,
              String::endsWith,
              String::endsWithCaseInsensitive,
              String::greaterThanOrEqual,
              String::greaterThanOrEqualCaseInsensitive,
              String::lessThanOrEqual,
              String::lessThanOrEqualCaseInsensitive};
  }
  // Reached only with a Kind value outside the enum.
  return {};
}

CompareMode CompareMode::defaultMode(Kind kind) {
  switch (kind) {
    case Kind::Int: return Int::equal;
    case Kind::Number: return Number::equal;
    case Kind::Bool: return Bool::equal;
    case Kind::Color: return Color::equal;
    case Kind::Date: return Date::equal;
    case Kind::String: return String::equal;
  }
  // Reached only with a Kind value outside the enum.
  return String::equal;
}
