// Variables of a model made from a stored record write their new values
// back to the record, against the embedded store.
#include <gtest/gtest.h>

#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariableBackendDelegate.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendWriteBackTests {

namespace {

using BackendProjectFixture::BackendProjectTest;
using Level = VXFLog::LogLevel;

// The exact verbose line that each successful write-back logs; logged() matches it on level and
// whole message, so one set of a variable should raise the count by exactly one.
constexpr const char* success = "Update variable using backendValueNeedsUpdate - success";
// Only the start of the error line: the tests append the error's description (the offline text, or
// the generic one) to match whole messages.
constexpr const char* failure = "Update variable using backendValueNeedsUpdate - error - ";

Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

/// A running application whose model "Item" has a text field "title" and
/// one related "Item" ("parent"), with the record "r1" stored.
class WriteBackTest : public BackendProjectTest {
 protected:
  // Builds what the write-back reads: the archive holds the model, the schema manager knows
  // "parent" as a one-to-one link from Item to Item, and the records manager supplies the database
  // reference. The application is made current and given an app delegate; the last test shows that
  // writes stop without the delegate.
  void SetUp() override {
    app = application("write-back");
    auto archive = ArchivedBackendModelsIndexer::indexer();
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    model = VXBackendModel::backendModel();
    title = field("title", VXVariable::variableWithClass(NSString::staticClass()));
    parent = field("parent", VXVariable::variableWithVxObjectUniqueId(model->uniqueId()));
    archive->setBackendModel(model);
    auto schema = BackendModelsSchemaManager::managerWithApplication(app);
    schema->setCurrentRelationshipInfos({BackendRelationshipInfo::infoWith(
        model->uniqueId(), model->uniqueId(), parent, parent, BackendRelationshipInfo::RelationshipType::oneToOne)});
    VXApplicationBackendHelpers::setBackendModelsSchemaManager(*app, schema);
    records = BackendRecordsManager::managerWithApplication(app);
    VXApplicationBackendHelpers::setBackendRecordsManager(*app, records);
    VXApplication::setCurrent(app);
    app->setSharedAppDelegate(std::make_shared<VXAppDelegate>());

    // The record lives under the model's unique id, and its JSON keys for "title" and "parent" are
    // the fields' unique ids, not their display names; "parent" is stored nested, as record "r0".
    recordPath = "data/" + model->uniqueId() + "/r1";
    storedJSON = R"({"id": "r1", "class": ")" + model->uniqueId() +
                 R"(", "name": "old", "createdAt": 1000, "updatedAt": 1000, ")" + title + R"(": "t", ")" + parent +
                 R"(": {"id": "r0", "class": ")" + model->uniqueId() + R"(", "name": "zero"}})";
    // Writes the record before each test, so every test starts from "old", "t" and timestamps of
    // 1000.
    seed();
  }
  // Clears the delegate and the current application so that no later test runs against this
  // fixture's application.
  void TearDown() override {
    app->setSharedAppDelegate(nullptr);
    VXApplication::setCurrent(nullptr);
  }
  // Names the variable, adds it to the model and returns its unique id, which the stored JSON and
  // the tests use as the key.
  std::string field(const std::string& name, Ref<VXVariable> variable) {
    variable->setDisplayName(name);
    model->setVariable(variable);
    return variable->uniqueId();
  }
  void seed() {
    // The sentinel stays in place if the completion never runs, so the assertion fails rather than
    // passing on an unset value.
    std::string failed = "(no completion)";
    records->rootDatabaseReference()
        ->child(recordPath)
        ->setValue(NSJSONSerialization::JSONObjectWithData(storedJSON),
                   [&](Ref<NSError> error, Ref<FIRDatabaseReference>) { failed = error ? "failed" : ""; });
    // Lets the pending write and its completion run before the result is checked.
    settle();
    ASSERT_EQ(failed, "");
  }
  /// The model the stored record gives, as a data request hands it out.
  Ref<VXBackendModel> received() {
    // Builds the snapshot from storedJSON, not from the database, so the model always carries the
    // seeded values whatever an earlier step wrote.
    auto value = DatabaseValue::fromJSON(storedJSON);
    auto record = VXBackendRecord::recordWithFirebaseDataSnapshot(
        FIRDataSnapshot::make(nullptr, DatabaseSnapshot{*DatabasePath::parse(recordPath), *value, {}}));
    // Reports a failed parse here; the caller's ASSERT_TRUE then stops the test on the nullptr.
    EXPECT_TRUE(record);
    return record ? record->generateBackendModelWithValues() : nullptr;
  }
  // The key is appended to the record path, e.g. "/name", and the answer is the stored JSON text,
  // so a string comes back quoted, as in "\"new\"".
  std::string stored(const std::string& key) { return BackendProjectTest::stored(database(app), recordPath + key); }
  int logged(Level level, const std::string& text) {
    int count = 0;
    // Each bool adds 0 or 1, so the result counts lines where both the level and the whole message
    // match.
    for (const auto& line : log->lines()) count += line.level == level && line.message == text;
    return count;
  }
  int writeBackLines() {
    int count = 0;
    // Counts any line that names the hook, success or failure, at any level; a zero therefore
    // means no write-back was attempted at all.
    for (const auto& line : log->lines()) count += line.message.find("backendValueNeedsUpdate") != std::string::npos;
    return count;
  }

  Ref<VXApplication> app;
  Ref<VXBackendModel> model;
  Ref<BackendRecordsManager> records;
  std::string title, parent, recordPath, storedJSON;
};

}  // namespace

// A plain text variable already takes the backend hook, both by protocol and by responding to the
// selector.
TEST_F(WriteBackTest, VariablesAdoptTheBackendHook) {
  auto variable = VXVariable::variableWithClass(NSString::staticClass());
  EXPECT_TRUE(variable->conformsToProtocol(VXVariableBackendDelegate::protocol()));
  EXPECT_TRUE(variable->respondsToSelector(VXVariableBackendDelegate::backendValueNeedsUpdate));
}

TEST_F(WriteBackTest, SettingTheNameUpdatesTheStoredRecord) {
  auto item = received();
  ASSERT_TRUE(item);
  EXPECT_EQ(writeBackLines(), 0);  // making the model writes nothing
  item->getVariableWithName("name")->setValue(text("new"));
  settle();
  EXPECT_EQ(stored("/name"), R"("new")");
  // Only the changed field and updatedAt move: createdAt and the other field keep their seeded
  // values.
  EXPECT_NE(stored("/updatedAt"), "1000");
  EXPECT_EQ(stored("/createdAt"), "1000");
  EXPECT_EQ(stored("/" + title), R"("t")");
  EXPECT_EQ(logged(Level::Verbose, success), 1);
  EXPECT_EQ(writeBackLines(), 1);

  // Each set starts its own update, in order.
  auto variable = item->getVariableWithUniqueId(title);
  // Three sets in a row, settled once: the last value is the one that stays, and the success count
  // goes from 1 to 4, one per set.
  for (const char* value : {"a", "b", "c"}) variable->setValue(text(value));
  settle();
  EXPECT_EQ(stored("/" + title), R"("c")");
  EXPECT_EQ(logged(Level::Verbose, success), 4);
}

TEST_F(WriteBackTest, VariablesWithoutARecordWriteNothing) {
  auto item = received();
  ASSERT_TRUE(item);
  const std::string before = BackendProjectTest::stored(database(app), recordPath);
  // The id, both timestamps and the relationship field are all set here, and none of them may
  // write to the record.
  item->getVariableWithName("id")->setValue(text("other"));
  item->getVariableWithName("createdAt")->setValue(NSDate::dateWithTimeIntervalSince1970(5));
  item->getVariableWithName("updatedAt")->setValue(NSDate::dateWithTimeIntervalSince1970(5));
  item->getVariableWithUniqueId(parent)->setValue(nullptr);
  // A model that did not come from a record.
  VXBackendModel::backendModel()->getVariableWithName("name")->setValue(text("loose"));
  settle();
  // The whole record is compared as text, so any write to any key would show.
  EXPECT_EQ(BackendProjectTest::stored(database(app), recordPath), before);
  EXPECT_EQ(writeBackLines(), 0);

  // Nor while the application does not run.
  app->setSharedAppDelegate(nullptr);
  item = received();
  item->getVariableWithName("name")->setValue(text("stopped"));
  settle();
  EXPECT_EQ(stored("/name"), R"("old")");
  EXPECT_EQ(writeBackLines(), 0);
}

TEST_F(WriteBackTest, AFailedWriteBackIsLoggedAndTheNewValueStays) {
  auto item = received();
  ASSERT_TRUE(item);
  // Forces the offline helper to report no connection, so each update fails before it writes.
  records->backendOfflineHelper()->setOverridenIsOnline(false);
  auto name = item->getVariableWithName("name");
  name->setValue(text("offline 1"));
  // Two sets give two failures, and each is logged on its own.
  name->setValue(text("offline 2"));
  settle();
  EXPECT_EQ(
      logged(Level::Error,
             std::string(failure) + "It appears you are offline. Please check your internet connection and try again."),
      2);
  // The failure does not roll back the variable: it keeps the last value that was set.
  EXPECT_EQ(name->value()->description(), "offline 2");
  EXPECT_EQ(stored("/name"), R"("old")");

  // A record that is gone: the update refuses it and writes nothing.
  records->backendOfflineHelper()->setOverridenIsOnline(true);
  std::string failed = "(no completion)";
  // Removes the record through the same root reference, with the same sentinel check on the
  // completion.
  records->rootDatabaseReference()->child(recordPath)->removeValue([&](Ref<NSError> error, Ref<FIRDatabaseReference>) {
    failed = error ? "failed" : "";
  });
  settle();
  ASSERT_EQ(failed, "");
  name->setValue(text("gone"));
  settle();
  // The update logs the generic error once, and the record stays removed ("null") rather than
  // being recreated by the write.
  EXPECT_EQ(logged(Level::Error, std::string(failure) + "An error has occured."), 1);
  EXPECT_EQ(BackendProjectTest::stored(database(app), recordPath), "null");
}

}  // namespace BackendWriteBackTests
