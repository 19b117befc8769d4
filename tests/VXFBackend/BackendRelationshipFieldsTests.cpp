// Relationship fields of backend models: made, removed and renamed together
// with the application's relationship schema.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSMutableArray.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendProjectFixture.h"
#include "tests/VXFCore/TestSupport.h"

namespace BackendRelationshipFieldsTests {

namespace {

using RelationshipType = BackendRelationshipInfo::RelationshipType;
using SchemaError = BackendModelsSchemaManager::DatabaseError;
using VXFLog::LogLevel;

/// A current application with a backend project, its archive holding two
/// models A and B, and its schema and records managers.
class RelationshipFieldsTest : public BackendProjectFixture::BackendProjectTest {
 protected:
  // Both models go into the archive here, so every test can name B by its id, and each change and
  // read goes through the managers installed into the application just before.
  RelationshipFieldsTest() {
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    VXApplicationBackendHelpers::setBackendModelsSchemaManager(*app, schema);
    VXApplicationBackendHelpers::setBackendRecordsManager(*app, records);
    archive->setBackendModel(a);
    archive->setBackendModel(b);
  }
  /// The stored definition of a model.
  Ref<VXBackendModel> stored(const Ref<VXBackendModel>& model) {
    // The archive's copy is looked up by unique id. It can be a different object from the member
    // `a` or `b`, so the tests check fields on this copy rather than on the members.
    return archive->getBackendModelWithKey(model->uniqueId());
  }
  /// The model's field names, in the editor's order.
  std::vector<std::string> fields(const Ref<VXBackendModel>& model) {
    // The expected lists show the order: "id" and "name" first, "createdAt" and "updatedAt" last,
    // and any added fields between them.
    return stored(model)->allVariableNamesSpecialSorted();
  }
  /// Runs a change to its end; "success", "offline" or "general".
  template <class Change> std::string run(Change&& change) {
    // If the completion is never called, the outcome stays empty, and no expectation against a
    // named outcome can pass.
    std::string outcome;
    change([&](const BackendModelsSchemaManager::ChangeResult& changed) {
      auto error = changed.error();
      // A missing error maps to "success". The offline database error maps to "offline". Any other
      // error value maps to "general".
      outcome = !error ? "success" : error->value() == SchemaError::offline ? "offline" : "general";
    });
    // settle() runs before the outcome is returned, so a completion that arrives after the change
    // call returns is still recorded.
    settle();
    return outcome;
  }
  // An empty path reads the database root. It is "null" once nothing at all is stored there.
  std::string schemaEntries() { return BackendProjectTest::stored(database(app), ""); }

  // The members are built in declaration order. `app` must come first because `current`, `schema`
  // and `records` are all made from it.
  Ref<VXApplication> app = application("relationship-fields");
  CurrentApplication current{app};
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<BackendModelsSchemaManager> schema = BackendModelsSchemaManager::managerWithApplication(app);
  Ref<BackendRecordsManager> records = BackendRecordsManager::managerWithApplication(app);
  Ref<VXBackendModel> a = VXBackendModel::backendModel();
  Ref<VXBackendModel> b = VXBackendModel::backendModel();
};

}  // namespace

// A one-to-many change started on A with B as the second model: "items" is created on A and
// "owner" on B.
TEST_F(RelationshipFieldsTest, OneToManyMakesBothFieldsAndTheSchema) {
  EXPECT_EQ(run([&](auto done) {
              a->setRelationshipAndVariables(b->uniqueId(), "items", "owner", RelationshipType::oneToMany, done);
            }),
            "success");
  auto items = stored(a)->getVariableWithName("items");
  auto owner = stored(b)->getVariableWithName("owner");
  ASSERT_TRUE(items && owner);
  // A holds a list of B records, B one A record.
  EXPECT_EQ(items->vxObjectUniqueId(), b->uniqueId());
  // Only the many side has an array class: the list field holds VXBackendModel elements, while
  // "owner" has none.
  EXPECT_EQ(items->arrayClass(), VXBackendModel::staticClass());
  EXPECT_EQ(owner->vxObjectUniqueId(), a->uniqueId());
  EXPECT_FALSE(owner->arrayClass());
  // The receiving model object itself has its field too.
  EXPECT_TRUE(a->getVariableWithName("items"));

  // Exactly one info is recorded, with A and "items" as the first side and B and "owner" as the
  // second.
  ASSERT_EQ(schema->currentRelationshipInfos().size(), 1u);
  EXPECT_TRUE(schema->currentRelationshipInfos()[0]->isEqual(
      BackendRelationshipInfo::infoWith(a->uniqueId(), b->uniqueId(), items->uniqueId(), owner->uniqueId(),
                                        RelationshipType::oneToMany)
          .get()));
  // The four schema entries, named from the two fields.
  const std::string firstPath = b->uniqueId() + "/" + a->uniqueId() + "|" + items->uniqueId();
  // Each path is "<other model>/<own model>|<own field>". Under "schema/" the many side stores "M"
  // and the single side stores "1". Under "schemaReversed/" each path stores the counterpart
  // field's id.
  const std::string secondPath = a->uniqueId() + "/" + b->uniqueId() + "|" + owner->uniqueId();
  const std::pair<std::string, std::string> entries[] = {
      {"schema/" + firstPath, R"("M")"},
      {"schema/" + secondPath, R"("1")"},
      {"schemaReversed/" + firstPath, '"' + owner->uniqueId() + '"'},
      {"schemaReversed/" + secondPath, '"' + items->uniqueId() + '"'},
  };
  // The streamed path names which of the four entries differs when an expectation fails.
  for (const auto& [path, value] : entries) EXPECT_EQ(BackendProjectTest::stored(database(app), path), value) << path;

  // Renaming through A's field renames B's field only.
  a->updateReverseVXVariableDisplayName(*items, "order");
  // The rename is given A's field but changes its counterpart on B. "items" keeps its name.
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "items", "createdAt", "updatedAt"}));
  EXPECT_EQ(fields(b), (std::vector<std::string>{"id", "name", "order", "createdAt", "updatedAt"}));

  // Removing the field from B, the second side, removes both fields and the
  // relationship.
  auto bAgain = stored(b);
  // The removal is started from B's stored copy and reaches A's field as well.
  EXPECT_EQ(run([&](auto done) { bAgain->removeRelationshipVariable("order", done); }), "success");
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "createdAt", "updatedAt"}));
  EXPECT_EQ(fields(b), (std::vector<std::string>{"id", "name", "createdAt", "updatedAt"}));
  EXPECT_TRUE(schema->currentRelationshipInfos().empty());
  // Since the root reads "null", all four schema entries are gone and nothing else is left stored.
  EXPECT_EQ(schemaEntries(), "null");
}

// A one-to-one relationship of A with itself, with the same name on both sides, makes a single
// field that both sides of the info point to.
TEST_F(RelationshipFieldsTest, OneFieldRelatedToItselfIsOneVariable) {
  EXPECT_EQ(run([&](auto done) {
              a->setRelationshipAndVariables(a->uniqueId(), "twin", "twin", RelationshipType::oneToOne, done);
            }),
            "success");
  auto twin = stored(a)->getVariableWithName("twin");
  ASSERT_TRUE(twin);
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "twin", "createdAt", "updatedAt"}));
  ASSERT_EQ(schema->currentRelationshipInfos().size(), 1u);
  const auto& info = schema->currentRelationshipInfos()[0];
  EXPECT_EQ(info->firstVariableUniqueId(), twin->uniqueId());
  EXPECT_EQ(info->secondVariableUniqueId(), twin->uniqueId());

  // Renaming its counterpart renames the field itself.
  a->updateReverseVXVariableDisplayName(*twin, "mirror");
  // A self-counterpart rename still leaves only one field; its name is now "mirror".
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "mirror", "createdAt", "updatedAt"}));

  auto again = stored(a);
  // Removing that one field also drops the relationship info.
  EXPECT_EQ(run([&](auto done) { again->removeRelationshipVariable("mirror", done); }), "success");
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "createdAt", "updatedAt"}));
  EXPECT_TRUE(schema->currentRelationshipInfos().empty());
}

// A self relationship with two names puts both fields on A. "children" is the list side and
// "parent" the single side.
TEST_F(RelationshipFieldsTest, TwoFieldsOfOneModel) {
  EXPECT_EQ(run([&](auto done) {
              a->setRelationshipAndVariables(a->uniqueId(), "children", "parent", RelationshipType::oneToMany, done);
            }),
            "success");
  auto model = stored(a);
  ASSERT_TRUE(model->getVariableWithName("children") && model->getVariableWithName("parent"));
  EXPECT_TRUE(model->getVariableWithName("children")->arrayClass());
  EXPECT_FALSE(model->getVariableWithName("parent")->arrayClass());
  // Removing "parent" also removes "children", as the check of A's fields shows.
  EXPECT_EQ(run([&](auto done) { model->removeRelationshipVariable("parent", done); }), "success");
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "createdAt", "updatedAt"}));
}

// The first change runs online to set up state. The offline override then makes both a new change
// and a removal report "offline".
TEST_F(RelationshipFieldsTest, OfflineChangesNothing) {
  ASSERT_EQ(run([&](auto done) {
              a->setRelationshipAndVariables(b->uniqueId(), "items", "owner", RelationshipType::manyToMany, done);
            }),
            "success");
  const std::string entries = schemaEntries();
  // This override sets the online state the offline helper reports; it does not depend on a real
  // connection.
  records->backendOfflineHelper()->setOverridenIsOnline(false);
  auto model = stored(a);
  EXPECT_EQ(run([&](auto done) {
              model->setRelationshipAndVariables(b->uniqueId(), "more", "less", RelationshipType::oneToOne, done);
            }),
            "offline");
  EXPECT_EQ(run([&](auto done) { model->removeRelationshipVariable("items", done); }), "offline");
  // Neither offline call changed A or B, no "more" field was made, and the database entries match
  // the snapshot.
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "items", "createdAt", "updatedAt"}));
  EXPECT_EQ(fields(b), (std::vector<std::string>{"id", "name", "owner", "createdAt", "updatedAt"}));
  EXPECT_FALSE(model->getVariableWithName("more"));
  EXPECT_EQ(schema->currentRelationshipInfos().size(), 1u);
  EXPECT_EQ(schemaEntries(), entries);
}

TEST_F(RelationshipFieldsTest, BrokenStatesCompleteWithGeneralLogged) {
  struct Case {
    const char* name;
    std::function<void(VXBackendModel::RelationshipCompletion)> change;
    const char* logged;
  };
  // Each case must fail with a general error, log its own message, and leave A and the schema as
  // the fixture built them.
  const Case cases[] = {
      {"a second model the archive lacks",
       [&](auto done) {
         a->setRelationshipAndVariables("VXBackendModel_missing", "x", "y", RelationshipType::oneToOne, done);
       },
       "no backend model VXBackendModel_missing"},
      {"one name for both fields of a one-to-many relationship of a model with itself",
       [&](auto done) {
         // A one-to-many relationship needs two distinct fields. A single shared name on a self
         // relationship is refused, unlike the one-to-one case above.
         a->setRelationshipAndVariables(a->uniqueId(), "link", "link", RelationshipType::oneToMany, done);
       },
       "cannot be a 1-M relationship"},
      {"a field the model lacks", [&](auto done) { a->removeRelationshipVariable("nothing", done); },
       "no field \"nothing\""},
      {"a field without a relationship", [&](auto done) { a->removeRelationshipVariable("name", done); },
       "has no relationship"},
  };
  for (const auto& c : cases) {
    // The case name is streamed so a failure shows which broken state misbehaved.
    EXPECT_EQ(run(c.change), "general") << c.name;
    EXPECT_TRUE(log->contains(LogLevel::Error, c.logged)) << c.name;
    EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "createdAt", "updatedAt"})) << c.name;
    EXPECT_TRUE(schema->currentRelationshipInfos().empty()) << c.name;
  }
  // No failed case wrote anything to the database.
  EXPECT_EQ(schemaEntries(), "null");
  // Renaming the counterpart of a field without a relationship does nothing.
  a->updateReverseVXVariableDisplayName(*a->getVariableWithName("name"), "title");
  // The rename leaves "name" in place because the field has no counterpart.
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "createdAt", "updatedAt"}));
  // Without a current application nothing is tried.
  CurrentApplication none;
  // Without a current application the logged error is "no current application", not the "has no
  // relationship" error this same call logs otherwise.
  EXPECT_EQ(run([&](auto done) { a->removeRelationshipVariable("name", done); }), "general");
  EXPECT_TRUE(log->contains(LogLevel::Error, "no current application"));
}

// After B is deleted from the archive, removing A's side still succeeds. It drops the relationship
// and logs that only "items" was removed.
TEST_F(RelationshipFieldsTest, ACounterpartAlreadyGoneIsSkipped) {
  ASSERT_EQ(run([&](auto done) {
              a->setRelationshipAndVariables(b->uniqueId(), "items", "owner", RelationshipType::oneToMany, done);
            }),
            "success");
  archive->deleteBackendModel(*b);
  auto model = stored(a);
  EXPECT_EQ(run([&](auto done) { model->removeRelationshipVariable("items", done); }), "success");
  EXPECT_EQ(fields(a), (std::vector<std::string>{"id", "name", "createdAt", "updatedAt"}));
  EXPECT_TRUE(schema->currentRelationshipInfos().empty());
  EXPECT_TRUE(log->contains(LogLevel::Error, "is gone: only \"items\" is removed"));
}

}  // namespace BackendRelationshipFieldsTests
