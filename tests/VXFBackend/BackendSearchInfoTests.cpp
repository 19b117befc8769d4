// The list read's server search condition against the embedded database:
// which conditions have a server form, the query calls each mode makes,
// and that what the server finds with them is what the stored records hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendSearchInfoTests {

namespace {

using SearchInfo = BackendRecordsManager::SearchInfo;
using Mode = SearchInfo::CompareMode;
using Range = SearchInfo::Range;

// Each helper wraps a plain value in the runtime object a condition takes as its bound. The same
// value can be given as more than one kind, such as an integer or a text, to check how each mode
// treats a bound of the wrong kind.
Ref<NSNumber> integer(long long value) { return NSNumber::numberWithLongLong(value); }
Ref<NSNumber> real(double value) { return NSNumber::numberWithDouble(value); }
Ref<NSNumber> boolean(bool value) { return NSNumber::numberWithBool(value); }
Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }
/// A date by its milliseconds since 1970.
Ref<NSDate> at(double milliseconds) { return NSDate::dateWithTimeIntervalSince1970(milliseconds / 1000.0); }
// The two ends are kept in the order given: from first, then to.
Ref<Range> range(id from, id to) { return Range::rangeWithFrom(std::move(from), std::move(to)); }

/// A backend project with one model, "Item", with a field of each kind
/// the server compares, the application current, and its records manager.
class SearchInfoTest : public BackendProjectFixture::BackendProjectTest {
 protected:
  // The fields are added to the model before it is handed to the indexer, and the application is
  // made current before the manager is built from it. settle() then lets any work the manager
  // starts finish before a test runs.
  SearchInfoTest() {
    score = field("score", IntNumber::staticClass());
    weight = field("weight", NSNumber::staticClass());
    born = field("born", NSDate::staticClass());
    label = field("label", NSString::staticClass());
    flag = field("flag", BooleanNumber::staticClass());
    tint = field("tint", UIColor::staticClass());
    archive->setBackendModel(item);
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    VXApplication::setCurrent(app);
    manager = BackendRecordsManager::managerWithApplication(app);
    settle();
  }
  // Clears the current application so this test's application does not stay current after the
  // fixture is gone.
  ~SearchInfoTest() override { VXApplication::setCurrent(nullptr); }

  // A record stores a field under the variable's unique id, not under its display name. The id is
  // returned and kept in the matching member, so it serves as both the condition path and the key
  // written by store().
  std::string field(const std::string& name, ObjCClass* cls) {
    auto variable = VXVariable::variableWithClass(cls);
    variable->setDisplayName(name);
    item->setVariable(variable);
    return variable->uniqueId();
  }
  /// The query the condition makes of the model's records, as the database
  /// describes it; "(refused)" when the condition adds nothing.
  std::string queryOf(const SearchInfo& condition, bool hasAddedSort = false) {
    // The query starts at the model's child of the records manager's data reference. These are the
    // same records that store() writes under data/<model id>.
    Ref<FIRDatabaseQuery> query = manager->dataDatabaseReference()->child(item->uniqueId());
    // This stands in for a read whose sort is already on the condition's path. With hasAddedSort
    // true, updateDatabaseQuery is expected to add only the bounds, so the description matches the
    // unsorted case and the ordering is not doubled.
    if (hasAddedSort) query = query->queryOrderedByChild(condition.path());
    // A false return means the condition could not be put on the query. That is reported as the
    // fixed text, so refused cases can be compared as strings.
    if (!condition.updateDatabaseQuery(query, hasAddedSort, app, item->uniqueId(), std::nullopt)) return "(refused)";
    // The description lists the ordering, then the bounds, for example "orderBy=<score id>
    // startAt=6".
    return query->query().description();
  }
  /// Stores the records (key -> field name -> stored JSON value) and waits.
  void store(const std::map<std::string, std::map<std::string, std::string>>& records) {
    // Maps the short names tests use to the fields' unique ids. paths.at throws for a name that is
    // not here, so a misspelt field fails loudly instead of being stored under a wrong key.
    const std::map<std::string, std::string> paths{{"score", score}, {"weight", weight}, {"born", born},
                                                   {"label", label}, {"flag", flag},     {"tint", tint}};
    for (const auto& [key, fields] : records) {
      // Every record carries id and name equal to its key, and class equal to the model's id. Key
      // "a" with score "1" becomes {"id":"a","class":"<model id>","name":"a","<score id>":1}.
      std::string json = R"({"id":")" + key + R"(","class":")" + item->uniqueId() + R"(","name":")" + key + "\"";
      // Values are pasted in as raw JSON, so callers quote texts themselves, as in R"("alpha")";
      // numbers and booleans go in bare.
      for (const auto& [name, value] : fields) json += ",\"" + paths.at(name) + "\":" + value;
      std::string error;
      auto value = DatabaseValue::fromJSON(json + "}", &error);
      // ASSERT_TRUE in a void function returns from store(), so a malformed record stops before
      // anything further is written.
      ASSERT_TRUE(value) << error;
      // The write's result is ignored; the reads that follow are what show whether it landed.
      database(app)->store()->set(*DatabasePath::parse("data/" + item->uniqueId() + "/" + key), *value,
                                  [](DatabaseResult) {});
    }
    // One settle() after all the writes, so every record is in place before the caller reads.
    settle();
  }
  /// The keys of the records a single read with the condition answers, in
  /// the order read.
  std::vector<std::string> read(const std::shared_ptr<const SearchInfo>& condition) {
    std::vector<std::string> keys;
    // A record without a database key shows as "?", so it still counts in the comparison instead
    // of being dropped.
    for (const auto& record : readRecords(condition)) keys.push_back(record->firebaseUniqueId().value_or("?"));
    return keys;
  }
  std::vector<Ref<VXBackendRecord>> readRecords(const std::shared_ptr<const SearchInfo>& condition) {
    std::vector<Ref<VXBackendRecord>> records;
    // A single observation with no other options set. The callback captures records by reference,
    // and settle() below runs it before the vector is returned.
    manager->getMultipleRecords(item->uniqueId(), std::nullopt, condition, std::nullopt, std::nullopt,
                                BackendRecordsManager::Observation::once,
                                [&](const BackendRecordsManager::Result<std::vector<Ref<VXBackendRecord>>>& result) {
                                  // A failed read fails the test and leaves records empty, so the
                                  // expected keys also fail to match.
                                  EXPECT_TRUE(result.succeeded());
                                  if (result.succeeded()) records = result.value();
                                });
    settle();
    return records;
  }
  Ref<VXApplication> app = application("search");
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> item = VXBackendModel::backendModel();
  std::string score, weight, born, label, flag, tint;
  Ref<BackendRecordsManager> manager;
};

}  // namespace

TEST_F(SearchInfoTest, EachModeMakesItsQueryCallsOrHasNoServerForm) {
  // The int64 ends are bounds where a one-step move (greater than the largest, less than the
  // smallest) would overflow, so those cases must have no server form.
  constexpr int64_t largest = std::numeric_limits<int64_t>::max();
  constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
  constexpr int64_t exact = int64_t{1} << 53;                    // the last of the run of integers a double holds
  const std::string lowest = "startAt=-1.7976931348623157e308";  // the lowest double
  struct Case {
    const char* name;
    std::string path;
    Mode mode;
    id bound;
    std::string query;  // "" when the condition has no server form
  };
  // Integer strict bounds move one step in: greater than 5 becomes startAt=6 and less than 5
  // becomes endAt=4. With exact = 2^53, greater than 2^53-1 starts at 2^53, which is held exactly.
  // Greater than 2^53 would need 2^53+1, which is not held, so it stays on the device. 2^60 and
  // -2^63 are powers of two and are held exactly. For the colour, 0.5 × 255 = 127.5 is written as
  // 80 (128).
  const Case cases[] = {
      {"int equal", score, Mode::Int::equal, integer(5), "equalTo=5"},
      {"int greater: one step in", score, Mode::Int::greaterThan, integer(5), "startAt=6"},
      // An end alone would keep the records without a value, which the
      // database orders first: the query starts at the lowest number.
      {"int less: one step in", score, Mode::Int::lessThan, integer(5), lowest + " endAt=4"},
      {"int at least", score, Mode::Int::greaterThanOrEqual, integer(5), "startAt=5"},
      {"int at most", score, Mode::Int::lessThanOrEqual, integer(-5), lowest + " endAt=-5"},
      {"int range, ends unchanged", score, Mode::Int::inRange, range(integer(2), integer(7)), "startAt=2 endAt=7"},
      {"int whole double", score, Mode::Int::equal, real(3.0), "equalTo=3"},
      // The database keeps numbers as doubles: an integer it cannot hold
      // exactly (past 2^53, some) would be rounded onto its neighbours.
      {"int greater, the next held exactly", score, Mode::Int::greaterThan, integer(exact - 1),
       "startAt=" + std::to_string(exact)},
      {"int less, the next held exactly", score, Mode::Int::lessThan, integer(-exact + 1),
       lowest + " endAt=" + std::to_string(-exact)},
      {"int equal, large but held exactly", score, Mode::Int::equal, integer(int64_t{1} << 60),
       "equalTo=1152921504606847000.0"},  // 2^60, written as JSON writes such a double
      {"int greater, the next not held exactly: device", score, Mode::Int::greaterThan, integer(exact), ""},
      {"int less, the next not held exactly: device", score, Mode::Int::lessThan, integer(-exact), ""},
      {"int equal, not held exactly: device", score, Mode::Int::equal, integer(exact + 1), ""},
      {"int greater than the largest: device", score, Mode::Int::greaterThan, integer(largest), ""},
      {"int less than the smallest: device", score, Mode::Int::lessThan, integer(smallest), ""},
      {"int at least the smallest", score, Mode::Int::greaterThanOrEqual, integer(smallest),
       "startAt=-9223372036854776000.0"},
      {"int bound with a fraction: device", score, Mode::Int::equal, real(3.5), ""},
      {"int bound past 64 bits: device", score, Mode::Int::equal, NSNumber::numberWithUnsignedLongLong(~0ULL), ""},
      {"int bound a text: device", score, Mode::Int::equal, text("5"), ""},
      {"int bound a boolean: device", score, Mode::Int::equal, boolean(true), ""},
      {"int range without a range: device", score, Mode::Int::inRange, integer(5), ""},
      {"int range with a fraction: device", score, Mode::Int::inRange, range(integer(1), real(2.5)), ""},
      {"number equal", weight, Mode::Number::equal, real(2.5), "equalTo=2.5"},
      {"number at least", weight, Mode::Number::greaterThanOrEqual, real(2.5), "startAt=2.5"},
      {"number at most", weight, Mode::Number::lessThanOrEqual, integer(4), lowest + " endAt=4"},
      {"number range", weight, Mode::Number::inRange, range(real(0.5), integer(9)), "startAt=0.5 endAt=9"},
      {"number NaN: device", weight, Mode::Number::equal, real(std::nan("")), ""},
      {"number a date: device", weight, Mode::Number::equal, at(1), ""},
      {"date equal: milliseconds", born, Mode::Date::equal, at(1500), "equalTo=1500"},
      {"date at least keeps fractions", born, Mode::Date::greaterThanOrEqual, at(1500.244140625),
       "startAt=1500.244140625"},
      {"date at most", born, Mode::Date::lessThanOrEqual, at(-250), lowest + " endAt=-250"},
      {"date range: both ends in milliseconds", born, Mode::Date::inRange, range(at(1000), at(2000)),
       "startAt=1000 endAt=2000"},
      {"date range of numbers: device", born, Mode::Date::inRange, range(integer(1), integer(2)), ""},
      {"date bound a number: device", born, Mode::Date::equal, integer(1500), ""},
      {"text equal", label, Mode::String::equal, text("ab"), "equalTo=\"ab\""},
      {"text starts with", label, Mode::String::startsWith, text("ab"), "startAt=\"ab\" endAt=\"ab\xEF\xA3\xBF\""},
      {"text at most: from the empty text", label, Mode::String::lessThanOrEqual, text("m"),
       "startAt=\"\" endAt=\"m\""},
      {"text at least", label, Mode::String::greaterThanOrEqual, text("m"), "startAt=\"m\""},
      {"text bound a number: device", label, Mode::String::equal, integer(1), ""},
      {"boolean", flag, Mode::Bool::equal, boolean(false), "equalTo=false"},
      {"boolean given as 1", flag, Mode::Bool::equal, integer(1), "equalTo=true"},
      {"boolean given as 2: device", flag, Mode::Bool::equal, integer(2), ""},
      {"colour: upper-case hex with alpha", tint, Mode::Color::equal, UIColor::colorWithRed(1, 0.5, 0, 1),
       "equalTo=\"#FF8000FF\""},
      {"colour bound a text: device", tint, Mode::Color::equal, text("#FF0000FF"), ""},
  };
  // Each case checks the server form and its query both with and without a sort already on the
  // path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // serverForm gives no condition when the mode or the bound has no query the database can
    // answer exactly.
    auto condition = SearchInfo::serverForm(c.path, c.mode, c.bound);
    if (c.query.empty()) {
      EXPECT_FALSE(condition);
      // The condition as given cannot be asked either: its read fails.
      EXPECT_EQ(queryOf(SearchInfo(c.path, c.mode, c.bound)), "(refused)");
      continue;
    }
    ASSERT_TRUE(condition);
    EXPECT_EQ(condition->path(), c.path);
    EXPECT_EQ(condition->compareMode(), c.mode);
    EXPECT_EQ(condition->bindedValue(), c.bound);  // the bound is taken over unchanged
    // The condition adds the ordering by its own path and then its bounds.
    EXPECT_EQ(queryOf(*condition), "orderBy=" + c.path + " " + c.query);
    // Ordered by the sort path already: only the bounds are added.
    EXPECT_EQ(queryOf(*condition, true), "orderBy=" + c.path + " " + c.query);
  }
}

// Sharing a sort path lets the sort's ordering serve the condition as well. It is allowed only for
// an identical path: not one differing in letter case, not another field, and not the empty path.
TEST_F(SearchInfoTest, TheSortPathIsSharedOnlyWhenItIsExactlyTheConditionsPath) {
  auto condition = SearchInfo::serverForm(label, Mode::String::equal, text("a"));
  ASSERT_TRUE(condition);
  EXPECT_TRUE(condition->canBeUsedWithSortPath(label));
  std::string otherCase = label;
  // Flips the case of every letter in the field's unique id. The ASSERT_NE below makes sure the id
  // has at least one letter, so the comparison that follows means something.
  for (auto& c : otherCase) c = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
  ASSERT_NE(otherCase, label);
  EXPECT_FALSE(condition->canBeUsedWithSortPath(otherCase));
  EXPECT_FALSE(condition->canBeUsedWithSortPath(score));
  EXPECT_FALSE(condition->canBeUsedWithSortPath(""));

  // A path the model does not have cannot be ordered by: the read fails.
  EXPECT_EQ(queryOf(SearchInfo("nope", Mode::String::equal, text("a"))), "(refused)");
}

TEST_F(SearchInfoTest, TheServerFindsWhatTheStoredFormsHold) {
  // As the records manager stores them: dates as whole milliseconds,
  // colours as upper-case hex, booleans as booleans.
  store({{"a",
          {{"score", "1"},
           {"weight", "0.5"},
           {"born", "1500"},
           {"label", R"("alpha")"},
           {"flag", "true"},
           {"tint", R"("#FF0000FF")"}}},
         {"b",
          {{"score", "7"},
           {"weight", "2.5"},
           {"born", "1501"},
           {"label", R"("alps")"},
           {"flag", "false"},
           {"tint", R"("#00FF00FF")"}}},
         {"c",
          {{"score", "9"},
           {"weight", "9"},
           {"born", "999"},
           {"label", R"("beta")"},
           {"flag", "true"},
           {"tint", R"("#FF0000FF")"}}}});
  struct Case {
    const char* name;
    std::string path;
    Mode mode;
    id bound;
    std::vector<std::string> keys;
  };
  // Keys are listed in the order the server reads them, which follows the field's value. The date
  // range 999...1500 gives c (999) before a (1500).
  const Case cases[] = {
      {"int greater", score, Mode::Int::greaterThan, integer(7), {"c"}},
      {"int less", score, Mode::Int::lessThan, integer(7), {"a"}},
      {"int range, both ends in", score, Mode::Int::inRange, range(integer(1), integer(7)), {"a", "b"}},
      {"number at least", weight, Mode::Number::greaterThanOrEqual, real(2.5), {"b", "c"}},
      {"date with a fraction, at least: the whole millisecond below is out",
       born,
       Mode::Date::greaterThanOrEqual,
       at(1500.244140625),
       {"b"}},
      {"date with a fraction, equal: no stored millisecond equals it", born, Mode::Date::equal, at(1500.244140625), {}},
      {"date equal", born, Mode::Date::equal, at(1500), {"a"}},
      {"date range", born, Mode::Date::inRange, range(at(999), at(1500)), {"c", "a"}},
      {"text starts with", label, Mode::String::startsWith, text("al"), {"a", "b"}},
      {"boolean given as 1", flag, Mode::Bool::equal, integer(1), {"a", "c"}},
      {"colour", tint, Mode::Color::equal, UIColor::colorWithRed(1, 0, 0, 1), {"a", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto condition = SearchInfo::serverForm(c.path, c.mode, c.bound);
    ASSERT_TRUE(condition);
    // read() keeps the server's order, so a case only passes if both the set of keys and their
    // order match.
    EXPECT_EQ(read(condition), c.keys);
  }
}

// Converts every raw mode name of a resolved condition. Int keeps its strict greaterThan and
// lessThan, but the Number and Date forms of them have no server mode in this table. Not-equal,
// contains, endsWith and the case-insensitive modes have none for any kind.
TEST_F(SearchInfoTest, ResolvedConditionsConvertByModeName) {
  using From = BackendSearchFullSearchInfo::CompareMode;
  // Every compare mode of a resolved condition, with its server mode or
  // "" where it has none.
  const std::pair<const char*, const char*> modes[] = {
      {"int-equal", "Int.equal"},
      {"int-notEqual", ""},
      {"int-greaterThan", "Int.greaterThan"},
      {"int-greaterThanOrEqual", "Int.greaterThanOrEqual"},
      {"int-lessThan", "Int.lessThan"},
      {"int-lessThanOrEqual", "Int.lessThanOrEqual"},
      {"int-inRange", "Int.inRange"},
      {"number-equal", "Number.equal"},
      {"number-notEqual", ""},
      {"number-greaterThan", ""},
      {"number-greaterThanOrEqual", "Number.greaterThanOrEqual"},
      {"number-lessThan", ""},
      {"number-lessThanOrEqual", "Number.lessThanOrEqual"},
      {"number-inRange", "Number.inRange"},
      {"bool-equal", "Bool.equal"},
      {"bool-notEqual", ""},
      {"color-equal", "Color.equal"},
      {"color-notEqual", ""},
      {"date-equal", "Date.equal"},
      {"date-notEqual", ""},
      {"date-greaterThan", ""},
      {"date-greaterThanOrEqual", "Date.greaterThanOrEqual"},
      {"date-lessThan", ""},
      {"date-lessThanOrEqual", "Date.lessThanOrEqual"},
      {"date-inRange", "Date.inRange"},
      {"string-equal", "String.equal"},
      {"string-notEqual", ""},
      {"string-contains", ""},
      {"string-startsWith", "String.startsWith"},
      {"string-endsWith", ""},
      {"string-lessThanOrEqual", "String.lessThanOrEqual"},
      {"string-greaterThanOrEqual", "String.greaterThanOrEqual"},
      {"string-lessThanOrEqualCaseInsensitive", ""},
      {"string-greaterThanOrEqualCaseInsensitive", ""},
      {"string-equalCaseInsensitive", ""},
      {"string-containsCaseInsensitive", ""},
      {"string-startsWithCaseInsensitive", ""},
      {"string-endsWithCaseInsensitive", ""},
  };
  for (const auto& [rawValue, serverMode] : modes) {
    SCOPED_TRACE(rawValue);
    const From mode = From::initWithRawValue(rawValue);
    id single;
    // Picks a bound of the mode's own kind, so that a mode with no conversion comes from the mode
    // itself and not from a wrong bound.
    switch (mode.kind()) {
      case From::Kind::Int: single = integer(5); break;
      case From::Kind::Number: single = real(2.5); break;
      case From::Kind::Bool: single = boolean(true); break;
      case From::Kind::Color: single = UIColor::colorWithRed(1, 0, 0, 1); break;
      case From::Kind::Date: single = at(1000); break;
      case From::Kind::String: single = text("a"); break;
    }
    // inRange modes are given a range from the single value to itself. Every other mode gets the
    // single value.
    const bool inRange = std::string(rawValue).ends_with("inRange");
    const id bound = inRange ? range(single, single) : single;
    // "p|q" is not a path of the model, so these checks cover only the conversion, which takes the
    // path over without looking it up.
    auto converted = SearchInfo::withDataRequestBackendFullSearchInfo(BackendSearchFullSearchInfo("p|q", mode, bound));
    // The converted mode's description reads like "Int.equal". No conversion is shown as "", which
    // the table uses for modes without a server form.
    EXPECT_EQ(converted ? converted->compareMode().description() : "", serverMode);
    // hasServerForm on the resolved mode must agree with whether the conversion succeeded.
    EXPECT_EQ(mode.hasServerForm(), *serverMode != '\0');
    if (!converted) continue;
    EXPECT_EQ(converted->path(), "p|q");
    EXPECT_EQ(converted->bindedValue(), bound);
  }
}

// The device check compareResultForRecord and the server read are compared row by row over the
// same records. Record d has no flag or tint, and e has only an empty label, so records missing a
// field must be left out by both. For example, score less than 0 keeps only a (-3), not e. Label
// startsWith "" keeps all five. Bool equal to 0 keeps only b.
TEST_F(SearchInfoTest, TheServerFindsWhatTheDeviceTestKeeps) {
  store({{"a",
          {{"score", "-3"},
           {"weight", "0.5"},
           {"born", "-1000"},
           {"label", R"("Alpha")"},
           {"flag", "true"},
           {"tint", R"("#FF0000FF")"}}},
         {"b",
          {{"score", "0"},
           {"weight", "2.5"},
           {"born", "0"},
           {"label", R"("alp")"},
           {"flag", "false"},
           {"tint", R"("#FF0000FF")"}}},
         {"c",
          {{"score", "7"},
           {"weight", "2.25"},
           {"born", "1500"},
           {"label", R"("alpha")"},
           {"flag", "true"},
           {"tint", R"("#0000FFFF")"}}},
         {"d", {{"score", "8"}, {"weight", "9"}, {"born", "86400000"}, {"label", R"("beta")"}}},
         {"e", {{"label", R"("")"}}}});
  // With no condition the read returns every record, giving the list the device check runs over.
  const auto all = readRecords(nullptr);
  ASSERT_EQ(all.size(), 5u);
  using From = BackendSearchFullSearchInfo::CompareMode;
  struct Row {
    std::string path;
    From mode;
    id bound;
  };
  const Row rows[] = {
      {score, From::Int::equal, integer(7)},
      {score, From::Int::greaterThan, integer(0)},
      {score, From::Int::lessThan, integer(0)},
      {score, From::Int::greaterThanOrEqual, real(7.0)},
      {score, From::Int::lessThanOrEqual, integer(7)},
      {score, From::Int::inRange, range(integer(-3), integer(7))},
      {weight, From::Number::equal, real(2.25)},
      {weight, From::Number::greaterThanOrEqual, real(2.25)},
      {weight, From::Number::lessThanOrEqual, integer(2)},
      {weight, From::Number::inRange, range(real(0.5), real(2.5))},
      {born, From::Date::equal, at(1500)},
      {born, From::Date::greaterThanOrEqual, at(-0.5)},
      {born, From::Date::lessThanOrEqual, at(1499.75)},
      {born, From::Date::inRange, range(at(-1000), at(1500))},
      {label, From::String::equal, text("alpha")},
      {label, From::String::startsWith, text("alp")},
      {label, From::String::startsWith, text("")},
      {label, From::String::lessThanOrEqual, text("alpha")},
      {label, From::String::greaterThanOrEqual, text("alpha")},
      {flag, From::Bool::equal, boolean(true)},
      {flag, From::Bool::equal, integer(0)},
      {tint, From::Color::equal, UIColor::colorWithRed(1, 0, 0, 1)},
  };
  for (const auto& row : rows) {
    const BackendSearchFullSearchInfo condition(row.path, row.mode, row.bound);
    // The trace names the raw mode and the bound, because rows share paths and modes.
    SCOPED_TRACE(row.mode.rawValue() + " " + row.bound->description());
    // Every row uses a mode and bound that has a server form, so the conversion must succeed.
    auto serverForm = SearchInfo::withDataRequestBackendFullSearchInfo(condition);
    ASSERT_TRUE(serverForm);
    std::vector<std::string> onTheDevice;
    for (const auto& record : all)
      if (condition.compareResultForRecord(*record)) onTheDevice.push_back(*record->firebaseUniqueId());
    auto onTheServer = read(serverForm);
    // The server returns keys in the order of the field's values. They are sorted to be compared
    // with the device list, which follows the order of the unconditional read.
    std::sort(onTheServer.begin(), onTheServer.end());
    EXPECT_EQ(onTheServer, onTheDevice);
  }
}

// A Range is a runtime object: it describes itself as "from...to", its class is found by its full
// dotted name, and both ends can be read by key.
TEST(SearchInfoRangeTest, IsARuntimeObjectWithBothEnds) {
  auto made = Range::rangeWithFrom(integer(1), integer(5));
  EXPECT_EQ(made->description(), "1...5");
  EXPECT_EQ(NSClassFromStringVexluneSafe("VXFBackend.BackendRecordsManager.SearchInfo.Range"), Range::staticClass());
  EXPECT_EQ(cast<NSNumber>(made->valueForKey("from"))->longLongValue(), 1);
  EXPECT_EQ(cast<NSNumber>(made->valueForKey("to"))->longLongValue(), 5);
}

}  // namespace BackendSearchInfoTests
