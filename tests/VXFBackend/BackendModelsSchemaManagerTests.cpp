// Relationships between backend model fields, their archive form, and the
// schema entries the schema manager writes into the application's database.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendModelsSchemaManagerTests {

namespace {

using BackendProjectFixture::BackendProjectTest;
using RelationshipType = BackendRelationshipInfo::RelationshipType;
using SchemaError = BackendModelsSchemaManager::DatabaseError;
using VXFLog::LogLevel;

// Parses JSON text; a top level that is not an object gives null.
Ref<NSDictionary> parse(const std::string& json) {
  return std::dynamic_pointer_cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(std::string_view(json)));
}

// Serializes back to text; a dictionary that cannot be written shows as (not JSON), so a failed
// comparison still prints.
std::string text(const Ref<NSDictionary>& dictionary) {
  return NSJSONSerialization::dataWithJSONObject(dictionary).value_or("(not JSON)");
}

// Model A's field a1 related to model B's field secondVariable, which is b1 unless a test gives
// another.
Ref<BackendRelationshipInfo> relationship(RelationshipType type, std::string secondVariable = "b1") {
  return BackendRelationshipInfo::infoWith("A", "B", "a1", std::move(secondVariable), type);
}

/// The application's schema manager and records manager, as the
/// application's backend attachment keeps them.
struct Managers {
  Ref<BackendModelsSchemaManager> schema;
  Ref<BackendRecordsManager> records;
};
// Both managers are set on the application, since the schema manager reaches the records manager
// through it, as OfflineChangesNothing shows.
Managers attach(const Ref<VXApplication>& application) {
  Managers made{BackendModelsSchemaManager::managerWithApplication(application),
                BackendRecordsManager::managerWithApplication(application)};
  VXApplicationBackendHelpers::setBackendModelsSchemaManager(*application, made.schema);
  VXApplicationBackendHelpers::setBackendRecordsManager(*application, made.records);
  return made;
}

/// Collects a change's outcome: "success", "general" or "offline"; empty
/// while it has not completed.
struct Outcome {
  // The block captures this, so the Outcome must still exist when the completion runs; each test
  // keeps it in scope across settle.
  std::string value;
  BackendModelsSchemaManager::CompletionBlock block() {
    return [this](const BackendModelsSchemaManager::ChangeResult& written) {
      auto error = written.error();
      // No error maps to success, the offline error to offline, and any other error to general.
      value = !error ? "success" : error->value() == SchemaError::offline ? "offline" : "general";
    };
  }
};

}  // namespace

// The raw values are the archive form; firstIsArray is true for 1-M and M-M, secondIsArray for M-1
// and M-M, and reversing swaps 1-M with M-1 while 1-1 and M-M stay.
TEST(BackendRelationshipInfoTypes, RawValuesSidesAndReversal) {
  struct Case {
    RelationshipType type;
    const char* rawValue;
    bool firstIsArray, secondIsArray;
    RelationshipType reversed;
  };
  const Case cases[] = {
      {RelationshipType::oneToOne, "1-1", false, false, RelationshipType::oneToOne},
      {RelationshipType::oneToMany, "1-M", true, false, RelationshipType::manyToOne},
      {RelationshipType::manyToOne, "M-1", false, true, RelationshipType::oneToMany},
      {RelationshipType::manyToMany, "M-M", true, true, RelationshipType::manyToMany},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.type.rawValue(), c.rawValue);
    EXPECT_EQ(RelationshipType::initWithRawValue(c.rawValue), c.type) << c.rawValue;
    EXPECT_EQ(c.type.firstIsArray(), c.firstIsArray) << c.rawValue;
    EXPECT_EQ(c.type.secondIsArray(), c.secondIsArray) << c.rawValue;
    EXPECT_EQ(c.type.reversed(), c.reversed) << c.rawValue;
  }
  // Raw values are matched exactly: no other letter case, no trailing space, and not the case
  // names.
  for (const char* other : {"", "1-m", "M-N", "1-1 ", "oneToOne"})
    EXPECT_FALSE(RelationshipType::initWithRawValue(other)) << other;
}

TEST(BackendRelationshipInfoArchive, ReadsAndWritesTheFiveKeys) {
  const std::string json =
      R"({"firstBackendModelUniqueId":"A","secondBackendModelUniqueId":"B","firstVariableUniqueId":"a1",)"
      R"("secondVariableUniqueId":"b1","relationshipType":"1-M"})";
  // Reading and then writing gives back the same text, so the five keys come out in this order.
  auto info = BackendRelationshipInfo::infoWithJSONDictionary(*parse(json));
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->isEqual(relationship(RelationshipType::oneToMany).get()));
  // Equal relationships made separately also hash equal.
  EXPECT_EQ(info->hash(), relationship(RelationshipType::oneToMany)->hash());
  EXPECT_EQ(text(info->jsonDictionary()), json);
  // Each field counts for equality.
  for (const auto& other : {BackendRelationshipInfo::infoWith("A", "C", "a1", "b1", RelationshipType::oneToMany),
                            BackendRelationshipInfo::infoWith("A", "B", "a2", "b1", RelationshipType::oneToMany),
                            relationship(RelationshipType::oneToMany, "b2"), relationship(RelationshipType::manyToOne)})
    EXPECT_FALSE(info->isEqual(other.get())) << other->description();
}

// Each form breaks one key: missing, of the wrong type, an unknown raw value, or a missing type;
// the problem text names that key in quotes.
TEST(BackendRelationshipInfoArchive, BrokenFormsAreRefusedNamingTheKey) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"secondBackendModelUniqueId":"B","firstVariableUniqueId":"a1","secondVariableUniqueId":"b1",)"
       R"("relationshipType":"1-1"})",
       "\"firstBackendModelUniqueId\""},
      {R"({"firstBackendModelUniqueId":"A","secondBackendModelUniqueId":"B","firstVariableUniqueId":"a1",)"
       R"("secondVariableUniqueId":7,"relationshipType":"1-1"})",
       "\"secondVariableUniqueId\""},
      {R"({"firstBackendModelUniqueId":"A","secondBackendModelUniqueId":"B","firstVariableUniqueId":"a1",)"
       R"("secondVariableUniqueId":"b1","relationshipType":"1-N"})",
       "\"relationshipType\""},
      {R"({"firstBackendModelUniqueId":"A","secondBackendModelUniqueId":"B","firstVariableUniqueId":"a1",)"
       R"("secondVariableUniqueId":"b1"})",
       "\"relationshipType\""},
  };
  for (const auto& [json, key] : cases) {
    std::string problem;
    EXPECT_FALSE(BackendRelationshipInfo::infoWithJSONDictionary(*parse(json), &problem)) << json;
    EXPECT_NE(problem.find(key), std::string::npos) << problem;
    // Read as an archived object, the same form is a broken invariant.
    try {
      // initWithJSONDictionary throws instead of returning none, and its message names the same
      // key.
      std::make_shared<BackendRelationshipInfo>()->initWithJSONDictionary(parse(json));
      ADD_FAILURE() << "read: " << json;
    } catch (const BrokenInvariant& e) { EXPECT_NE(e.message().find(key), std::string::npos) << e.message(); }
  }
}

// reversedIfNeededWithFirst gives the relationship as seen from the named model and field: the
// same object when that is the first side, a new swapped one when it is the second.
TEST_F(BackendProjectTest, RelationshipPathsAndViewsFromEachSide) {
  auto info = relationship(RelationshipType::oneToMany);
  // Each path lies under one model and names the other side's model and field: B/A|a1 and A/B|b1.
  EXPECT_EQ(info->firebaseRelationshipsPaths(), std::make_pair(std::string("B/A|a1"), std::string("A/B|b1")));
  // From its first side: the relationship itself.
  EXPECT_EQ(info->reversedIfNeededWithFirst("A", "a1"), info);
  // From its second side: the sides swapped, the kind reversed.
  auto reversed = info->reversedIfNeededWithFirst("B", "b1");
  ASSERT_TRUE(reversed);
  EXPECT_TRUE(
      reversed->isEqual(BackendRelationshipInfo::infoWith("B", "A", "b1", "a1", RelationshipType::manyToOne).get()));
  EXPECT_EQ(reversed->firebaseRelationshipsPaths(), std::make_pair(std::string("A/B|b1"), std::string("B/A|a1")));
  // A field of one side's model with the other side's variable is on
  // neither side: none, logged.
  EXPECT_FALSE(info->reversedIfNeededWithFirst("A", "b1"));
  EXPECT_TRUE(log->contains(LogLevel::Error, "Need either the first or second to be the requested ones"));
  // One field related to itself is always seen unchanged.
  auto self = BackendRelationshipInfo::infoWith("A", "A", "a1", "a1", RelationshipType::manyToMany);
  EXPECT_EQ(self->reversedIfNeededWithFirst("A", "a1"), self);
}

// application(std::nullopt) has no backend configuration, as
// WithoutBackendConfigurationAChangeFailsLogged shows; archiving needs none.
TEST_F(BackendProjectTest, SchemaManagerArchive) {
  auto app = application(std::nullopt);
  // Empty: {} both ways, also without the key.
  EXPECT_EQ(text(BackendModelsSchemaManager::managerWithApplication(app)->jsonDictionary()), "{}");
  for (const char* empty : {"{}", R"({"other":1})"})
    EXPECT_TRUE(
        BackendModelsSchemaManager::managerWithJSONDictionary(parse(empty), app)->currentRelationshipInfos().empty());

  // Two relationships, the second a self relationship, round-trip unchanged and in their order.
  const std::string first =
      R"({"firstBackendModelUniqueId":"A","secondBackendModelUniqueId":"B","firstVariableUniqueId":"a1",)"
      R"("secondVariableUniqueId":"b1","relationshipType":"1-M"})";
  const std::string second =
      R"({"firstBackendModelUniqueId":"C","secondBackendModelUniqueId":"C","firstVariableUniqueId":"c1",)"
      R"("secondVariableUniqueId":"c1","relationshipType":"M-M"})";
  const std::string archived = R"({"relationshipInfos":[)" + first + "," + second + "]}";
  auto manager = BackendModelsSchemaManager::managerWithJSONDictionary(parse(archived), app);
  ASSERT_EQ(manager->currentRelationshipInfos().size(), 2u);
  EXPECT_EQ(text(manager->jsonDictionary()), archived);

  // A relationship that cannot be read is left out, logged; the others stay.
  bool completed = false;
  // updateWith completes at once here, with no settle; the unreadable entry is at index 1, counted
  // from zero, and is the one named in the log.
  manager->updateWith(
      parse(R"({"relationshipInfos":[)" + first + R"(,{"firstBackendModelUniqueId":"A","relationshipType":"1-1"}]})"),
      [&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_EQ(text(manager->jsonDictionary()), R"({"relationshipInfos":[)" + first + "]}");
  EXPECT_TRUE(log->contains(LogLevel::Error, "relationship 1 left out"));

  // A key of another shape leaves the list as it was.
  for (const char* other : {R"({"relationshipInfos":{"a":1}})", R"({"relationshipInfos":[1]})"}) {
    // Reset each round so that the completion of this update is the one checked.
    completed = false;
    manager->updateWith(parse(other), [&] { completed = true; });
    EXPECT_TRUE(completed) << other;
    EXPECT_EQ(manager->currentRelationshipInfos().size(), 1u) << other;
  }
}

// A new application and one read from an archive both make a schema manager and a records manager
// pointing back at themselves, and the schema manager is reachable by selector too.
TEST_F(BackendProjectTest, EveryApplicationMakesItsSchemaAndRecordsManagers) {
  const std::string archived =
      R"({"firstBackendModelUniqueId":"A","secondBackendModelUniqueId":"B","firstVariableUniqueId":"a1",)"
      R"("secondVariableUniqueId":"b1","relationshipType":"M-1"})";
  // The archived schema manager sits under the application's backendModelsSchemaManager key.
  auto read = VXApplication::applicationWithJSONDictionary(
      parse(R"({"uniqueId":"VXApplication_S","backendModelsSchemaManager":{"relationshipInfos":[)" + archived + "]}}"));
  for (const auto& app : {VXApplication::application(), read}) {
    auto schema = VXApplicationBackendHelpers::backendModelsSchemaManager(*app);
    auto records = VXApplicationBackendHelpers::backendRecordsManager(*app);
    EXPECT_EQ(schema->application(), app);
    EXPECT_EQ(records->application(), app);
    EXPECT_EQ(objc::send<id>(app, "backendModelsSchemaManager"), schema);
  }
  auto schema = VXApplicationBackendHelpers::backendModelsSchemaManager(*read);
  ASSERT_EQ(schema->currentRelationshipInfos().size(), 1u);
  EXPECT_EQ(schema->currentRelationshipInfos()[0]->relationshipType(), RelationshipType::manyToOne);
  // A relationship added later is written with the application.
  schema->setCurrentRelationshipInfos(
      {schema->currentRelationshipInfos()[0], relationship(RelationshipType::oneToOne)});
  // The application's archive holds the manager's current list, so the relationship set after
  // reading appears and makes two entries.
  auto written = std::dynamic_pointer_cast<NSDictionary>(
      read->jsonDictionary()->objectForKey(std::string_view("backendModelsSchemaManager")));
  ASSERT_TRUE(written);
  EXPECT_EQ(text(written), text(schema->jsonDictionary()));
  EXPECT_EQ(JSONRead::array(*written, "relationshipInfos")->count(), 2u);
}

// A field matches on either side of a relationship; when two relationships share it, as B|b1 does
// here, the first in the list wins.
TEST_F(BackendProjectTest, FindsTheFirstRelationshipOfAField) {
  auto manager = BackendModelsSchemaManager::managerWithApplication(application(std::nullopt));
  auto first = relationship(RelationshipType::oneToOne);
  auto second = BackendRelationshipInfo::infoWith("C", "B", "c1", "b1", RelationshipType::oneToMany);
  manager->setCurrentRelationshipInfos({first, second});
  EXPECT_EQ(manager->findRelationshipInfo("A", "a1"), first);
  EXPECT_EQ(manager->findRelationshipInfo("B", "b1"), first);
  EXPECT_EQ(manager->findRelationshipInfo("C", "c1"), second);
  // Model and field must belong to the same side: A with b1 matches neither relationship.
  EXPECT_FALSE(manager->findRelationshipInfo("A", "b1"));
  EXPECT_FALSE(manager->findRelationshipInfo("D", "a1"));
}

// Each add writes a schema entry for each model, keyed by the other model and its field: for 1-M,
// A gets 1 and B gets M; schemaReversed maps the same keys to the model's own field, whatever the
// type.
TEST_F(BackendProjectTest, AddAndRemoveWriteTheFourSchemaEntries) {
  struct Case {
    RelationshipType type;
    const char* schema;
  };
  const Case cases[] = {
      {RelationshipType::oneToMany, R"({"A":{"B|b1":"1"},"B":{"A|a1":"M"}})"},
      {RelationshipType::manyToOne, R"({"A":{"B|b1":"M"},"B":{"A|a1":"1"}})"},
      {RelationshipType::oneToOne, R"({"A":{"B|b1":"1"},"B":{"A|a1":"1"}})"},
      {RelationshipType::manyToMany, R"({"A":{"B|b1":"M"},"B":{"A|a1":"M"}})"},
  };
  auto app = application("schema-project");
  auto managers = attach(app);
  auto database = BackendProjectTest::database(app);
  // The same application and database serve all four cases; each case removes what it added, so
  // the next starts from an empty database.
  for (const auto& c : cases) {
    auto info = relationship(c.type);
    Outcome added;
    managers.schema->add(info, added.block());
    EXPECT_EQ(added.value, "");  // completes later, on the main loop
    settle();
    EXPECT_EQ(added.value, "success");
    // The whole database is compared, so no other entry may be written.
    EXPECT_EQ(stored(database, ""),
              std::string(R"({"schema":)") + c.schema + R"(,"schemaReversed":{"A":{"B|b1":"a1"},"B":{"A|a1":"b1"}}})")
        << c.type.rawValue();
    ASSERT_EQ(managers.schema->currentRelationshipInfos().size(), 1u);
    EXPECT_EQ(managers.schema->currentRelationshipInfos()[0], info);

    // Removed as an equal relationship read again.
    Outcome removed;
    managers.schema->remove(relationship(c.type), removed.block());
    settle();
    EXPECT_EQ(removed.value, "success");
    // Removing the last relationship leaves no empty nodes: the whole database reads null.
    EXPECT_EQ(stored(database, ""), "null");
    EXPECT_TRUE(managers.schema->currentRelationshipInfos().empty());
  }
}

// Both sides are model A with key A|a1, so the two schema entries and the two reversed ones fall
// on the same keys, leaving two entries in all.
TEST_F(BackendProjectTest, ASelfRelationshipWritesTwoEntries) {
  auto app = application("schema-self");
  auto managers = attach(app);
  Outcome added;
  managers.schema->add(BackendRelationshipInfo::infoWith("A", "A", "a1", "a1", RelationshipType::manyToMany),
                       added.block());
  settle();
  EXPECT_EQ(added.value, "success");
  EXPECT_EQ(stored(database(app), ""), R"({"schema":{"A":{"A|a1":"M"}},"schemaReversed":{"A":{"A|a1":"a1"}}})");
}

TEST_F(BackendProjectTest, SchemaChangesAreOneUpdate) {
  auto app = application("schema-atomic");
  auto managers = attach(app);
  // The second side's entries name a key the database refuses ("."): the
  // first side's entries, valid alone, are not written either.
  Outcome added;
  managers.schema->add(relationship(RelationshipType::oneToMany, "b.1"), added.block());
  settle();
  // A refused write is reported as general, and the relationship is not added to the list.
  EXPECT_EQ(added.value, "general");
  EXPECT_EQ(stored(database(app), ""), "null");
  EXPECT_TRUE(managers.schema->currentRelationshipInfos().empty());
  // The log line ends with the database's error text, so only its start is compared.
  EXPECT_TRUE(log->contains(LogLevel::Error, "updateDatabaseSchemaForAdd failed with error - "));

  // A refused removal keeps the relationship in the list.
  auto info = relationship(RelationshipType::oneToMany, "b.1");
  // Set directly, without writing, so the removal is the first write of this key and is refused.
  managers.schema->setCurrentRelationshipInfos({info});
  Outcome removed;
  managers.schema->remove(info, removed.block());
  settle();
  EXPECT_EQ(removed.value, "general");
  EXPECT_EQ(managers.schema->currentRelationshipInfos().size(), 1u);
  EXPECT_TRUE(log->contains(LogLevel::Error, "updateDatabaseSchemaForRemove failed with error - "));
}

TEST_F(BackendProjectTest, OfflineChangesNothing) {
  auto app = application("schema-offline");
  auto managers = attach(app);
  // Added while online, to show that an offline removal does not drop it.
  auto kept = relationship(RelationshipType::oneToOne);
  Outcome added;
  managers.schema->add(kept, added.block());
  settle();
  ASSERT_EQ(added.value, "success");
  const std::string before = stored(database(app), "");

  // The online state comes from the records manager's offline helper, so the schema manager needs
  // the records manager attached.
  managers.records->backendOfflineHelper()->setOverridenIsOnline(false);
  Outcome offlineAdd, offlineRemove;
  managers.schema->add(relationship(RelationshipType::manyToMany, "b2"), offlineAdd.block());
  // Offline changes complete before returning, without touching the database or the list.
  EXPECT_EQ(offlineAdd.value, "offline");  // at once
  managers.schema->remove(kept, offlineRemove.block());
  EXPECT_EQ(offlineRemove.value, "offline");
  settle();
  EXPECT_EQ(stored(database(app), ""), before);
  ASSERT_EQ(managers.schema->currentRelationshipInfos().size(), 1u);
  EXPECT_EQ(managers.schema->currentRelationshipInfos()[0], kept);
  // Each error kind has its own message for the user.
  EXPECT_EQ(SchemaError(SchemaError::offline).displayableMessage(),
            "It appears you are offline. Please check your internet connection and try again.");
  EXPECT_EQ(SchemaError(SchemaError::general).displayableMessage(), "An error has occured.");
}

// With an overriding database set, writes go to the other application's database, and this
// application's own database stays empty.
TEST_F(BackendProjectTest, SchemaGoesToTheTestDatabaseWhenSet) {
  auto app = application("schema-own");
  auto managers = attach(app);
  // The other database belongs to a second application, so both can be read in the same test.
  auto other = database(application("schema-injected"));
  managers.schema->setOverridenDatabase(other);
  Outcome added;
  managers.schema->add(relationship(RelationshipType::oneToOne), added.block());
  settle();
  EXPECT_EQ(added.value, "success");
  EXPECT_EQ(stored(other, "schemaReversed/B"), R"({"A|a1":"b1"})");
  EXPECT_EQ(stored(database(app), ""), "null");

  // Outside tests the setter throws a broken invariant with this message.
  VXFRunningTestsHelper::setRunningTests(false);
  try {
    managers.schema->setOverridenDatabase(nullptr);
    ADD_FAILURE() << "no broken invariant";
  } catch (const BrokenInvariant& e) { EXPECT_EQ(e.message(), "Should only be used for testing"); }
}

// With no backend configuration the add fails at once, before any settle, and adds nothing to the
// list.
TEST_F(BackendProjectTest, WithoutBackendConfigurationAChangeFailsLogged) {
  auto app = application(std::nullopt);
  auto managers = attach(app);
  Outcome added;
  managers.schema->add(relationship(RelationshipType::oneToOne), added.block());
  EXPECT_EQ(added.value, "general");
  EXPECT_TRUE(managers.schema->currentRelationshipInfos().empty());
  EXPECT_TRUE(
      log->contains(LogLevel::Error, "updateDatabaseSchemaForAdd failed with error - no backend configuration"));
}

}  // namespace BackendModelsSchemaManagerTests
