// Creating, saving, updating and deleting records through the records
// manager against the embedded store, and the wait for the stored record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Firebase/Database/DatabaseLinkService.h"
#include "Platform/Firebase/Database/DatabaseRules.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendRecordsWriteTests {

namespace {

using BackendProjectFixture::BackendProjectTest;
using RecordsError = BackendRecordsManager::DatabaseError;
using Level = VXFLog::LogLevel;

// Exercises BackendRecordsManager's create, save, update, delete and validateRecordChange against
// the project's embedded database, then checks the stored JSON, what each completion received, the
// log lines, and how many listeners remain under "/data". RecordsWriteTest builds an application
// with three models and two relationship infos. Its subclasses add stored customers, a rules file,
// or a prepared stored order K1. Each test calls the manager, runs settle(), and where the wait is
// timed advances loop.clock by validateRecordChangeTimeout. Every completion is expected to run
// exactly once.
Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

/// The JSON of one entry of a stored object, "null" when absent.
std::string entryOf(const std::string& json, const std::string& key) {
  // A parse failure and a missing key both give "null", so an absent entry compares equal to a
  // stored JSON null. The result is JSON again, so calls can be nested, as the owner's "id" check
  // does.
  auto value = DatabaseValue::fromJSON(json);
  const DatabaseValue* entry = value ? value->child(key) : nullptr;
  return entry ? entry->toJSON() : "null";
}

/// What a completion received, and how often.
struct Outcome {
  // Counting calls lets a test tell "not yet" from "done" and catch a completion that fires twice,
  // for example once at a value event and again at the timer.
  int calls = 0;
  // Null whenever the last call failed, so a record from an earlier success never stays behind.
  Ref<VXBackendRecord> record;
  std::optional<RecordsError> error;
  // The lambda captures this, so the Outcome must outlive every call to it. Each test keeps its
  // Outcome on the stack until after settle().
  BackendRecordsManager::RecordWriteCompletion recordCompletion() {
    return [this](const BackendRecordsManager::RecordResult& stored) {
      ++calls;
      record = stored.succeeded() ? stored.value().ref() : nullptr;
      error = stored.error();
    };
  }
  // For writes that hand back no record, such as saveRecord and deleteRecord: only the call count
  // and the error are kept.
  BackendRecordsManager::WriteCompletion completion() {
    return [this](const BackendRecordsManager::Result<void>& written) {
      ++calls;
      error = written.error();
    };
  }
};

/// An application with a backend project and two related models: an
/// "Order" with a text "title", one "Customer" ("owner", linked back by the
/// customer's list "orders") and a list of customers ("watchers", linked
/// back by the customer's list "watching"); a "Customer" with a text
/// "label"; a "Note" with a text "body" and no relationships.
class RecordsWriteTest : public BackendProjectTest {
 protected:
  /// With a rules file's text, the project has that rules file.
  explicit RecordsWriteTest(const std::string& rules = "") {
    // An empty argument writes no rules file. Otherwise the file goes into the folder named
    // "records-write", the same id that setUpProject is given next.
    if (!rules.empty()) {
      const auto projectFolder = folder.path / "Backend" / "records-write";
      std::filesystem::create_directories(projectFolder);
      std::ofstream(projectFolder / DatabaseRules::FileName) << rules;
    }
    setUpProject("records-write");
  }
  // Clears the current application set in setUpProject, so a later test does not start with this
  // one's.
  ~RecordsWriteTest() override { VXApplication::setCurrent(nullptr); }

  // The order matters: the fields must exist on the models before the models go into the archive,
  // and their ids must exist before the relationship infos name them.
  void setUpProject(const std::string& projectId) {
    app = application(projectId);
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    // Each field's unique id is also the key of that field's entry in the stored record JSON. That
    // is why expected JSON is built with title, body, owner and so on.
    title = field(order, "title", VXVariable::variableWithClass(NSString::staticClass()));
    owner = field(order, "owner", VXVariable::variableWithVxObjectUniqueId(customer->uniqueId()));
    watchers = field(order, "watchers", VXVariable::arrayVariableOfVXObjectUniqueId(customer->uniqueId()));
    label = field(customer, "label", VXVariable::variableWithClass(NSString::staticClass()));
    orders = field(customer, "orders", VXVariable::arrayVariableOfVXObjectUniqueId(order->uniqueId()));
    watching = field(customer, "watching", VXVariable::arrayVariableOfVXObjectUniqueId(order->uniqueId()));
    body = field(note, "body", VXVariable::variableWithClass(NSString::staticClass()));
    archive->setBackendModel(order);
    archive->setBackendModel(customer);
    archive->setBackendModel(note);
    using Type = BackendRelationshipInfo::RelationshipType;
    // Two pairs: order.owner with customer.orders (manyToOne), and customer.watching with
    // order.watchers (manyToMany). These are what produce the entries under "relationships" that
    // expectedLinks spells out.
    VXApplicationBackendHelpers::backendModelsSchemaManager(*app)->setCurrentRelationshipInfos(
        {BackendRelationshipInfo::infoWith(order->uniqueId(), customer->uniqueId(), owner, orders, Type::manyToOne),
         BackendRelationshipInfo::infoWith(customer->uniqueId(), order->uniqueId(), watching, watchers,
                                           Type::manyToMany)});
    VXApplication::setCurrent(app);
    manager = BackendRecordsManager::managerWithApplication(app);
    db = database(app);
  }
  // The display name is what getVariableWithName finds later, for example "title" in the update
  // test. The returned unique id is kept in the fixture's string fields.
  static std::string field(const Ref<VXBackendModel>& model, const std::string& name, Ref<VXVariable> variable) {
    variable->setDisplayName(name);
    model->setVariable(variable);
    return variable->uniqueId();
  }
  /// A new record of the model with the given name and fields.
  static Ref<VXBackendRecord> newRecord(const Ref<VXBackendModel>& model, const std::string& name,
                                        const std::vector<std::pair<std::string, id>>& values = {}) {
    // The record starts without values. Its name goes into the variable named "name", and every
    // other value is set through the variable with the given unique id.
    auto record = VXBackendRecord::recordWithBackendModelWithoutValues(*model);
    record->getVariableWithName("name")->setValue(text(name));
    for (const auto& [unique, value] : values) record->getVariableWithUniqueId(unique)->setValue(value);
    return record;
  }
  /// Writes the JSON at the path directly.
  void put(const std::string& path, const std::string& json) {
    // The ASSERT inside the callback only leaves the lambda. The done flag and the ASSERT_TRUE
    // after settle() are what catch a callback that never ran.
    bool done = false;
    // Writes go straight to the store rather than through the manager. This is how tests seed
    // records and links, and play the part of the link service's copies.
    db->store()->set(*DatabasePath::parse(path), *DatabaseValue::fromJSON(json), [&](DatabaseResult result) {
      ASSERT_FALSE(result) << result->message;
      done = true;
    });
    settle();
    ASSERT_TRUE(done);
  }
  /// The stored record's entries, with the server times replaced by "T".
  std::string storedWithoutTimes(const std::string& path) {
    // When the stored value is not an object (for example "null" because nothing was stored), the
    // raw text is returned, so a failing comparison shows what was actually there.
    auto value = DatabaseValue::fromJSON(stored(db, path));
    if (!value || !value->isObject()) return stored(db, path);
    auto copy = *value;
    for (const char* time : {"createdAt", "updatedAt"}) {
      const DatabaseValue* entry = copy.child(time);
      // Only numeric times are masked. {"createdAt":12} becomes {"createdAt":"T"}, while a missing
      // or non-numeric time stays as it is and makes the comparison fail.
      if (entry && entry->kind() == DatabaseValue::Kind::Number) copy.setValueAt({time}, 0, DatabaseValue::string("T"));
    }
    return copy.toJSON();
  }
  // rfind(prefix, 0) == 0 is a starts-with test. Counting listeners below "/data" shows whether
  // the wait's observer is still attached.
  size_t listenersBelow(const std::string& prefix) const {
    size_t count = 0;
    for (const auto& listener : db->store()->listeners())
      if (listener.path.rfind(prefix, 0) == 0) ++count;
    return count;
  }

  Ref<VXApplication> app;
  // The fixture is built anew for each test, so every test gets its own archive and its own three
  // models.
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> order = VXBackendModel::backendModel();
  Ref<VXBackendModel> customer = VXBackendModel::backendModel();
  Ref<VXBackendModel> note = VXBackendModel::backendModel();
  // The unique ids of the seven fields, filled by setUpProject.
  std::string title, owner, watchers, label, orders, watching, body;
  Ref<BackendRecordsManager> manager;
  Ref<FIRDatabase> db;
};

}  // namespace

TEST_F(RecordsWriteTest, CreateWritesTheRecordAndCompletesAtItsFirstValueEvent) {
  // Note has no relationship infos, so this create takes the "success no relationships" path and
  // writes nothing under "relationships".
  auto record = newRecord(note, "First", {{body, text("Lamps")}});
  Outcome outcome;
  manager->createNewRecord(record, outcome.recordCompletion());
  EXPECT_EQ(outcome.calls, 0);  // later, on the main loop
  settle();                     // the clock has not moved: no timer end

  ASSERT_EQ(outcome.calls, 1);
  ASSERT_FALSE(outcome.error);
  // The create assigns the new key onto the record object the caller passed in, not only onto the
  // record the completion received.
  auto key = record->firebaseUniqueId();  // the caller's record now has its key
  ASSERT_TRUE(key);
  ASSERT_TRUE(outcome.record);
  EXPECT_EQ(outcome.record->firebaseUniqueId(), key);
  EXPECT_EQ(outcome.record->name(), "First");
  const std::string path = "data/" + note->uniqueId() + "/" + *key;
  // The stored note holds its body under the body variable's id, plus class (the model id), id
  // (the new key), name and the two server times.
  EXPECT_EQ(storedWithoutTimes(path), "{\"" + body + "\":\"Lamps\",\"class\":\"" + note->uniqueId() +
                                          "\",\"createdAt\":\"T\",\"id\":\"" + *key +
                                          "\",\"name\":\"First\",\"updatedAt\":\"T\"}");
  EXPECT_EQ(stored(db, "relationships"), "null");
  EXPECT_EQ(listenersBelow("/data"), 0U);  // the wait's observer is gone
  std::vector<std::string> logged;
  // Only lines starting with the createNewRecord prefix are kept, in logged order, so the
  // comparison also checks that started comes before both success lines.
  for (const auto& line : log->lines())
    if (line.message.rfind("BackendRecordsManager - createNewRecord", 0) == 0) logged.push_back(line.message);
  EXPECT_EQ(logged, (std::vector<std::string>{"BackendRecordsManager - createNewRecord - started",
                                              "BackendRecordsManager - createNewRecord - success",
                                              "BackendRecordsManager - createNewRecord - success no relationships"}));

  // A value already in "id" is not used: every create makes a new key.
  Outcome again;
  // The same record object is passed again while its "id" already holds the first key.
  manager->createNewRecord(record, again.recordCompletion());
  settle();
  ASSERT_EQ(again.calls, 1);
  EXPECT_NE(record->firebaseUniqueId(), key);
}

/// A create of an order with an owner (to-one) and two watchers (to-many),
/// the customers stored first.
class RecordsCreateWithRelationshipsTest : public RecordsWriteTest {
 protected:
  explicit RecordsCreateWithRelationshipsTest(const std::string& rules = "") : RecordsWriteTest(rules) {
    // The three customers are stored first, so the references C1, C2 and C3 point at records that
    // exist.
    for (const char* key : {"C1", "C2", "C3"})
      put("data/" + customer->uniqueId() + "/" + key,
          "{\"id\":\"" + std::string(key) + "\",\"class\":\"" + customer->uniqueId() + "\",\"name\":\"" + key + "\"}");
    record = newRecord(order, "Order", {{title, text("Lamps")}});
    // A reference is built from a key, a display name and the model id. Watchers are given as C3
    // then C2.
    record->getVariableWithUniqueId(owner)->setValue(
        VXBackendRecordReference::referenceWithFirebaseUniqueId("C1", "C1", customer->uniqueId()));
    record->getVariableWithUniqueId(watchers)->setValue(NSArray::arrayWithObjects(
        {VXBackendRecordReference::referenceWithFirebaseUniqueId("C3", "C3", customer->uniqueId()),
         VXBackendRecordReference::referenceWithFirebaseUniqueId("C2", "C2", customer->uniqueId())}));
  }
  // setEnabledForTesting is called on the class, so its setting outlives the fixture. Re-enabling
  // it here keeps the test that turns it off from affecting later tests.
  ~RecordsCreateWithRelationshipsTest() override { DatabaseLinkService::setEnabledForTesting(true); }

  /// The links a create of the order writes, as JSON, with its key as K.
  std::string expectedLinks(const std::string& key) const {
    // Example with key K: relationships/<c>/<o>|<owner>/K holds "C1", and
    // relationships/<o>/<c>|<watching>/C3/K holds true.
    const std::string c = customer->uniqueId(), o = order->uniqueId();
    // relationships/<Customer>/<Order>|owner/K = C1, .../<Order>|watchers/K = {C2, C3};
    // the reverse lists of the customers: <Order>/<Customer>|orders/C1/K and
    // <Order>/<Customer>|watching/C2/K, C3/K.
    return "{\"" + c + "\":{\"" + o + "|" + owner + "\":{\"" + key + "\":\"C1\"},\"" + o + "|" + watchers + "\":{\"" +
           key + "\":{\"C2\":true,\"C3\":true}}},\"" + o + "\":{\"" + c + "|" + orders + "\":{\"C1\":{\"" + key +
           "\":true}},\"" + c + "|" + watching + "\":{\"C2\":{\"" + key + "\":true},\"C3\":{\"" + key + "\":true}}}}";
  }

  Ref<VXBackendRecord> record;
};

TEST_F(RecordsCreateWithRelationshipsTest, WithTheLinkServiceItCompletesAtTheFirstPassingEvent) {
  Outcome outcome;
  manager->createNewRecord(record, outcome.recordCompletion());
  settle();  // the clock does not move
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_FALSE(outcome.error);
  const std::string key = record->firebaseUniqueId().value_or("");
  ASSERT_FALSE(key.empty());
  // Compared as parsed values, not as JSON text, so the order in which keys are spelled in
  // expectedLinks does not matter.
  EXPECT_EQ(*DatabaseValue::fromJSON(stored(db, "relationships")), *DatabaseValue::fromJSON(expectedLinks(key)));
  // The record's own entries are the create payload's; its relationship
  // fields are the service's copies.
  const std::string json = stored(db, "data/" + order->uniqueId() + "/" + key);
  EXPECT_EQ(entryOf(json, title), "\"Lamps\"");
  EXPECT_EQ(entryOf(json, "id"), "\"" + key + "\"");
  EXPECT_EQ(entryOf(json, "class"), "\"" + order->uniqueId() + "\"");
  ASSERT_TRUE(outcome.record);
  // The record handed back carries both watchers, as a two-element NSArray in the watchers
  // variable.
  auto stored = outcome.record->getVariableWithUniqueId(watchers)->value();
  auto list = std::dynamic_pointer_cast<NSArray>(stored);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->count(), 2U);
  EXPECT_EQ(listenersBelow("/data"), 0U);
  EXPECT_TRUE(log->contains(Level::Verbose, "BackendRecordsManager - createNewRecord - success with relationships"));
}

TEST_F(RecordsCreateWithRelationshipsTest, WithoutTheLinkServiceItCompletesAtTheTimer) {
  // With the link service off, the relationship copies never appear in the stored order. The wait
  // cannot see them linked back, so only the timer can end it.
  DatabaseLinkService::setEnabledForTesting(false);
  Outcome outcome;
  manager->createNewRecord(record, outcome.recordCompletion());
  settle();
  EXPECT_EQ(outcome.calls, 0);
  const std::string key = record->firebaseUniqueId().value_or("");
  EXPECT_EQ(*DatabaseValue::fromJSON(stored(db, "relationships")),
            *DatabaseValue::fromJSON(expectedLinks(key)));  // stored with the record
  // Exactly one observer, the wait's, is still attached until the timer fires.
  EXPECT_EQ(listenersBelow("/data"), 1U);
  // Advancing by exactly validateRecordChangeTimeout is enough to end the wait.
  loop.clock->advance(BackendRecordsManager::validateRecordChangeTimeout);
  settle();
  ASSERT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.record);
  EXPECT_EQ(outcome.record->firebaseUniqueId(), key);
  EXPECT_EQ(listenersBelow("/data"), 0U);
  EXPECT_TRUE(log->contains(Level::Verbose, "BackendRecordsManager - createNewRecord - success with relationships"));
}

TEST_F(RecordsCreateWithRelationshipsTest, ALinkThatCannotBeWrittenLeavesNoRecord) {
  // A to-one field holding text cannot be linked: nothing is written, and
  // the caller's record keeps no key.
  record->getVariableWithUniqueId(owner)->setValue(text("not a reference"));
  Outcome outcome;
  manager->createNewRecord(record, outcome.recordCompletion());
  settle();
  ASSERT_EQ(outcome.calls, 1);
  // The unlinkable owner is reported as the general error, not as a failure specific to the link.
  EXPECT_EQ(outcome.error, RecordsError::general());
  EXPECT_FALSE(record->firebaseUniqueId());
  EXPECT_EQ(stored(db, "data/" + order->uniqueId()), "null");
  EXPECT_EQ(stored(db, "relationships"), "null");
}

TEST_F(RecordsCreateWithRelationshipsTest, UpdateOfARelationshipWritesItsLinksAndNoField) {
  // The order K1 is stored with no relationship entries, so any owner or watchers entries
  // afterwards come from this update.
  put("data/" + order->uniqueId() + "/K1",
      "{\"id\":\"K1\",\"class\":\"" + order->uniqueId() + "\",\"name\":\"Order\"}");
  auto reference = VXBackendRecordReference::referenceWithFirebaseUniqueId("K1", "Order", order->uniqueId());
  auto ownerValue = record->getVariableWithUniqueId(owner);
  // A copy of the watchers variable with a null stored value stands for an emptied list. The
  // expected result has neither a watchers entry nor any watchers links.
  auto emptyWatchers = order->getVariableWithUniqueId(watchers)->duplicateWithoutValue();
  emptyWatchers->setStoredValue(nullptr);
  Outcome outcome;
  // updateRecordValues takes a reference to the stored record and only the variables to write, not
  // a whole record.
  manager->updateRecordValues(reference, {ownerValue, emptyWatchers}, outcome.recordCompletion());
  settle();  // the link service fills the owner at once
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_FALSE(outcome.error);
  const std::string c = customer->uniqueId(), o = order->uniqueId();
  EXPECT_EQ(*DatabaseValue::fromJSON(stored(db, "relationships")),
            *DatabaseValue::fromJSON("{\"" + c + "\":{\"" + o + "|" + owner + "\":{\"K1\":\"C1\"}},\"" + o + "\":{\"" +
                                     c + "|" + orders + "\":{\"C1\":{\"K1\":true}}}}"));
  const std::string json = stored(db, "data/" + o + "/K1");
  // The owner entry is an object (the customer's copy), so entryOf is applied twice to reach its
  // id.
  EXPECT_EQ(entryOf(entryOf(json, owner), "id"), "\"C1\"");  // the service's copy, not a client write
  EXPECT_EQ(entryOf(json, watchers), "null");
  EXPECT_EQ(entryOf(json, "name"), "\"Order\"");
}

/// The same create where the rules let records be written but no links.
class RecordsLinksRefusedTest : public RecordsCreateWithRelationshipsTest {
 protected:
  // These rules allow reads everywhere but writes only under "data", so a write of the links under
  // "relationships" is refused.
  RecordsLinksRefusedTest()
      : RecordsCreateWithRelationshipsTest(R"({"rules": {".read": true, "data": {".write": true}}})") {}
};

TEST_F(RecordsLinksRefusedTest, ARefusedLinkWriteStoresNoRecordEither) {
  Outcome outcome;
  manager->createNewRecord(record, outcome.recordCompletion());
  settle();
  ASSERT_EQ(outcome.calls, 1);
  // Writes under "data" are allowed, yet the order is not stored: a refused link write keeps the
  // record out as well.
  EXPECT_EQ(outcome.error, RecordsError::general());
  EXPECT_FALSE(record->firebaseUniqueId());
  EXPECT_EQ(stored(db, "data/" + order->uniqueId()), "null");
  EXPECT_EQ(stored(db, "relationships"), "null");
  EXPECT_TRUE(log->contains(Level::Error, "BackendRecordsManager - createNewRecord - failed - "));
}

TEST_F(RecordsWriteTest, EveryWriteOfflineCompletesAtOnceAndTouchesNothing) {
  // Forces the offline state, whatever the real connection is.
  manager->backendOfflineHelper()->setOverridenIsOnline(false);
  auto record = newRecord(order, "Offline", {{title, text("x")}});
  auto saved = newRecord(order, "Saved");
  // The saved record carries its key in "id", which saveRecord requires, as the keyless case below
  // shows.
  saved->getVariableWithName("id")->setValue(text("K1"));
  auto reference = VXBackendRecordReference::referenceWithFirebaseUniqueId("K1", "Saved", order->uniqueId());
  Outcome create, save, update, remove;
  manager->createNewRecord(record, create.recordCompletion());
  manager->saveRecord(saved, save.completion());
  manager->updateRecordValues(reference, {record->getVariableWithUniqueId(title)}, update.recordCompletion());
  manager->deleteRecord(reference, remove.completion());
  // All four completions are checked before any settle(): offline writes call back synchronously,
  // each with the offline error.
  for (const Outcome* outcome : {&create, &save, &update, &remove}) {
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error, RecordsError::offline());
  }
  EXPECT_FALSE(record->firebaseUniqueId());  // no key made
  settle();
  // The whole database is still null after settle(), so no write was queued either.
  EXPECT_EQ(stored(db, ""), "null");
  for (const char* word : {"createNewRecord", "saveRecord", "updateRecord", "deleteRecord"})
    EXPECT_TRUE(log->contains(Level::Verbose, std::string("BackendRecordsManager - ") + word + " - offline"));
}

TEST_F(RecordsWriteTest, SaveWritesThePayloadEntriesAndLeavesTheRest) {
  // The stored note has times at 5 and an extra entry that the record's model has no field for.
  put("data/" + note->uniqueId() + "/K1", "{\"id\":\"K1\",\"class\":\"" + note->uniqueId() +
                                              "\",\"name\":\"Old\",\"createdAt\":5,\"updatedAt\":5,\"" + body +
                                              "\":\"old\",\"extra\":1}");
  auto record = newRecord(note, "New", {{body, text("new")}});
  record->getVariableWithName("id")->setValue(text("K1"));
  Outcome outcome;
  manager->saveRecord(record, outcome.completion());
  settle();
  ASSERT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.error);
  const std::string json = stored(db, "data/" + note->uniqueId() + "/K1");
  EXPECT_EQ(entryOf(json, body), "\"new\"");
  EXPECT_EQ(entryOf(json, "name"), "\"New\"");
  EXPECT_EQ(entryOf(json, "createdAt"), "5");  // left as stored
  EXPECT_EQ(entryOf(json, "extra"), "1");
  EXPECT_EQ(entryOf(json, "class"), "\"" + note->uniqueId() + "\"");
  // updatedAt is replaced by the server's time, which is a number greater than the stored 5.
  EXPECT_NE(entryOf(json, "updatedAt"), "5");
  EXPECT_GT(std::stoll(entryOf(json, "updatedAt")), 5);
  EXPECT_TRUE(log->contains(Level::Verbose, "BackendRecordsManager - saveRecord - success"));

  // A record without its key is refused, logged, and nothing is written.
  Outcome keyless;
  manager->saveRecord(newRecord(note, "No key"), keyless.completion());
  // A refusal is still reported later: no calls before settle(), exactly one after it.
  EXPECT_EQ(keyless.calls, 0);
  settle();
  EXPECT_EQ(keyless.calls, 1);
  EXPECT_EQ(keyless.error, RecordsError::general());
  EXPECT_TRUE(log->contains(Level::Error, "BackendRecordsManager - saveRecord - failed - the record has no key"));
}

TEST_F(RecordsWriteTest, UpdateWritesTheListedEntriesOfAStoredRecordOnly) {
  const std::string path = "data/" + order->uniqueId() + "/K1";
  put(path, "{\"id\":\"K1\",\"class\":\"" + order->uniqueId() +
                "\",\"name\":\"Old\",\"createdAt\":5,\"updatedAt\":5,\"" + title + "\":\"old\",\"extra\":1}");
  auto reference = VXBackendRecordReference::referenceWithFirebaseUniqueId("K1", "Old", order->uniqueId());
  // Builds a copy of the model's variable, found by display name, with only its stored value set.
  // A nullptr value means the variable has no value.
  auto variable = [&](const std::string& name, id value) {
    auto copy = order->getVariableWithName(name)->duplicateWithoutValue();
    copy->setStoredValue(std::move(value));
    return copy;
  };
  struct Case {
    const char* what;
    std::vector<Ref<VXVariable>> variables;
    const char* titleJSON;
    const char* nameJSON;
  };
  // Rows run in order against the same stored record, so each row's expectations include earlier
  // rows. For example, the second row still sees title "abc" from the first row, and every row
  // after the third sees name as null.
  const Case cases[] = {
      {"a plain field", {variable("title", text("abc"))}, "\"abc\"", "\"Old\""},
      {"name set to NSNull stores the empty text", {variable("name", NSNull::null())}, "\"abc\"", "\"\""},
      {"name without a value removes it", {variable("name", nullptr)}, "\"abc\"", "null"},
      {"a plain field without a value removes it", {variable("title", nullptr)}, "null", "null"},
      {"id and createdAt are never written; updatedAt is the server's",
       {variable("id", text("other")), variable("createdAt", NSNumber::numberWithLongLong(1)),
        variable("updatedAt", NSNumber::numberWithLongLong(1))},
       "null",
       "null"},
      {"no variables still write updatedAt", {}, "null", "null"},
  };
  // Starts at the stored updatedAt of 5, so the first update must write something later than that.
  int64_t previousUpdate = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Moving the clock by one second per row gives each update a distinct, later server time.
    loop.clock->advance(1.0);  // a later server time for each update
    Outcome outcome;
    manager->updateRecordValues(reference, c.variables, outcome.recordCompletion());
    settle();
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.record);
    EXPECT_EQ(outcome.record->firebaseUniqueId(), "K1");
    const std::string json = stored(db, path);
    EXPECT_EQ(entryOf(json, title), c.titleJSON);
    EXPECT_EQ(entryOf(json, "name"), c.nameJSON);
    EXPECT_EQ(entryOf(json, "id"), "\"K1\"");
    EXPECT_EQ(entryOf(json, "createdAt"), "5");
    EXPECT_EQ(entryOf(json, "extra"), "1");
    // std::stoll throws if updatedAt is not a number, for example "null".
    const int64_t updated = std::stoll(entryOf(json, "updatedAt"));  // a number: the server's time
    EXPECT_GT(updated, previousUpdate);
    previousUpdate = updated;
  }
  EXPECT_TRUE(log->contains(Level::Verbose, "BackendRecordsManager - updateRecord - success"));
}

TEST_F(RecordsWriteTest, UpdateOfAMissingRecordWritesNothing) {
  // No record is stored under the key "gone", so the update has nothing to change.
  auto reference = VXBackendRecordReference::referenceWithFirebaseUniqueId("gone", "Gone", order->uniqueId());
  auto variable = order->getVariableWithName("title")->duplicateWithoutValue();
  variable->setStoredValue(text("abc"));
  Outcome outcome;
  manager->updateRecordValues(reference, {variable}, outcome.recordCompletion());
  settle();
  ASSERT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.error, RecordsError::general());
  // The whole database stays null: the update did not create the record.
  EXPECT_EQ(stored(db, ""), "null");
  EXPECT_TRUE(log->contains(Level::Error, "BackendRecordsManager - updateRecord - failed - "));
}

TEST_F(RecordsWriteTest, DeleteRemovesTheRecordAndLeavesItsLinks) {
  const std::string path = "data/" + order->uniqueId() + "/K1";
  put(path, "{\"id\":\"K1\",\"class\":\"" + order->uniqueId() + "\",\"name\":\"Old\"}");
  // The link is the owner link that a create of K1 with owner C1 would write.
  const std::string link = "relationships/" + customer->uniqueId() + "/" + order->uniqueId() + "|" + owner + "/K1";
  put(link, "\"C1\"");
  Outcome outcome;
  manager->deleteRecord(VXBackendRecordReference::referenceWithFirebaseUniqueId("K1", "Old", order->uniqueId()),
                        outcome.completion());
  settle();
  ASSERT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(stored(db, path), "null");
  // Deleting the record leaves its link stored exactly as before.
  EXPECT_EQ(stored(db, link), "\"C1\"");
  EXPECT_TRUE(log->contains(Level::Verbose, "BackendRecordsManager - deleteRecord - success"));
}

TEST_F(RecordsWriteTest, ImmediateValidationGivesARecordCarryingOnlyTheKey) {
  // With this override set to false, the create completes without attaching an observer to wait on
  // the stored record.
  manager->setOverridenImmediateValidateRecordChange(false);
  auto record = newRecord(note, "Quick", {{body, text("t")}});
  Outcome outcome;
  manager->createNewRecord(record, outcome.recordCompletion());
  settle();
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_TRUE(outcome.record);
  EXPECT_EQ(outcome.record->firebaseUniqueId(), record->firebaseUniqueId());
  // The record handed back carries only the key and the model id. Its name is empty even though
  // "Quick" was stored.
  EXPECT_EQ(outcome.record->backendModelUniqueId(), note->uniqueId());
  EXPECT_EQ(outcome.record->name(), "");
  EXPECT_EQ(listenersBelow("/data"), 0U);
}

/// The wait for a record with a to-one and a to-many relationship: the
/// stored copies are written here as the link service would.
class RecordsWaitTest : public RecordsWriteTest {
 protected:
  RecordsWaitTest() {
    // K1 is stored without relationship entries, so the wait starts with nothing filled.
    put("data/" + order->uniqueId() + "/K1",
        "{\"id\":\"K1\",\"class\":\"" + order->uniqueId() + "\",\"name\":\"Order\"}");
    auto record = newRecord(order, "Order");
    ownerVariable = record->getVariableWithUniqueId(owner);
    // The owner is C1, and watchers are given as C3 then C2; the wait compares these against the
    // stored copies.
    ownerVariable->setValue(VXBackendRecordReference::referenceWithFirebaseUniqueId("C1", "Ann", customer->uniqueId()));
    watchersVariable = record->getVariableWithUniqueId(watchers);
    watchersVariable->setValue(NSArray::arrayWithObjects(
        {VXBackendRecordReference::referenceWithFirebaseUniqueId("C3", "Cy", customer->uniqueId()),
         VXBackendRecordReference::referenceWithFirebaseUniqueId("C2", "Bo", customer->uniqueId())}));
  }
  /// A stored copy of customer `key`, whose list `back` holds order K1 when
  /// `pointsBack`.
  std::string customerCopy(const std::string& key, const std::string& back, bool pointsBack) const {
    // For example, customerCopy("C1", orders, true) adds an orders entry holding K1's own copy.
    // With pointsBack false, only the id, class and name are written.
    std::string json = "{\"id\":\"" + key + "\",\"class\":\"" + customer->uniqueId() + "\",\"name\":\"" + key + "\"";
    if (pointsBack)
      json += ",\"" + back + "\":{\"K1\":{\"id\":\"K1\",\"class\":\"" + order->uniqueId() + "\",\"name\":\"Order\"}}";
    return json + "}";
  }
  void fillRelationships(const std::vector<std::string>& watcherKeys, bool pointsBack = true) {
    std::string list;
    for (const auto& key : watcherKeys)
      list += (list.empty() ? "\"" : ",\"") + key + "\":" + customerCopy(key, watching, pointsBack);
    // Owner and watchers are written in two separate puts. Each put settles, so the wait sees a
    // value event after each one.
    put("data/" + order->uniqueId() + "/K1/" + owner, customerCopy("C1", orders, pointsBack));
    put("data/" + order->uniqueId() + "/K1/" + watchers, "{" + list + "}");
  }
  void validate(Outcome& outcome) {
    // Starts the wait on order K1 with both relationship variables, then settles so the observer
    // is attached.
    manager->validateRecordChange("K1", order->uniqueId(), {ownerVariable, watchersVariable},
                                  outcome.recordCompletion());
    settle();
  }

  Ref<VXVariable> ownerVariable;
  Ref<VXVariable> watchersVariable;
};

TEST_F(RecordsWaitTest, EndsAtTheFirstValueEventThatShowsTheRelationshipsLinkedBack) {
  Outcome outcome;
  validate(outcome);
  EXPECT_EQ(outcome.calls, 0);  // nothing filled yet
  EXPECT_EQ(listenersBelow("/data"), 1U);
  // Owner and C2 are present and linked back, but C3 is missing, so the wait does not end.
  fillRelationships({"C2"});  // one watcher short
  EXPECT_EQ(outcome.calls, 0);
  fillRelationships({"C2", "C3"}, false);  // not linked back
  EXPECT_EQ(outcome.calls, 0);
  // Both watchers are present and linked back. Their stored order differs from the references'
  // order, and the wait still ends.
  fillRelationships({"C2", "C3"});  // in another order than the references
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_TRUE(outcome.record);
  EXPECT_EQ(outcome.record->name(), "Order");
  EXPECT_EQ(listenersBelow("/data"), 0U);

  // The timer was invalidated with the observer: nothing more at 4.0 s.
  loop.clock->advance(BackendRecordsManager::validateRecordChangeTimeout);
  settle();
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(RecordsWaitTest, EndsAtTheTimerWithTheRecordReadOnceAndOnlyOnce) {
  Outcome outcome;
  validate(outcome);
  // Renamed during the wait, so the record read at the timer shows the stored name at that moment.
  put("data/" + order->uniqueId() + "/K1/name", "\"Renamed\"");
  // One millisecond short of the timeout: no completion yet.
  loop.clock->advance(BackendRecordsManager::validateRecordChangeTimeout - 0.001);
  settle();
  EXPECT_EQ(outcome.calls, 0);
  // The final millisecond brings the clock to exactly validateRecordChangeTimeout.
  loop.clock->advance(0.001);
  settle();
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_TRUE(outcome.record);
  EXPECT_EQ(outcome.record->name(), "Renamed");  // as stored when the timer fired
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(listenersBelow("/data"), 0U);

  // A passing value event after the end changes nothing.
  fillRelationships({"C2", "C3"});
  loop.clock->advance(10);
  settle();
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(RecordsWaitTest, AnEmptyRelationshipExpectsAnEmptyStoredField) {
  // An absent owner and an empty watchers list.
  ownerVariable->setValue(nullptr);
  watchersVariable->setValue(NSArray::arrayWithObjects({}));
  // The stored owner is written before the wait starts, so the first value event already disagrees
  // with the empty owner.
  put("data/" + order->uniqueId() + "/K1/" + owner, customerCopy("C1", orders, true));
  Outcome outcome;
  validate(outcome);
  EXPECT_EQ(outcome.calls, 0);  // the stored owner is not expected
  // Writing null removes the stored owner. Watchers were never stored, which matches the empty
  // list, so the wait ends inside this put's settle.
  put("data/" + order->uniqueId() + "/K1/" + owner, "null");
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(BackendProjectTest, RecordsWriteRefusedByTheRulesIsGeneral) {
  // Uses the base fixture with its own project, whose rules deny every write under "data".
  const auto projectFolder = folder.path / "Backend" / "records-ruled";
  std::filesystem::create_directories(projectFolder);
  std::ofstream(projectFolder / DatabaseRules::FileName) << R"({"rules": {".read": true, "data": {".write": false}}})";
  auto app = application("records-ruled");
  auto model = VXBackendModel::backendModel();
  auto archive = ArchivedBackendModelsIndexer::indexer();
  archive->setBackendModel(model);
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
  auto manager = BackendRecordsManager::managerWithApplication(app);
  // A record with no values: it is refused by the rules, not for being empty.
  auto record = VXBackendRecord::recordWithBackendModelWithoutValues(*model);
  Outcome create, remove;
  manager->createNewRecord(record, create.recordCompletion());
  // Deleting the key "K" is refused the same way, whether or not such a record exists.
  manager->deleteRecord(VXBackendRecordReference::referenceWithFirebaseUniqueId("K", "", model->uniqueId()),
                        remove.completion());
  settle();
  EXPECT_EQ(create.calls, 1);
  EXPECT_EQ(create.error, RecordsError::general());
  EXPECT_FALSE(record->firebaseUniqueId());
  EXPECT_EQ(remove.calls, 1);
  EXPECT_EQ(remove.error, RecordsError::general());
  EXPECT_TRUE(log->contains(Level::Error, "BackendRecordsManager - createNewRecord - failed - "));
  EXPECT_TRUE(log->contains(Level::Error, "BackendRecordsManager - deleteRecord - failed - "));
}

TEST_F(BackendProjectTest, RecordsWriteUploadsImagesFirstAndWritesNothingWhenAnUploadFails) {
  auto app = VXApplication::application();
  // The Base64-encoded plist gives the project id and the storage bucket that image uploads go to.
  app->applicationInfoHelper()->setFirebaseConfigDataStr(
      Base64::encode("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                     "<key>PROJECT_ID</key><string>records-pictures</string>"
                     "<key>STORAGE_BUCKET</key><string>records-bucket</string></dict></plist>"));
  app->applicationInfoHelper()->setFirebaseProjectFullyCreated(true);
  auto model = VXBackendModel::backendModel();
  // A field whose values are images, so a write must upload before it stores the record.
  auto photo = VXVariable::variableWithClass(VXBackendImage::staticClass());
  photo->setDisplayName("photo");
  model->setVariable(photo);
  auto archive = ArchivedBackendModelsIndexer::indexer();
  archive->setBackendModel(model);
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
  VXApplication::setCurrent(app);
  auto manager = BackendRecordsManager::managerWithApplication(app);
  auto db = database(app);
  // Each call makes a new 20×10 image, so every write has its own image to upload.
  auto picture = [] {
    return VXBackendImage::imageWithImage(UIImage::imageWithSize({20, 10}, UIColor::colorWithRed(0.2, 0.4, 0.6, 1)));
  };

  // The stored record carries the address the upload gave.
  auto record = VXBackendRecord::recordWithBackendModelWithoutValues(*model);
  auto image = picture();
  record->getVariableWithUniqueId(photo->uniqueId())->setValue(image);
  Outcome created;
  manager->createNewRecord(record, created.recordCompletion());
  settle();
  ASSERT_EQ(created.calls, 1);
  ASSERT_FALSE(created.error);
  // After the upload, the image object holds its download URL, and the stored entry is that URL's
  // text.
  ASSERT_TRUE(image->downloadUrl());
  const std::string path = "data/" + model->uniqueId() + "/" + record->firebaseUniqueId().value_or("");
  EXPECT_EQ(entryOf(stored(db, path), photo->uniqueId()), "\"" + image->downloadUrl()->absoluteString() + "\"");

  // A failed upload: uploadImageFailed with its reason, and nothing written.
  StorageBucket::setFaultForTesting([](const std::string& operation, const std::string&) -> std::optional<std::string> {
    if (operation == "put") return "refused by test";
    return std::nullopt;
  });
  // A snapshot of the whole database, to show that neither failed write changed anything.
  const std::string before = stored(db, "");
  auto refused = VXBackendRecord::recordWithBackendModelWithoutValues(*model);
  refused->getVariableWithUniqueId(photo->uniqueId())->setValue(picture());
  auto updated = photo->duplicateWithoutValue();
  updated->setStoredValue(picture());
  Outcome create, update;
  manager->createNewRecord(refused, create.recordCompletion());
  manager->updateRecordValues(VXBackendRecordReference::referenceWithFirebaseUniqueId(
                                  record->firebaseUniqueId().value_or(""), "", model->uniqueId()),
                              {updated}, update.recordCompletion());
  settle();
  // The fault hook and the current application are reset before the checks, so later tests do not
  // inherit them.
  StorageBucket::setFaultForTesting(nullptr);
  VXApplication::setCurrent(nullptr);
  for (const Outcome* outcome : {&create, &update}) {
    EXPECT_EQ(outcome->calls, 1);
    // The records error wraps the images manager's general error for both the create and the
    // update.
    EXPECT_EQ(outcome->error, RecordsError::uploadImageFailed(BackendImagesManager::DatabaseError::general));
  }
  EXPECT_FALSE(refused->firebaseUniqueId());
  EXPECT_EQ(stored(db, ""), before);
  EXPECT_TRUE(log->contains(Level::Error, "BackendRecordsManager - createNewRecord - uploadImageFailed - "));
  EXPECT_TRUE(log->contains(Level::Error, "BackendRecordsManager - updateRecord - uploadImageFailed - "));
}

}  // namespace BackendRecordsWriteTests
