// The compare modes of backend search conditions: their raw values and the
// texts refused, display names, which modes have a database form, and what
// each parameter type offers and starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFBackend/Search/BackendSearch.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/NSDateOnly.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

namespace BackendSearchCompareModeTests {

namespace {

using CompareMode = BackendSearch::CompareMode;

// One row of kModes, checked against the mode read from rawValue by the first test.
struct ModeRow {
  const char* rawValue;
  const char* displayName;
  // Expected value of hasServerForm() for the mode.
  bool serverForm;
  int offered;  // position in its type's offer list, 0 for never offered
};

// Every mode: raw value, display name, whether a query answers it, and its
// place in the offer list of its type.
const ModeRow kModes[] = {
    {"int-equal", "Equal", true, 1},
    {"int-notEqual", "Not Equal", false, 2},
    {"int-greaterThan", "Greater Than", true, 3},
    {"int-greaterThanOrEqual", "Greater Than or Equal", true, 4},
    {"int-lessThan", "Less Than", true, 5},
    {"int-lessThanOrEqual", "Less Than or Equal", true, 6},
    {"int-inRange", "", true, 0},
    {"number-equal", "Equal", true, 1},
    {"number-notEqual", "Not Equal", false, 2},
    {"number-greaterThan", "Greater Than", false, 3},
    {"number-greaterThanOrEqual", "Greater Than or Equal", true, 4},
    {"number-lessThan", "Less Than", false, 5},
    {"number-lessThanOrEqual", "Less Than or Equal", true, 6},
    {"number-inRange", "", true, 0},
    {"bool-equal", "Equal", true, 1},
    {"bool-notEqual", "Not Equal", false, 2},
    {"color-equal", "Equal", true, 1},
    {"color-notEqual", "Not Equal", false, 2},
    {"date-equal", "Equal", true, 1},
    {"date-notEqual", "Not Equal", false, 2},
    {"date-greaterThan", "After", false, 3},
    {"date-greaterThanOrEqual", "After or Equal", true, 4},
    {"date-lessThan", "Before", false, 5},
    {"date-lessThanOrEqual", "Before or Equal", true, 6},
    {"date-inRange", "", true, 0},
    {"string-equal", "Equal", true, 1},
    {"string-notEqual", "Not Equal", false, 3},
    {"string-contains", "Contains", false, 4},
    {"string-startsWith", "Starts with", true, 6},
    {"string-endsWith", "Ends with", false, 8},
    {"string-lessThanOrEqual", "Less Than or Equal", true, 12},
    {"string-greaterThanOrEqual", "Greater Than or Equal", true, 10},
    {"string-lessThanOrEqualCaseInsensitive", "Less Than or Equal - Case Insensitive", false, 13},
    {"string-greaterThanOrEqualCaseInsensitive", "Greater Than or Equal - Case Insensitive", false, 11},
    {"string-equalCaseInsensitive", "Equal - Case Insensitive", false, 2},
    {"string-containsCaseInsensitive", "Contains - Case Insensitive", false, 5},
    {"string-startsWithCaseInsensitive", "Starts with - Case Insensitive", false, 7},
    {"string-endsWithCaseInsensitive", "Ends with - Case Insensitive", false, 9},
};

// Builds a plain descriptor for a class: no model id and isArray false unless given, which is the
// only form valueType maps to a kind.
Ref<SelectParameterTypeDTO> typeOf(ObjCClass* cls, std::optional<std::string> modelId = std::nullopt,
                                   std::optional<bool> isArray = false) {
  return SelectParameterTypeDTO::withTypeClass(cls, std::move(modelId), isArray);
}

// Turns modes into their raw texts so whole offer lists compare as string vectors with readable
// failures.
std::vector<std::string> rawValuesOf(const std::vector<CompareMode>& modes) {
  std::vector<std::string> raw;
  for (const CompareMode& mode : modes) raw.push_back(mode.rawValue());
  return raw;
}

/// The message a refused raw value stops with.
std::string refusalOf(const std::string& rawValue) {
  // Returns "(read)" when the text is accepted, so a case that expects a message fails with a
  // visible value instead of passing.
  try {
    CompareMode::initWithRawValue(rawValue);
  } catch (const BrokenInvariant& error) { return error.message(); }
  return "(read)";
}

}  // namespace

// fromRawValue must give the mode, initWithRawValue must give an equal one, and its display name,
// server form and place in its kind's offer list must match the row.
TEST(BackendSearchCompareMode, EveryModeReadsBackAndShowsItsTableEntries) {
  std::vector<std::string> seen;
  for (const ModeRow& row : kModes) {
    SCOPED_TRACE(row.rawValue);
    std::optional<CompareMode> mode = CompareMode::fromRawValue(row.rawValue);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->rawValue(), row.rawValue);
    EXPECT_EQ(CompareMode::initWithRawValue(row.rawValue), *mode);
    EXPECT_EQ(mode->displayableName(), row.displayName);
    EXPECT_EQ(mode->hasServerForm(), row.serverForm);
    // Its place among the modes its own type offers.
    std::vector<std::string> offer = rawValuesOf(CompareMode::offeredModes(mode->kind()));
    auto at = std::find(offer.begin(), offer.end(), row.rawValue);
    // The place is 1-based and 0 means absent; for example "string-notEqual" is third in the
    // string offer list (equal, equalCaseInsensitive, notEqual), so it gives 3, and "int-inRange"
    // is never offered, so it gives 0.
    EXPECT_EQ(at == offer.end() ? 0 : at - offer.begin() + 1, row.offered);
    // Each mode must differ from every earlier row, so the 38 rows name 38 distinct modes.
    for (const std::string& other : seen) EXPECT_NE(CompareMode::initWithRawValue(other), *mode) << other;
    seen.push_back(row.rawValue);
  }
  EXPECT_EQ(seen.size(), 38u);
  // The sub-modes list exactly the cases of the table, in its order.
  size_t counted =
      CompareMode::allCases<CompareMode::Int>().size() + CompareMode::allCases<CompareMode::Number>().size() +
      CompareMode::allCases<CompareMode::Bool>().size() + CompareMode::allCases<CompareMode::Color>().size() +
      CompareMode::allCases<CompareMode::Date>().size() + CompareMode::allCases<CompareMode::String>().size();
  // The per-kind case lists add up to the same 38, so no mode exists outside the table.
  EXPECT_EQ(counted, 38u);
  std::vector<std::string> stringCases, tableStrings;
  // allCases lists the string cases in table order, which is not their offer order; a case added
  // or reordered there must be mirrored in kModes.
  for (auto mode : CompareMode::allCases<CompareMode::String>()) stringCases.push_back(CompareMode(mode).rawValue());
  for (const ModeRow& row : kModes)
    if (std::string(row.rawValue).starts_with("string-")) tableStrings.push_back(row.rawValue);
  EXPECT_EQ(stringCases, tableStrings);
}

// Texts that read as a mode must give that mode's canonical raw value; the rest must give no mode
// from fromRawValue and the listed message from initWithRawValue.
TEST(BackendSearchCompareMode, ReadingRawValues) {
  struct Case {
    const char* text;
    const char* reads;  // the mode's raw value, or the refusal's message
  } const cases[] = {
      // Only the type prefix and the text after the last "-" count.
      {"int-x-equal", "int-equal"},
      {"int-equal-", "int-equal"},
      {"string--endsWith", "string-endsWith"},
      {"date-a-b-inRange", "date-inRange"},
      // A known type whose last piece names none of its cases.
      {"int-contains", "Not a compare mode: int-contains"},
      {"bool-greaterThan", "Not a compare mode: bool-greaterThan"},
      {"string-notEqualCaseInsensitive", "Not a compare mode: string-notEqualCaseInsensitive"},
      {"int-Equal", "Not a compare mode: int-Equal"},
      {"int-", "Not a compare mode: int-"},
      {"", "Not a compare mode: "},
      {"---", "Not a compare mode: ---"},
      // No type prefix.
      {"text-equal", "Not supported"},
      {"Int-equal", "Not supported"},
      {"int", "Not supported"},
      {"equal", "Not supported"},
      {"-int-equal", "Not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<CompareMode> mode = CompareMode::fromRawValue(c.text);
    // A case counts as refused when its expected text starts with "Not ", which no raw value does.
    if (std::string(c.reads).starts_with("Not ")) {
      EXPECT_FALSE(mode);
      EXPECT_EQ(refusalOf(c.text), c.reads);
    } else {
      ASSERT_TRUE(mode);
      EXPECT_EQ(mode->rawValue(), c.reads);
    }
  }
  // The sub-modes' own readers answer none instead of refusing.
  EXPECT_EQ(CompareMode::subModeFromRawValue<CompareMode::String>("equalCaseInsensitive"),
            CompareMode::String::equalCaseInsensitive);
  // "contains" names no whole-number case, so the reader answers none rather than throwing.
  EXPECT_EQ(CompareMode::subModeFromRawValue<CompareMode::Int>("contains"), std::nullopt);
  // The match is case-sensitive: "Equal" is not "equal".
  EXPECT_EQ(CompareMode::subModeFromRawValue<CompareMode::Bool>("Equal"), std::nullopt);
}

// For each supported value class, the kind it maps to must offer exactly the listed modes in order
// and default to that kind's equal mode.
TEST(BackendSearchCompareMode, ValueTypesOffersAndDefaults) {
  const std::vector<std::string> ordered = {"equal",    "notEqual",       "greaterThan", "greaterThanOrEqual",
                                            "lessThan", "lessThanOrEqual"};
  // Builds raw values such as "bool-notEqual" from a type word and case names.
  auto prefixed = [](const std::string& word, const std::vector<std::string>& cases) {
    std::vector<std::string> raw;
    for (const std::string& name : cases) raw.push_back(word + "-" + name);
    return raw;
  };
  struct Case {
    ObjCClass* cls;
    std::vector<std::string> offer;
    const char* defaultMode;
  } const cases[] = {
      {IntNumber::staticClass(), prefixed("int", ordered), "int-equal"},
      {NSNumber::staticClass(), prefixed("number", ordered), "number-equal"},
      {BooleanNumber::staticClass(), prefixed("bool", {"equal", "notEqual"}), "bool-equal"},
      {UIColor::staticClass(), prefixed("color", {"equal", "notEqual"}), "color-equal"},
      {NSDate::staticClass(), prefixed("date", ordered), "date-equal"},
      {NSDateOnly::staticClass(), prefixed("date", ordered), "date-equal"},
      {NSString::staticClass(),
       prefixed("string",
                {"equal", "equalCaseInsensitive", "notEqual", "contains", "containsCaseInsensitive", "startsWith",
                 "startsWithCaseInsensitive", "endsWith", "endsWithCaseInsensitive", "greaterThanOrEqual",
                 "greaterThanOrEqualCaseInsensitive", "lessThanOrEqual", "lessThanOrEqualCaseInsensitive"}),
       "string-equal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls->name());
    // NSDate and NSDateOnly both map to the date kind, so they share one offer list and default.
    std::optional<CompareMode::Kind> kind = CompareMode::valueType(*typeOf(c.cls));
    ASSERT_TRUE(kind);
    EXPECT_EQ(rawValuesOf(CompareMode::offeredModes(*kind)), c.offer);
    EXPECT_EQ(CompareMode::defaultMode(*kind).rawValue(), c.defaultMode);
  }
  // Only the plain descriptor of one of those classes has a value type.
  EXPECT_FALSE(CompareMode::valueType(*typeOf(NSString::staticClass(), std::nullopt, true)));
  // An isArray left unknown also gives no kind, just as true does at the line above.
  EXPECT_FALSE(CompareMode::valueType(*typeOf(NSString::staticClass(), std::nullopt, std::nullopt)));
  // A descriptor that carries a model id gives no kind even for NSNumber.
  EXPECT_FALSE(CompareMode::valueType(*typeOf(NSNumber::staticClass(), "VXBackendModel_1")));
  // A class outside the supported set, and at the next line a null class, give no kind instead of
  // throwing.
  EXPECT_FALSE(CompareMode::valueType(*typeOf(UIImage::staticClass())));
  EXPECT_FALSE(CompareMode::valueType(*typeOf(nullptr)));
}

}  // namespace BackendSearchCompareModeTests
