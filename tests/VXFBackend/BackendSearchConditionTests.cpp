// Search conditions of backend data requests: the editable condition (new,
// read from and written to JSON, retyped, bound, resolved with the value
// its binding gives) and the resolved condition's test of one record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFBackend/Search/BackendSearch.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/NSDateOnly.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "logging/Log.h"

namespace BackendSearchConditionTests {

namespace {

using CompareMode = BackendSearch::CompareMode;
using Editable = BackendSearch::EditableFullSearchInfo;
using FullSearchInfo = BackendSearch::FullSearchInfo;
using Binding = BindableValuePlaceholderEnum;
using Range = BackendRecordsManager::SearchInfo::Range;

Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }
Ref<NSNumber> integer(long long value) { return NSNumber::numberWithLongLong(value); }
Ref<NSNumber> real(double value) { return NSNumber::numberWithDouble(value); }
Ref<NSNumber> boolean(bool value) { return NSNumber::numberWithBool(value); }
Ref<NSDate> at(double seconds) { return NSDate::dateWithTimeIntervalSince1970(seconds); }
Ref<UIColor> rgba(double red, double green, double blue, double alpha = 1) {
  return UIColor::colorWithRed(red, green, blue, alpha);
}
// Wraps two ends into a SearchInfo::Range, the bound that inRange modes take.
id range(id from, id to) { return Range::rangeWithFrom(std::move(from), std::move(to)); }
// Throws on an unknown text, so a mistyped mode in a case table stops the test instead of testing
// something else.
CompareMode mode(const char* rawValue) { return CompareMode::initWithRawValue(rawValue); }

std::string jsonText(const id& object) {
  // Keys are sorted so the JSON text compares stably; "(not JSON)" stands in when the object
  // cannot be serialized.
  return NSJSONSerialization::dataWithJSONObject(object, NSJSONSerialization::WritingSortedKeys).value_or("(not JSON)");
}

/// The message an operation stops with, or "(none)".
template <class F> std::string refusalOf(F&& operation) {
  // Runs the operation and returns the BrokenInvariant message it stops with, or "(none)" if it
  // completes; other exceptions pass through.
  try {
    operation();
  } catch (const BrokenInvariant& error) { return error.message(); }
  return "(none)";
}

/// Two backend models in the current application: a city (population) and
/// a person with a field of each value type, a list of texts, a home city
/// and the cities visited; and a screen model with one variable per type.
class ConditionTest : public ::testing::Test {
 protected:
  // Fields are added to the models first, then both models go into the archive, the archive is
  // attached to the application, and the application is made current; later tests resolve paths
  // such as home|population to the city's field through that setup.
  ConditionTest() {
    VXFLog::setLog(nullptr);
    city->setDisplayName("City");
    population = field(*city, "population", NSNumber::staticClass());
    person->setDisplayName("Person");
    count = field(*person, "count", IntNumber::staticClass());
    age = field(*person, "age", NSNumber::staticClass());
    flag = field(*person, "flag", BooleanNumber::staticClass());
    tint = field(*person, "tint", UIColor::staticClass());
    born = field(*person, "born", NSDate::staticClass());
    nick = field(*person, "nick", NSString::staticClass());
    auto tagsVariable = VXVariable::arrayVariableOfClass(NSString::staticClass());
    tagsVariable->setDisplayName("tags");
    person->setVariable(tagsVariable);
    tags = tagsVariable->uniqueId();
    // home holds one reference to a city record, and visited at 378 a list of them; the path tests
    // step through both.
    auto homeVariable = VXVariable::variableWithVxObjectUniqueId(city->uniqueId());
    homeVariable->setDisplayName("home");
    person->setVariable(homeVariable);
    home = homeVariable->uniqueId();
    auto visitedVariable = VXVariable::arrayVariableOfVXObjectUniqueId(city->uniqueId());
    visitedVariable->setDisplayName("visited");
    person->setVariable(visitedVariable);
    visited = visitedVariable->uniqueId();
    archive->setBackendModel(city);
    archive->setBackendModel(person);
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*application, archive);
    VXApplication::setCurrent(application);
  }
  // Clears the current application so the next test starts from its own fixture.
  ~ConditionTest() override { VXApplication::setCurrent(nullptr); }

  // Returns the variable's unique id, which tests use as a path or path component.
  static std::string field(VXModel& model, const std::string& name, ObjCClass* cls) {
    auto variable = VXVariable::variableWithClass(cls);
    variable->setDisplayName(name);
    model.setVariable(variable);
    return variable->uniqueId();
  }
  // Looks the id up in person only, so it cannot describe a city field.
  Ref<SelectParameterTypeDTO> typeOfField(const std::string& uniqueId) const {
    return SelectParameterTypeDTO::withVariable(person->getVariableWithUniqueId(uniqueId));
  }
  // cast gives null for a non-object, and every caller dereferences the result, so each text
  // passed in must be a JSON object.
  static Ref<NSDictionary> json(const std::string& text) {
    return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text, 0));
  }

  Ref<VXApplication> application = VXApplication::application();
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> city = VXBackendModel::backendModel();
  Ref<VXBackendModel> person = VXBackendModel::backendModel();
  std::string population, count, age, flag, tint, born, nick, tags, home, visited;
};

using EditableConditionTest = ConditionTest;
using RecordTestTest = ConditionTest;

}  // namespace

// --- the editable condition -------------------------------------------------

TEST_F(EditableConditionTest, NewConditionStartsUnboundOnTheNameField) {
  // The new condition points at the person's "name" variable, which the fixture never adds, with
  // the string equal mode and no binding.
  Editable condition(*person);
  EXPECT_EQ(condition.path(), person->getVariableWithName("name")->uniqueId());
  EXPECT_EQ(condition.compareMode(), CompareMode::String::equal);
  EXPECT_TRUE(condition.parameterType()->isEqual(
      SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, false).get()));
  EXPECT_FALSE(condition.isFullyImplemented());
  EXPECT_FALSE(condition.getCurrentBindableValuePlaceholder());
  // 13 is the size of the string offer list.
  EXPECT_EQ(condition.getAvailableCompareModes().size(), 13u);
  // Unbound, the JSON has exactly compareMode and path.
  EXPECT_EQ(jsonText(condition.jsonDictionary()),
            R"({"compareMode":"string-equal","path":")" + condition.path() + "\"}");

  person->removeVariableWithName("name");
  // With "name" removed from the person, constructing a new condition must throw.
  EXPECT_NE(refusalOf([&] { Editable refused(*person); }), "(none)");
}

TEST_F(EditableConditionTest, JSONRoundTrip) {
  // Unbound: two keys, written back as read.
  std::string unbound = R"({"compareMode":"string-contains","path":")" + nick + "\"}";
  Editable read(*json(unbound), *person);
  EXPECT_EQ(read.path(), nick);
  EXPECT_EQ(read.compareMode(), CompareMode::String::contains);
  EXPECT_TRUE(read.parameterType()->isEqual(typeOfField(nick).get()));
  EXPECT_FALSE(read.isFullyImplemented());
  EXPECT_EQ(jsonText(read.jsonDictionary()), unbound);

  // Bound: the binding's own form under "binded", read back the same.
  read.bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{text("Ann")}));
  EXPECT_TRUE(read.isFullyImplemented());
  std::string bound = jsonText(read.jsonDictionary());
  Ref<NSDictionary> boundJSON = json(bound);
  // Three keys: compareMode, path and binded.
  EXPECT_EQ(boundJSON->count(), 3u);
  EXPECT_TRUE(cast<NSDictionary>(boundJSON->objectForKey("binded")));
  // Reading the bound JSON back gives an equal binding and writes the same text.
  Editable again(*boundJSON, *person);
  EXPECT_EQ(again.getCurrentBindableValuePlaceholder(), read.getCurrentBindableValuePlaceholder());
  EXPECT_EQ(jsonText(again.jsonDictionary()), bound);

  // A path through the home city takes the type of the city's field; the
  // mode read stands, though it is not the one the type offers.
  Editable related(*json(R"({"compareMode":"int-greaterThan","path":")" + home + "|" + population + "\"}"), *person);
  EXPECT_TRUE(related.parameterType()->isEqual(
      SelectParameterTypeDTO::withVariable(city->getVariableWithUniqueId(population)).get()));
  EXPECT_EQ(related.compareMode(), CompareMode::Int::greaterThan);

  // A "binded" that is not an object reads unbound.
  Editable notBound(*json(R"({"compareMode":"string-equal","path":")" + nick + R"(","binded":"x"})"), *person);
  EXPECT_FALSE(notBound.isFullyImplemented());
}

TEST_F(EditableConditionTest, UnreadableJSONIsRefused) {
  struct Case {
    std::string json;
    std::string refusal;  // the message, or a part of it
  } const cases[] = {
      {R"({"compareMode":"string-equal"})", "\"path\""},
      {R"({"compareMode":"string-equal","path":3})", "\"path\""},
      {R"({"path":")" + nick + "\"}", "\"compareMode\""},
      {R"({"compareMode":true,"path":")" + nick + "\"}", "\"compareMode\""},
      {R"({"compareMode":"text-equal","path":")" + nick + "\"}", "Not supported"},
      {R"({"compareMode":"int-contains","path":")" + nick + "\"}", "Not a compare mode: int-contains"},
      {R"({"compareMode":"string-equal","path":"VXVariable_none"})", "names no variable"},
      {R"({"compareMode":"string-equal","path":")" + nick + "|" + population + "\"}", "holds no model"},
      {R"({"compareMode":"number-equal","path":")" + home + "|VXVariable_none\"}", "names no variable"},
  };
  // Each text must be refused while reading, and the message must contain the expected fragment,
  // for example the key name for a missing or mistyped key.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string refusal = refusalOf([&] { Editable refused(*json(c.json), *person); });
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
  }
}

// update replaces path and type; mode and binding are kept only when the new type is the same.
TEST_F(EditableConditionTest, RetypingResetsModeAndBindingOnlyForAnotherType) {
  Editable condition(*person);
  condition.setCompareMode(CompareMode::String::contains);
  condition.bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{text("a")}));

  // Another text field: the same type, so mode and binding stay.
  condition.update(nick, typeOfField(nick));
  EXPECT_EQ(condition.path(), nick);
  EXPECT_EQ(condition.compareMode(), CompareMode::String::contains);
  EXPECT_TRUE(condition.isFullyImplemented());

  // A whole-number field: its equal mode, unbound.
  condition.update(count, typeOfField(count));
  EXPECT_EQ(condition.path(), count);
  EXPECT_EQ(condition.compareMode(), CompareMode::Int::equal);
  EXPECT_FALSE(condition.isFullyImplemented());
  EXPECT_EQ(condition.getAvailableCompareModes().size(), 6u);

  // A list of texts has no mode: refused, and the condition stays as it was.
  condition.bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{integer(3)}));
  // A list of texts has no kind; update throws before changing anything, so path, mode and binding
  // remain.
  EXPECT_EQ(refusalOf([&] { condition.update(tags, typeOfField(tags)); }), "Not supported other parameter types");
  EXPECT_EQ(condition.path(), count);
  EXPECT_EQ(condition.compareMode(), CompareMode::Int::equal);
  EXPECT_TRUE(condition.isFullyImplemented());

  EXPECT_EQ(refusalOf([&] { Editable::getDefaultCompareMode(*typeOfField(tags)); }),
            "Not supported other parameter types");
  // A reference to a city has no default value either.
  EXPECT_EQ(refusalOf([&] { condition.getDefaultValue(*typeOfField(home)); }), "Not supported other parameter types");
  EXPECT_EQ(Editable::getDefaultCompareMode(*typeOfField(born)), CompareMode::Date::equal);
}

// getFinalFullSearchInfo needs a binding; it takes the value the binding gives on the screen
// model, or the type's default when it gives none.
TEST_F(EditableConditionTest, ResolutionTakesTheBoundValueOrTheTypesDefault) {
  auto screen = VXModel::model();
  auto given = VXVariable::variableWithClass(NSNumber::staticClass());
  given->setDisplayName("given");
  given->setValue(integer(42));
  screen->setVariable(given);
  auto empty = VXVariable::variableWithClass(NSNumber::staticClass());
  empty->setDisplayName("empty");
  screen->setVariable(empty);

  Editable condition(*person);
  // Resolving before any binding is refused.
  EXPECT_EQ(refusalOf([&] { condition.getFinalFullSearchInfo(screen); }),
            "Should not run without bindableValuePlaceholder");

  // Values the binding gives are taken as they are.
  condition.update(age, typeOfField(age));
  condition.bindWithBindableValuePlaceholder(Binding(Binding::ModelVariablePath{given->uniqueId()}));
  Ref<FullSearchInfo> resolved = condition.getFinalFullSearchInfo(screen);
  EXPECT_EQ(resolved->path(), age);
  EXPECT_EQ(resolved->compareMode(), CompareMode::Number::equal);
  // The binding reads the "given" variable on the screen model, so the value is its 42.
  EXPECT_TRUE(isEqualObjects(resolved->bindedValue(), integer(42)));
  auto constant = text("kept as it is");
  condition.bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{constant}));
  // A static value comes back as the very same object, not a copy.
  EXPECT_EQ(condition.getFinalFullSearchInfo(screen)->bindedValue(), constant);

  // Every binding that gives nothing falls back to the type's default.
  const Binding givingNothing[] = {
      Binding(Binding::ModelVariablePath{empty->uniqueId()}), Binding(Binding::ModelVariablePath{"VXVariable_none"}),
      Binding(Binding::VxView{"VXView_not_on_screen"}),       Binding(Binding::Function{"VXFunction_none"}),
      Binding(Binding::CurrentUserBackend{"name"}),  // nobody is signed in
  };
  // A field and how its fallback value reads through shown.
  struct Default {
    std::string field;
    std::string shown;
  } const defaults[] = {
      {count, "0"}, {age, "0"}, {flag, "false"}, {tint, "#000000FF"}, {born, "1970 +0"}, {nick, "\"\""},
  };
  // Renders a resolved value for comparison: booleans as true/false, numbers by their text,
  // colours as hex with alpha, dates as seconds after 1970, texts in quotes.
  auto shown = [](const id& value) -> std::string {
    if (auto number = cast<NSNumber>(value))
      return number->isBoolean() ? (number->boolValue() ? "true" : "false") : number->stringValue();
    if (auto color = cast<UIColor>(value)) return UIColorVXFCore::hexaText(*color);
    if (auto date = cast<NSDate>(value)) return "1970 +" + std::to_string(int(date->timeIntervalSince1970()));
    if (auto string = cast<NSString>(value)) return "\"" + string->UTF8String() + "\"";
    return "(other)";
  };
  // Six fields times five bindings gives 30 resolutions, each expected to yield the field type's
  // default, for example a date at second 0 reads "1970 +0".
  for (const Default& d : defaults) {
    condition.update(d.field, typeOfField(d.field));
    for (const Binding& binding : givingNothing) {
      SCOPED_TRACE(d.shown + " " + jsonText(binding.jsonDictionary()));
      condition.bindWithBindableValuePlaceholder(binding);
      EXPECT_EQ(shown(condition.getFinalFullSearchInfo(screen)->bindedValue()), d.shown);
    }
  }

  // Bindings a search condition cannot take.
  condition.bindWithBindableValuePlaceholder(Binding(Binding::ResponseParameter{"p", std::nullopt}));
  // A response-parameter binding is accepted when bound but refused at resolution.
  EXPECT_EQ(refusalOf([&] { condition.getFinalFullSearchInfo(screen); }), "Not supported");
}

// --- the resolved condition's test of a record ------------------------------

namespace {

/// One test: a mode, the record's value (none for no value), the bound and
/// the answer.
struct RecordCase {
  // The raw mode text, read through mode() so a typo throws.
  const char* mode;
  // The value stored in the record, read back by the condition at the nick path.
  id value;
  id bound;
  // The expected result of compareResultForRecord.
  bool satisfied;
};

}  // namespace

TEST_F(RecordTestTest, EachKindsTestOfTheRecordsValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 2^63 as an unsigned number lies past the signed 64-bit range, so it is not a whole number here
  // and even int-notEqual is false.
  auto unsignedBig = NSNumber::numberWithUnsignedLongLong(1ull << 63);
  // A double cannot hold 2^53+1 exactly; against 2^53 both number-equal and number-notEqual are
  // expected false.
  auto twoTo53Plus1 = integer((1ll << 53) + 1);
  const RecordCase cases[] = {
      // Whole numbers: 3.0 is 3, 3.5 and numbers past 64 bits are none.
      {"int-equal", integer(3), integer(3), true},
      {"int-equal", real(3.0), integer(3), true},
      {"int-equal", real(3.5), integer(3), false},
      {"int-equal", integer(3), real(3.0), true},
      {"int-equal", integer(3), real(3.5), false},
      {"int-notEqual", real(3.5), integer(3), false},
      {"int-notEqual", integer(4), integer(3), true},
      {"int-notEqual", unsignedBig, integer(0), false},
      {"int-notEqual", real(1e19), integer(0), false},
      {"int-equal", NSNumber::numberWithUnsignedLongLong(7), integer(7), true},
      {"int-greaterThan", integer(4), integer(3), true},
      {"int-greaterThan", integer(3), integer(3), false},
      {"int-greaterThanOrEqual", integer(3), integer(3), true},
      {"int-lessThan", integer(2), integer(3), true},
      {"int-lessThan", integer(3), integer(3), false},
      {"int-lessThanOrEqual", integer(3), integer(3), true},
      {"int-lessThanOrEqual", integer(4), integer(3), false},
      {"int-equal", integer(3), text("3"), false},
      {"int-equal", text("3"), integer(3), false},
      // Ranges include both ends.
      {"int-inRange", integer(1), range(integer(1), integer(5)), true},
      {"int-inRange", integer(5), range(integer(1), integer(5)), true},
      {"int-inRange", integer(0), range(integer(1), integer(5)), false},
      {"int-inRange", integer(6), range(integer(1), integer(5)), false},
      {"int-inRange", real(3.5), range(integer(1), integer(5)), false},
      {"int-inRange", integer(3), range(integer(5), integer(1)), false},
      {"int-inRange", integer(3), range(integer(1), real(5.5)), false},
      {"int-inRange", integer(3), integer(3), false},
      {"number-equal", integer(3), integer(3), true},
      {"number-equal", real(3.0), integer(3), true},
      {"number-equal", real(3.5), integer(3), false},
      {"number-greaterThan", real(3.5), integer(3), true},
      {"number-lessThan", real(2.5), real(3), true},
      {"number-equal", twoTo53Plus1, integer(1ll << 53), false},
      {"number-notEqual", twoTo53Plus1, integer(1ll << 53), false},
      {"number-equal", real(nan), real(nan), false},
      {"number-lessThanOrEqual", real(nan), real(1), false},
      {"number-greaterThanOrEqual", real(1), real(nan), false},
      {"number-notEqual", real(nan), real(nan), true},
      {"number-inRange", real(2.5), range(real(1.5), real(2.5)), true},
      {"number-inRange", real(2.6), range(real(1.5), real(2.5)), false},
      {"number-equal", real(1), at(1), false},
      // Booleans: a boolean number, or a number that is 0 or 1.
      {"bool-equal", boolean(true), boolean(true), true},
      {"bool-equal", integer(1), boolean(true), true},
      {"bool-equal", real(1.0), boolean(true), true},
      {"bool-equal", boolean(false), boolean(true), false},
      {"bool-notEqual", integer(0), boolean(true), true},
      {"bool-equal", integer(2), boolean(true), false},
      {"bool-notEqual", integer(2), boolean(true), false},
      {"bool-notEqual", boolean(false), integer(2), false},
      // Colours by their hex texts with alpha.
      {"color-equal", rgba(1, 0, 0), rgba(1, 0, 0), true},
      {"color-equal", rgba(1, 0, 0), rgba(1, 0, 0, 0.5), false},
      {"color-notEqual", rgba(1, 0, 0), rgba(0, 0, 1), true},
      {"color-notEqual", rgba(1, 0, 0), rgba(1, 0, 0), false},
      {"color-equal", text("#FF0000FF"), rgba(1, 0, 0), false},
      // Dates as instants; a date of a date-only field is a date.
      {"date-equal", at(100), at(100), true},
      {"date-equal", NSDateOnly::dateWithTimeIntervalSince1970(100), at(100), true},
      {"date-notEqual", at(101), at(100), true},
      {"date-greaterThan", at(101), at(100), true},
      {"date-greaterThan", at(100), at(100), false},
      {"date-greaterThanOrEqual", at(100), at(100), true},
      {"date-lessThan", at(99.5), at(100), true},
      {"date-lessThanOrEqual", at(100.001), at(100), false},
      {"date-inRange", at(10), range(at(10), at(20)), true},
      {"date-inRange", at(20), range(at(10), at(20)), true},
      {"date-inRange", at(20.5), range(at(10), at(20)), false},
      {"date-inRange", at(15), range(integer(10), integer(20)), false},
      {"date-equal", at(100), real(100), false},
      // Texts.
      {"string-equal", text("abc"), text("abc"), true},
      {"string-equal", text("ABC"), text("abc"), false},
      {"string-equal", text("e\u0301"), text("\u00e9"), true},  // canonically equal
      {"string-notEqual", text("ABC"), text("abc"), true},
      {"string-notEqual", text("e\u0301"), text("\u00e9"), false},
      {"string-equalCaseInsensitive", text("ABC"), text("abc"), true},
      {"string-equalCaseInsensitive", text("ABD"), text("abc"), false},
      {"string-contains", text("abc"), text("b"), true},
      {"string-contains", text("abc"), text("B"), false},
      {"string-contains", text("abc"), text(""), false},
      {"string-containsCaseInsensitive", text("abc"), text("B"), true},
      {"string-containsCaseInsensitive", text("B\u00c4R"), text("\u00e4"), true},
      {"string-containsCaseInsensitive", text("abc"), text(""), false},
      {"string-startsWith", text("abc"), text("ab"), true},
      {"string-startsWith", text("abc"), text("bc"), false},
      {"string-startsWith", text("abc"), text(""), true},
      {"string-startsWith", text(""), text(""), true},
      {"string-startsWith", text("e\u0301tude"), text("\u00e9"), true},
      {"string-startsWith", text("e\u0301tude"), text("e"), false},  // not part of a character
      {"string-startsWithCaseInsensitive", text("ABC"), text("ab"), true},
      {"string-startsWithCaseInsensitive", text("ABC"), text(""), true},
      {"string-endsWith", text("abc"), text("bc"), true},
      {"string-endsWith", text("abc"), text("ab"), false},
      {"string-endsWith", text("abc"), text(""), true},
      {"string-endsWith", text("caf\u00e9"), text("e\u0301"), true},
      {"string-endsWith", text("cafe\u0301"), text("\u0301"), false},
      {"string-endsWithCaseInsensitive", text("ABC"), text("bc"), true},
      {"string-endsWithCaseInsensitive", text("ABC"), text(""), true},
      {"string-lessThanOrEqual", text("abc"), text("abd"), true},
      {"string-lessThanOrEqual", text("abc"), text("ABC"), false},  // lower case after upper case
      {"string-greaterThanOrEqual", text("abc"), text("ABC"), true},
      {"string-greaterThanOrEqual", text("abc"), text("abd"), false},
      {"string-lessThanOrEqualCaseInsensitive", text("abc"), text("ABD"), true},
      {"string-lessThanOrEqualCaseInsensitive", text("abc"), text("ABC"), true},
      {"string-greaterThanOrEqualCaseInsensitive", text("abc"), text("ABC"), true},
      {"string-greaterThanOrEqualCaseInsensitive", text("abc"), text("ABD"), false},
      {"string-equal", integer(3), text("3"), false},
      {"string-equal", text("3"), integer(3), false},
  };
  // The trace shows mode, value and bound, so a failing row can be found among the cases.
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.value->description() + " " + c.bound->description());
    // A fresh record for each case keeps an earlier stored value from leaking into the next.
    auto record = VXBackendRecord::recordWithBackendModelWithoutValues(*person);
    // The value goes into the nick variable whatever its kind, so the outcome depends only on the
    // mode, the stored value and the bound, not on the field's declared type.
    record->getVariableWithUniqueId(nick)->setStoredValue(c.value);
    // The resolved condition is built directly from path, mode and bound, with no binding or
    // resolution.
    FullSearchInfo condition(nick, mode(c.mode), c.bound);
    EXPECT_EQ(condition.compareResultForRecord(*record), c.satisfied);
  }
}

TEST_F(RecordTestTest, NoValueSatisfiesNoMode) {
  // A bound of each kind that a value of that kind could satisfy.
  auto boundFor = [](const CompareMode& compareMode) -> id {
    // Each kind gets a bound that a value of that kind could satisfy; inRange modes need a range.
    switch (compareMode.kind()) {
      case CompareMode::Kind::Int:
      case CompareMode::Kind::Number:
        return compareMode.rawValue().ends_with("inRange") ? range(integer(0), integer(9)) : integer(1);
      case CompareMode::Kind::Bool: return boolean(true);
      case CompareMode::Kind::Color: return rgba(0, 0, 0);
      case CompareMode::Kind::Date: return compareMode.rawValue().ends_with("inRange") ? range(at(0), at(9)) : at(1);
      case CompareMode::Kind::String: return text("");
    }
    // Every kind returns inside the switch; this return only completes the function.
    return nullptr;
  };
  // The record has no stored values, so every path finds nothing.
  auto withoutValue = VXBackendRecord::recordWithBackendModelWithoutValues(*person);
  std::vector<CompareMode> modes;
  for (auto kind : {CompareMode::Kind::Int, CompareMode::Kind::Number, CompareMode::Kind::Bool,
                    CompareMode::Kind::Color, CompareMode::Kind::Date, CompareMode::Kind::String})
    for (const CompareMode& offered : CompareMode::offeredModes(kind)) modes.push_back(offered);
  // The offer lists give 6+6+2+2+6+13 = 35 modes; the three inRange modes are never offered, and
  // adding them makes 38, every mode.
  modes.insert(modes.end(), {CompareMode::Int::inRange, CompareMode::Number::inRange, CompareMode::Date::inRange});
  ASSERT_EQ(modes.size(), 38u);
  for (const CompareMode& compareMode : modes) {
    SCOPED_TRACE(compareMode.rawValue());
    // No stored value fails every mode, including notEqual; an unknown path fails them too.
    EXPECT_FALSE(FullSearchInfo(nick, compareMode, boundFor(compareMode)).compareResultForRecord(*withoutValue));
    EXPECT_FALSE(
        FullSearchInfo("VXVariable_none", compareMode, boundFor(compareMode)).compareResultForRecord(*withoutValue));
  }
}

TEST_F(RecordTestTest, PathsWalkIntoRelatedRecords) {
  // Wraps JSON as a snapshot at /data/m/k so records are decoded just as they are from the
  // database; bad test JSON throws.
  auto snapshotOf = [](const std::string& json) {
    std::string error;
    auto value = DatabaseValue::fromJSON(json, &error);
    if (!value) throw std::runtime_error("bad JSON in a test: " + error);
    return FIRDataSnapshot::make(nullptr, DatabaseSnapshot{*DatabasePath::parse("/data/m/k"), value->normalized(), {}});
  };
  // A city record embedded in place, with its id, class, name and population.
  auto cityJSON = [&](const std::string& id, int people) {
    return R"({"id":")" + id + R"(","class":")" + city->uniqueId() + R"(","name":"City",")" + population +
           "\":" + std::to_string(people) + "}";
  };
  // A person with age 30 plus whatever entries are appended.
  auto decoded = [&](const std::string& entries) {
    return VXBackendRecord::recordWithFirebaseDataSnapshot(
        snapshotOf(R"({"id":"p","class":")" + person->uniqueId() + R"(",")" + age + "\":30" + entries + "}"));
  };
  // home holds city c1 with population 700; visited is a map holding city c2 with population 5.
  auto livesInOslo =
      decoded(",\"" + home + "\":" + cityJSON("c1", 700) + ",\"" + visited + R"(":{"c2":)" + cityJSON("c2", 5) + "}");
  auto population700 = [&](const std::string& path) {
    return FullSearchInfo(path, CompareMode::Number::equal, integer(700));
  };
  // home|population steps into c1 and compares its 700.
  EXPECT_TRUE(population700(home + "|" + population).compareResultForRecord(*livesInOslo));
  EXPECT_FALSE(FullSearchInfo(home + "|" + population, CompareMode::Number::equal, integer(5))
                   .compareResultForRecord(*livesInOslo));
  // A list of references leaves the walk in the person: its own age counts.
  EXPECT_TRUE(
      FullSearchInfo(visited + "|" + age, CompareMode::Int::equal, integer(30)).compareResultForRecord(*livesInOslo));
  // visited|population finds no population because the walk stays in the person, which has none.
  EXPECT_FALSE(population700(visited + "|" + population).compareResultForRecord(*livesInOslo));
  // A path ending on the relationship looks for it in the related city.
  EXPECT_FALSE(FullSearchInfo(home, CompareMode::String::notEqual, text("x")).compareResultForRecord(*livesInOslo));

  // A reference without a snapshot leads nowhere: every test is false.
  auto unread = VXBackendRecord::recordWithBackendModelWithoutValues(*person);
  // The reference names a city record c9 but carries no snapshot, so nothing can be read through
  // it.
  unread->getVariableWithUniqueId(home)->setStoredValue(
      VXBackendRecordReference::referenceWithFirebaseUniqueId("c9", "", city->uniqueId()));
  unread->getVariableWithUniqueId(age)->setStoredValue(integer(30));
  // Both equal and notEqual fail through the unreadable reference.
  EXPECT_FALSE(population700(home + "|" + population).compareResultForRecord(*unread));
  EXPECT_FALSE(FullSearchInfo(home + "|" + population, CompareMode::Number::notEqual, integer(700))
                   .compareResultForRecord(*unread));
  // Even the person's own age is not reached once the walk has entered the reference.
  EXPECT_FALSE(FullSearchInfo(home + "|" + age, CompareMode::Int::equal, integer(30)).compareResultForRecord(*unread));
  // A first component the record lacks leaves the walk where it is.
  EXPECT_TRUE(
      FullSearchInfo("VXVariable_none|" + age, CompareMode::Int::equal, integer(30)).compareResultForRecord(*unread));
}

}  // namespace BackendSearchConditionTests
