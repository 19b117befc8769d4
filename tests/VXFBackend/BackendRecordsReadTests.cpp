// Reading records through the records manager against the embedded
// database: one record and many, once and by observers, where the sort,
// the condition and the limit are placed, cancelling, and reads refused by
// the project's rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendRecordsReadTests {

namespace {

using Manager = BackendRecordsManager;
using Records = std::vector<Ref<VXBackendRecord>>;
using SearchInfo = BackendRecordsManager::SearchInfo;
using IntMode = SearchInfo::CompareMode::Int;
using TextMode = SearchInfo::CompareMode::String;
using VXFLog::LogLevel;

Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }
Ref<NSNumber> integer(long long value) { return NSNumber::numberWithLongLong(value); }

/// One delivery of a read: the records' ids, or the failure.
struct Delivery {
  // The record ids in delivered order. For single reads each entry is "id:age" instead.
  std::vector<std::string> ids;
  // Set only when the completion reported a failure. It is then compared against the DatabaseError
  // cases.
  std::optional<Manager::DatabaseError::Case> error;
};

// Returns "(none)" when the record's "id" value is not a string.
std::string idOf(const VXBackendRecord& record) {
  auto value = std::dynamic_pointer_cast<NSString>(record.getVariableWithName("id")->value());
  return value ? value->UTF8String() : "(none)";
}

/// A backend project with two models, "City" (population) and "Person"
/// (age, nick, home city), the application current, and its records manager.
class ReadTest : public BackendProjectFixture::BackendProjectTest {
 protected:
  // When rules are given they are written as database.rules.json under Backend/reads, which
  // matches the application's name "reads". RefusedReadTest relies on these rules restricting
  // reads.
  explicit ReadTest(const std::string& rules = "") {
    if (!rules.empty()) {
      auto project = folder.path / "Backend" / "reads";
      std::filesystem::create_directories(project);
      std::ofstream(project / "database.rules.json") << rules;
    }
    // Stored records key their fields by each variable's unique id, not by its display name, so
    // the ids are kept for building JSON and sort paths.
    population = field(*city, "population", NSNumber::staticClass());
    age = field(*person, "age", NSNumber::staticClass());
    nick = field(*person, "nick", NSString::staticClass());
    // home links Person to City by the city model's unique id. Sorting by home|population follows
    // this link.
    auto homeVariable = VXVariable::variableWithVxObjectUniqueId(city->uniqueId());
    homeVariable->setDisplayName("home");
    person->setVariable(homeVariable);
    home = homeVariable->uniqueId();
    archive->setBackendModel(city);
    archive->setBackendModel(person);
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    // The application is made current for the test body, and the destructor clears it again.
    VXApplication::setCurrent(app);
    manager = Manager::managerWithApplication(app);
    // Lets work queued during set-up finish, so delivery counts in the test start from the test's
    // own reads.
    settle();
  }
  ~ReadTest() override { VXApplication::setCurrent(nullptr); }

  static std::string field(VXBackendModel& model, const std::string& name, ObjCClass* cls) {
    auto variable = VXVariable::variableWithClass(cls);
    variable->setDisplayName(name);
    model.setVariable(variable);
    return variable->uniqueId();
  }
  /// Writes JSON at a path and waits for it.
  void put(const std::string& path, const std::string& json) {
    std::string error;
    auto value = DatabaseValue::fromJSON(json, &error);
    // An ASSERT inside a void helper returns from put only, so nothing is written when the JSON
    // does not parse.
    ASSERT_TRUE(value) << error;
    database(app)->store()->set(*DatabasePath::parse(path), *value, [](DatabaseResult) {});
    settle();
  }
  // A person record with id, class (the person model's unique id), name, timestamps, and age and
  // nick under their field ids. For example, personJSON("p1", 30, "x") is read back as "p1:30".
  std::string personJSON(const std::string& id, int personAge, const std::string& personNick) const {
    return R"({"id":")" + id + R"(","class":")" + person->uniqueId() +
           R"(","name":"Person","createdAt":1,"updatedAt":1,")" + age + "\":" + std::to_string(personAge) + ",\"" +
           nick + "\":\"" + personNick + "\"}";
  }
  std::string cityJSON(const std::string& id, int cityPopulation) const {
    return R"({"id":")" + id + R"(","class":")" + city->uniqueId() + R"(","name":"City",")" + population +
           "\":" + std::to_string(cityPopulation) + "}";
  }
  // Records of a model live under data/<model unique id>/<record key>.
  std::string personsPath() const { return "data/" + person->uniqueId(); }

  // Records "id:age", or "-" when age holds no number. The vector is captured by reference, so it
  // must outlive every read that uses this completion.
  Manager::OneRecordCompletion recordInto(std::vector<Delivery>& deliveries) {
    return [this, &deliveries](const Manager::RecordResult& result) {
      Delivery delivery;
      if (result.succeeded()) {
        const auto& record = result.value();
        auto ageValue = std::dynamic_pointer_cast<NSNumber>(record->getVariableWithUniqueId(age)->value());
        delivery.ids.push_back(idOf(*record) + ":" + (ageValue ? std::to_string(ageValue->longLongValue()) : "-"));
      } else {
        delivery.error = result.error()->value();
      }
      deliveries.push_back(delivery);
    };
  }
  // Keeps the records' ids in the order the manager delivered them, or the error case on failure.
  static Manager::MultipleRecordsCompletion recordsInto(std::vector<Delivery>& deliveries) {
    return [&deliveries](const Manager::Result<Records>& result) {
      Delivery delivery;
      if (result.succeeded())
        for (const auto& record : result.value()) delivery.ids.push_back(idOf(*record));
      else delivery.error = result.error()->value();
      deliveries.push_back(delivery);
    };
  }

  Ref<VXApplication> app = application("reads");
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> city = VXBackendModel::backendModel();
  Ref<VXBackendModel> person = VXBackendModel::backendModel();
  std::string population, age, nick, home;
  Ref<Manager> manager;
};

using OneRecordTest = ReadTest;
using ManyRecordsTest = ReadTest;

}  // namespace

// Offline reads complete inside the call with offline and return no handle. This holds for
// continuous observation too, so nothing is left to cancel.
TEST_F(OneRecordTest, OfflineCompletesAtOnceAndRegistersNothing) {
  manager->backendOfflineHelper()->setOverridenIsOnline(false);
  for (auto observation : {Manager::Observation::once, Manager::Observation::continuous}) {
    std::vector<Delivery> deliveries;
    auto handle = manager->getOneRecord(person->uniqueId(), "p1", std::nullopt, observation, recordInto(deliveries));
    EXPECT_FALSE(handle);
    // Counted before any settle(): the offline answer is synchronous.
    ASSERT_EQ(deliveries.size(), 1u);  // before the call returned
    EXPECT_EQ(deliveries[0].error, Manager::DatabaseError::Case::offline);
    EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());
  }
  std::vector<Delivery> many;
  EXPECT_FALSE(manager->getMultipleRecords(person->uniqueId(), std::nullopt, nullptr, std::nullopt, 3,
                                           Manager::Observation::continuous, recordsInto(many)));
  ASSERT_EQ(many.size(), 1u);
  EXPECT_EQ(many[0].error, Manager::DatabaseError::Case::offline);
  EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());
  EXPECT_TRUE(log->contains(LogLevel::Verbose, "BackendRecordsManager - getOne - offline"));
  EXPECT_TRUE(log->contains(LogLevel::Verbose, "BackendRecordsManager - getMultiple - offline"));
  // Settling afterwards brings no second delivery, and no data was written.
  settle();
  EXPECT_EQ(many.size(), 1u);
  EXPECT_EQ(stored(database(app), "data"), "null");
}

TEST_F(OneRecordTest, SingleReadsOfStoredMissingAndNestedRecords) {
  put(personsPath() + "/p1", personJSON("p1", 30, "x"));
  // A nested record: key "r" with nested path "a|b" reads personsPath/r/a/b, with each "|"
  // becoming "/".
  put(personsPath() + "/r/a/b", personJSON("inner", 7, "y"));
  // Without a "class" the value cannot be decoded as a record. It is reported as notFound, the
  // same as a missing key.
  put(personsPath() + "/bad", R"({"id":"bad"})");  // no "class": not a record

  std::vector<Delivery> found, missing, nested, undecodable, badKey;
  EXPECT_FALSE(
      manager->getOneRecord(person->uniqueId(), "p1", std::nullopt, Manager::Observation::once, recordInto(found)));
  EXPECT_FALSE(
      manager->getOneRecord(person->uniqueId(), "p9", std::nullopt, Manager::Observation::once, recordInto(missing)));
  EXPECT_FALSE(manager->getOneRecord(person->uniqueId(), "r", "a|b", Manager::Observation::once, recordInto(nested)));
  EXPECT_FALSE(manager->getOneRecord(person->uniqueId(), "bad", std::nullopt, Manager::Observation::once,
                                     recordInto(undecodable)));
  // Keys from outside that no stored key can be: no location, no crash.
  EXPECT_FALSE(
      manager->getOneRecord(person->uniqueId(), "p1/x", std::nullopt, Manager::Observation::once, recordInto(badKey)));
  EXPECT_FALSE(
      manager->getOneRecord(person->uniqueId(), "a.b", std::nullopt, Manager::Observation::once, recordInto(badKey)));
  // Once reads return no handle and answer only after the main loop runs.
  EXPECT_TRUE(found.empty());  // answers come through the main loop
  settle();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].ids, std::vector<std::string>{"p1:30"});
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].error, Manager::DatabaseError::Case::notFound);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0].ids, std::vector<std::string>{"inner:7"});
  ASSERT_EQ(undecodable.size(), 1u);
  EXPECT_EQ(undecodable[0].error, Manager::DatabaseError::Case::notFound);
  ASSERT_EQ(badKey.size(), 2u);
  EXPECT_EQ(badKey[0].error, Manager::DatabaseError::Case::notFound);
  EXPECT_EQ(badKey[1].error, Manager::DatabaseError::Case::notFound);
  // Once reads leave no observer registered.
  EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());

  EXPECT_TRUE(log->contains(LogLevel::Verbose, "BackendRecordsManager - getOne - started"));
  EXPECT_TRUE(
      log->contains(LogLevel::Verbose, "BackendRecordsManager - getOne - " + person->uniqueId() + " - r - a|b"));
  EXPECT_TRUE(log->contains(LogLevel::Verbose, "BackendRecordsManager - getOne - " + person->uniqueId() + " - p1 - "));
  EXPECT_TRUE(log->contains(LogLevel::Verbose, "BackendRecordsManager - getOne - success"));
  EXPECT_TRUE(log->contains(LogLevel::Verbose, "BackendRecordsManager - getOne - notFound"));
}

// A continuous read returns a handle registered with the reference at the record's own path. It
// delivers on every change: first value, field change, deletion as notFound, and reappearance.
TEST_F(OneRecordTest, ContinuousObserverFollowsTheRecordUntilCancelled) {
  put(personsPath() + "/p1", personJSON("p1", 30, "x"));
  std::vector<Delivery> deliveries;
  auto handle = manager->getOneRecord(person->uniqueId(), "p1", std::nullopt, Manager::Observation::continuous,
                                      recordInto(deliveries));
  ASSERT_TRUE(handle);
  ASSERT_EQ(manager->activeObserverDatabaseHandles().count(*handle), 1u);
  EXPECT_EQ(manager->activeObserverDatabaseHandles()[*handle]->path().toString(), "/" + personsPath() + "/p1");
  settle();
  // Writing only the age field re-delivers the whole record with the new age.
  put(personsPath() + "/p1/" + age, "31");
  put(personsPath() + "/p1", "null");
  put(personsPath() + "/p1", personJSON("p1", 32, "x"));  // it comes back: reported again
  ASSERT_EQ(deliveries.size(), 4u);
  EXPECT_EQ(deliveries[0].ids, std::vector<std::string>{"p1:30"});
  EXPECT_EQ(deliveries[1].ids, std::vector<std::string>{"p1:31"});
  EXPECT_EQ(deliveries[2].error, Manager::DatabaseError::Case::notFound);
  EXPECT_EQ(deliveries[3].ids, std::vector<std::string>{"p1:32"});

  // Cancelling drops the handle and the store listener. Later writes reach no completion.
  manager->cancelObserverWithFirebaseDatabaseHandle(*handle);
  EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());
  put(personsPath() + "/p1/" + age, "33");
  EXPECT_EQ(deliveries.size(), 4u);
  // rfind(prefix, 0) tests "starts with". No listener under /data may remain.
  for (const auto& listener : database(app)->store()->listeners())
    EXPECT_EQ(listener.path.rfind("/data", 0), std::string::npos);
}

namespace {

/// Five people: key, age, nick.
struct Person {
  const char* id;
  int age;
  const char* nick;
};
// By age the order is p4 10, p2 20, p5 30, p3 40, p1 50. By nick it is p2 "a", p4 "a", p1 "b", p3
// "c", p5 "d".
constexpr Person kPeople[] = {{"p1", 50, "b"}, {"p2", 20, "a"}, {"p3", 40, "c"}, {"p4", 10, "a"}, {"p5", 30, "d"}};

}  // namespace

TEST_F(ManyRecordsTest, SortConditionAndLimitPlacedInTheQueryOrOnTheDevice) {
  for (const auto& p : kPeople) put(personsPath() + "/" + p.id, personJSON(p.id, p.age, p.nick));
  // The record without "class" is left out of every list, even when a database limit counts it.
  put(personsPath() + "/zz", R"({"id":"zz"})");  // left out without a line

  auto condition = [&](const std::string& path, SearchInfo::CompareMode mode, id value) {
    return std::make_shared<const SearchInfo>(path, mode, std::move(value));
  };
  struct Case {
    const char* name;
    std::optional<Manager::SortBy> sortBy;
    std::shared_ptr<const SearchInfo> condition;
    std::optional<NSUInteger> limit;
    std::string query;  // as the database was asked
    std::vector<std::string> ids;
  };
  // Worked cases: age descending with limit 2 asks for the last 2 (p3 40, p1 50) and reverses them
  // to p1, p3. With nick >= "b" and age ascending, the query returns p1, p3, p5 and the device
  // sorts by age and keeps p5, p3.
  const Case cases[] = {
      {"no sort, no condition: first by key",
       std::nullopt,
       nullptr,
       3,
       "orderBy=$key limitToFirst=3",
       {"p1", "p2", "p3"}},
      {"sort descending: last n, reversed",
       Manager::SortBy{age, false},
       nullptr,
       2,
       "orderBy=" + age + " limitToLast=2",
       {"p1", "p3"}},
      {"sort ascending, all",
       Manager::SortBy{nick, true},
       nullptr,
       std::nullopt,
       "orderBy=" + nick,
       {"p2", "p4", "p1", "p3", "p5"}},
      {"condition on another path: device sort and limit",
       Manager::SortBy{age, true},
       condition(nick, TextMode::greaterThanOrEqual, text("b")),
       2,
       "orderBy=" + nick + " startAt=\"b\"",
       {"p5", "p3"}},
      {"sort and condition on one path, descending",
       Manager::SortBy{age, false},
       condition(age, IntMode::greaterThan, integer(15)),
       2,
       "orderBy=" + age + " startAt=16 limitToLast=2",
       {"p1", "p3"}},
      {"condition alone: its order, first n",
       std::nullopt,
       condition(age, IntMode::inRange, SearchInfo::Range::rangeWithFrom(integer(20), integer(40))),
       2,
       "orderBy=" + age + " startAt=20 endAt=40 limitToFirst=2",
       {"p2", "p5"}},
      {"lessThan on Int is exclusive",
       std::nullopt,
       condition(age, IntMode::lessThan, integer(30)),
       std::nullopt,
       "orderBy=" + age + " startAt=-1.7976931348623157e308 endAt=29",
       {"p4", "p2"}},
      {"startsWith",
       std::nullopt,
       condition(nick, TextMode::startsWith, text("a")),
       std::nullopt,
       "orderBy=" + nick + " startAt=\"a\" endAt=\"a\xEF\xA3\xBF\"",
       {"p2", "p4"}},
      {"empty sort path: device sort by id, device limit", Manager::SortBy{"", true}, nullptr, 2, "", {"p1", "p2"}},
      {"limit 0 kept on the device", std::nullopt, nullptr, 0, "", {}},
      {"sort by the related city's population (none stored)",
       Manager::SortBy{home + "|" + population, false},
       nullptr,
       std::nullopt,
       "orderBy=" + home + "/" + population,
       {"p5", "p4", "p3", "p2", "p1"}},
  };
  // Each case is read once and also observed continuously, and both deliveries must match. The
  // observer's query description shows what the database was asked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Delivery> once, observed;
    EXPECT_FALSE(manager->getMultipleRecords(person->uniqueId(), std::nullopt, c.condition, c.sortBy, c.limit,
                                             Manager::Observation::once, recordsInto(once)));
    auto handle = manager->getMultipleRecords(person->uniqueId(), std::nullopt, c.condition, c.sortBy, c.limit,
                                              Manager::Observation::continuous, recordsInto(observed));
    ASSERT_TRUE(handle);
    EXPECT_EQ(manager->activeObserverDatabaseHandles()[*handle]->query().description(), c.query);
    settle();
    ASSERT_EQ(once.size(), 1u);
    EXPECT_FALSE(once[0].error);
    EXPECT_EQ(once[0].ids, c.ids);
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0].ids, c.ids);
    // Each observer is cancelled inside the loop, so the check after the loop expects none left.
    manager->cancelObserverWithFirebaseDatabaseHandle(*handle);
  }
  EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());
  EXPECT_TRUE(log->contains(LogLevel::Debug, "BackendRecordsManager - getMultiple - success - records:5"));
  // Expected layout: model, nested info ("-|-" when absent), sort path|ascending, limit, then a
  // flag.
  EXPECT_TRUE(log->contains(LogLevel::Verbose,
                            "getMultiple - " + person->uniqueId() + " - -|- - " + age + "|false - 2 - true"));
  EXPECT_TRUE(log->contains(LogLevel::Verbose, "getMultiple - " + person->uniqueId() + " - -|- - -|false - 3 - false"));
  EXPECT_TRUE(log->contains(LogLevel::Verbose, "getMultiple - Search - " + age + " - Int.greaterThan - 15"));
  EXPECT_TRUE(log->contains(LogLevel::Verbose, "getMultiple - Search -  -  - "));
}

// A nested list read returns the records stored under P/a/b. A model with no records succeeds with
// an empty list. A condition on an unknown path fails.
TEST_F(ManyRecordsTest, NestedEmptyAndUnaskableReads) {
  put(personsPath() + "/P/a/b/c1", cityJSON("c1", 5));
  put(personsPath() + "/P/a/b/c2", cityJSON("c2", 6));
  std::vector<Delivery> nested, empty, unaskable;
  // The records under the nested location are cities, yet they come back from a read of the person
  // model.
  manager->getMultipleRecords(person->uniqueId(), Manager::MultipleNestedRecordsFetchInfo{"P", "a|b"}, nullptr,
                              std::nullopt, std::nullopt, Manager::Observation::once, recordsInto(nested));
  manager->getMultipleRecords(city->uniqueId(), std::nullopt, nullptr, std::nullopt, std::nullopt,
                              Manager::Observation::once, recordsInto(empty));
  // A condition on a path the model does not have cannot be asked.
  auto condition = std::make_shared<const SearchInfo>("nope", TextMode::equal, text("x"));
  // Even with continuous observation an unaskable read returns no handle. It completes once with
  // general.
  EXPECT_FALSE(manager->getMultipleRecords(person->uniqueId(), std::nullopt, condition, std::nullopt, std::nullopt,
                                           Manager::Observation::continuous, recordsInto(unaskable)));
  settle();
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0].ids, (std::vector<std::string>{"c1", "c2"}));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_FALSE(empty[0].error);
  EXPECT_TRUE(empty[0].ids.empty());
  ASSERT_EQ(unaskable.size(), 1u);
  EXPECT_EQ(unaskable[0].error, Manager::DatabaseError::Case::general);
  EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());
  // The absent limit appears as 0 in the log line.
  EXPECT_TRUE(
      log->contains(LogLevel::Verbose, "getMultiple - " + person->uniqueId() + " - P|a|b - -|false - 0 - false"));
}

// A continuous list read re-delivers the whole sorted list on each change, not just the record
// that changed.
TEST_F(ManyRecordsTest, ContinuousObserverDeliversTheWholeListAtEachChange) {
  put(personsPath() + "/p1", personJSON("p1", 50, "b"));
  std::vector<Delivery> deliveries;
  auto handle = manager->getMultipleRecords(person->uniqueId(), std::nullopt, nullptr, Manager::SortBy{age, true},
                                            std::nullopt, Manager::Observation::continuous, recordsInto(deliveries));
  ASSERT_TRUE(handle);
  settle();
  put(personsPath() + "/p2", personJSON("p2", 20, "a"));
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[0].ids, std::vector<std::string>{"p1"});
  EXPECT_EQ(deliveries[1].ids, (std::vector<std::string>{"p2", "p1"}));

  manager->cancelObserverWithFirebaseDatabaseHandle(*handle);
  // The second cancel finds no handle but logs the same line, so two cancel lines are expected.
  manager->cancelObserverWithFirebaseDatabaseHandle(*handle);  // finds nothing: only the line
  put(personsPath() + "/p3", personJSON("p3", 1, "c"));
  EXPECT_EQ(deliveries.size(), 2u);
  size_t cancelLines = 0;
  for (const auto& line : log->lines())
    if (line.level == LogLevel::Verbose && line.message == "BackendRecordsManager - cancel observer") ++cancelLines;
  EXPECT_EQ(cancelLines, 2u);
}

// The host dump's "backend" section lists each store listener by path and query, along with the
// records-observer handles attached to it.
TEST_F(ManyRecordsTest, HostDumpNamesTheObserversOfEachListener) {
  // The manager is set on the application before the dump is read, since its observers are
  // expected to appear in the dump.
  VXApplicationBackendHelpers::setBackendRecordsManager(*app, manager);
  auto many = manager->getMultipleRecords(person->uniqueId(), std::nullopt, nullptr, Manager::SortBy{age, false}, 2,
                                          Manager::Observation::continuous, [](const auto&) {});
  auto one = manager->getOneRecord(person->uniqueId(), "p1", std::nullopt, Manager::Observation::continuous,
                                   [](const auto&) {});
  // A second observer of the same record shares its listener, so both handles appear under one
  // path.
  auto again = manager->getOneRecord(person->uniqueId(), "p1", std::nullopt, Manager::Observation::continuous,
                                     [](const auto&) {});
  ASSERT_TRUE(many && one && again);
  settle();
  auto listenersNow = [] {
    std::map<std::string, std::vector<uint64_t>> found;  // "path query" -> handles
    // Listeners are keyed by "path query". A listener with no query has a key ending in a space.
    for (const auto& [name, section] : HeadlessHostExtensions::dumpSections()) {
      if (name != "backend") continue;
      for (const auto& entry : *cast<NSArray>(cast<NSDictionary>(section)->objectForKey("listeners"))) {
        auto listener = cast<NSDictionary>(entry);
        auto key = listener->objectForKey("path")->description() + " " + listener->objectForKey("query")->description();
        auto& handles = found[key];
        if (auto observers = cast<NSArray>(listener->objectForKey("recordsObservers")))
          for (const auto& handle : *observers) handles.push_back(cast<NSNumber>(handle)->unsignedLongLongValue());
      }
    }
    return found;
  };
  auto listeners = listenersNow();
  EXPECT_EQ(listeners["/" + personsPath() + " orderBy=" + age + " limitToLast=2"], std::vector<uint64_t>{*many});
  EXPECT_EQ(listeners["/" + personsPath() + "/p1 "], (std::vector<uint64_t>{*one, *again}));
  // The connection listener exists but carries no records observers.
  EXPECT_TRUE(listeners["/.info/connected "].empty());

  // Cancelling one of the two observers on the shared listener leaves the other still listed.
  manager->cancelObserverWithFirebaseDatabaseHandle(*one);
  listeners = listenersNow();
  EXPECT_EQ(listeners["/" + personsPath() + "/p1 "], std::vector<uint64_t>{*again});
}

// The schema and relationships entries let the database keep a copy of each linked city inside its
// people, so a query can order by home/population.
TEST_F(ManyRecordsTest, SortByARelatedRecordsFieldFollowsTheRelatedRecord) {
  // The people link to their home cities; the database's link service
  // keeps a copy of each city inside the people who link to it.
  put("data/" + city->uniqueId() + "/c1", cityJSON("c1", 100));
  put("data/" + city->uniqueId() + "/c2", cityJSON("c2", 200));
  put(personsPath() + "/p1", personJSON("p1", 50, "b"));
  put(personsPath() + "/p2", personJSON("p2", 20, "a"));
  const std::string links = "relationships/" + city->uniqueId() + "/" + person->uniqueId() + "|" + home;
  put("schema/" + city->uniqueId() + "/" + person->uniqueId() + "|" + home, R"("1")");
  put(links, R"({"p1": "c1", "p2": "c2"})");
  ASSERT_NE(stored(database(app), personsPath() + "/p1/" + home), "null");
  // Ascending with limit 1 first gives p1 (city 100). After c1 grows to 300 it gives p2.
  // Descending gives the reverse.
  for (bool ascending : {true, false}) {
    SCOPED_TRACE(ascending);
    std::vector<Delivery> deliveries;
    auto handle = manager->getMultipleRecords(person->uniqueId(), std::nullopt, nullptr,
                                              Manager::SortBy{home + "|" + population, ascending}, 1,
                                              Manager::Observation::continuous, recordsInto(deliveries));
    ASSERT_TRUE(handle);
    settle();
    // The first city grows: its person moves to the other end.
    put("data/" + city->uniqueId() + "/c1/" + population, "300");
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].ids, std::vector<std::string>{ascending ? "p1" : "p2"});
    EXPECT_EQ(deliveries[1].ids, std::vector<std::string>{ascending ? "p2" : "p1"});
    manager->cancelObserverWithFirebaseDatabaseHandle(*handle);
    // The population is restored so the next iteration starts from the same data.
    put("data/" + city->uniqueId() + "/c1/" + population, "100");
  }

  // Ordered on the device (the condition is on another path), the same.
  auto condition = std::make_shared<const SearchInfo>(age, IntMode::greaterThanOrEqual, integer(0));
  std::vector<Delivery> deliveries;
  auto handle = manager->getMultipleRecords(person->uniqueId(), std::nullopt, condition,
                                            Manager::SortBy{home + "|" + population, true}, std::nullopt,
                                            Manager::Observation::continuous, recordsInto(deliveries));
  ASSERT_TRUE(handle);
  settle();
  put("data/" + city->uniqueId() + "/c2/" + population, "50");
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[0].ids, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(deliveries[1].ids, (std::vector<std::string>{"p2", "p1"}));
  manager->cancelObserverWithFirebaseDatabaseHandle(*handle);
}

namespace {

/// The people may not be read; everything else may.
class RefusedReadTest : public ReadTest {
 protected:
  // Reads are denied everywhere except the child "open" of any model under data. Writes are
  // allowed, so put still works.
  RefusedReadTest()
      : ReadTest(R"({"rules": {".read": false, ".write": true, "data": {"$model": {"open": {".read": true}}}}})") {}
};

}  // namespace

// Every refused read, once or continuous, single or list, completes once with general. Refused
// observers are dropped, and later writes reach none of them.
TEST_F(RefusedReadTest, ReadsTheRulesRefuseCompleteOnceWithGeneralAndAreForgotten) {
  put(personsPath() + "/p1", personJSON("p1", 30, "x"));
  std::vector<Delivery> one, oneObserved, many, manyObserved, allowed;
  manager->getOneRecord(person->uniqueId(), "p1", std::nullopt, Manager::Observation::once, recordInto(one));
  auto oneHandle = manager->getOneRecord(person->uniqueId(), "p1", std::nullopt, Manager::Observation::continuous,
                                         recordInto(oneObserved));
  manager->getMultipleRecords(person->uniqueId(), std::nullopt, nullptr, std::nullopt, std::nullopt,
                              Manager::Observation::once, recordsInto(many));
  auto manyHandle = manager->getMultipleRecords(person->uniqueId(), std::nullopt, nullptr, std::nullopt, 2,
                                                Manager::Observation::continuous, recordsInto(manyObserved));
  ASSERT_TRUE(oneHandle && manyHandle);
  settle();
  for (const auto* deliveries : {&one, &oneObserved, &many, &manyObserved}) {
    ASSERT_EQ(deliveries->size(), 1u);
    EXPECT_EQ(deliveries->front().error, Manager::DatabaseError::Case::general);
  }
  EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());
  put(personsPath() + "/p1/" + age, "31");
  EXPECT_EQ(oneObserved.size(), 1u);
  EXPECT_EQ(manyObserved.size(), 1u);
  // The handle was already dropped when the read was refused, so cancelling it only logs.
  manager->cancelObserverWithFirebaseDatabaseHandle(*oneHandle);  // forgotten already: only logs

  // A place the rules open is read as usual.
  put(personsPath() + "/open", personJSON("open", 3, "o"));
  manager->getOneRecord(person->uniqueId(), "open", std::nullopt, Manager::Observation::once, recordInto(allowed));
  settle();
  ASSERT_EQ(allowed.size(), 1u);
  EXPECT_EQ(allowed[0].ids, std::vector<std::string>{"open:3"});
  EXPECT_TRUE(log->contains(LogLevel::Error, "BackendRecordsManager - getOne - refused"));
  EXPECT_TRUE(log->contains(LogLevel::Error, "BackendRecordsManager - getMultiple - refused"));
}

}  // namespace BackendRecordsReadTests
