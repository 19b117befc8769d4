// The relationship links of records below "relationships/": the entries a
// record's fields add to a write, and adding and removing single related
// records, read back from the embedded store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendRecordLinksTests {

namespace {

using BackendProjectFixture::BackendProjectTest;
using RecordsError = BackendRecordsManager::DatabaseError;
using Type = BackendRelationshipInfo::RelationshipType;
/// Expected entries: path -> value as JSON ("null" for a removal).
using Entries = std::map<std::string, std::string>;

/// An application with two backend models, "Order" (A) and "Customer" (B),
/// a field v of A related to a field w of B with a relationship of the
/// given type seen from v (stored in the schema from either side), and its
/// records manager on the embedded store.
class LinksTest : public BackendProjectTest {
 protected:
  void SetUp() override { make(Type::oneToOne, true); }

  void make(Type type, bool storedFromA, const std::string& projectId = "links") {
    app = application(projectId);
    archive = ArchivedBackendModelsIndexer::indexer();
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    modelA = VXBackendModel::backendModel();
    modelB = VXBackendModel::backendModel();
    A = modelA->uniqueId();
    B = modelB->uniqueId();
    v = field(modelA, "v",
              type.firstIsArray() ? VXVariable::arrayVariableOfVXObjectUniqueId(B)
                                  : VXVariable::variableWithVxObjectUniqueId(B));
    w = field(modelB, "w",
              type.secondIsArray() ? VXVariable::arrayVariableOfVXObjectUniqueId(A)
                                   : VXVariable::variableWithVxObjectUniqueId(A));
    archive->setBackendModel(modelA);
    archive->setBackendModel(modelB);
    auto info = storedFromA ? BackendRelationshipInfo::infoWith(A, B, v, w, type)
                            : BackendRelationshipInfo::infoWith(B, A, w, v, type.reversed());
    schema = BackendModelsSchemaManager::managerWithApplication(app);
    schema->setCurrentRelationshipInfos({info});
    VXApplicationBackendHelpers::setBackendModelsSchemaManager(*app, schema);
    records = BackendRecordsManager::managerWithApplication(app);
    VXApplicationBackendHelpers::setBackendRecordsManager(*app, records);
  }
  static std::string field(const Ref<VXBackendModel>& model, const std::string& name, Ref<VXVariable> variable) {
    variable->setDisplayName(name);
    model->setVariable(variable);
    return variable->uniqueId();
  }

  Ref<VXBackendRecordReference> refB(const std::string& key) const {
    return VXBackendRecordReference::referenceWithFirebaseUniqueId(key, "customer " + key, B);
  }
  Ref<VXBackendRecordReference> refA(const std::string& key) const {
    return VXBackendRecordReference::referenceWithFirebaseUniqueId(key, "order " + key, A);
  }
  static id list(std::vector<id> values) { return NSArray::arrayWithObjects(std::move(values)); }

  /// Record `key` of A with v holding the value.
  Ref<VXBackendRecord> recordA(const std::string& key, const id& value) const {
    auto record = VXBackendRecord::recordWithBackendModelWithoutValues(*modelA);
    record->getVariableWithName("id")->setValue(NSString::stringWithUTF8String(key));
    record->getVariableWithUniqueId(v)->setValue(value);
    return record;
  }

  /// "relationships/<other>/<model>|<field>" + rest.
  static std::string link(const std::string& other, const std::string& model, const std::string& field,
                          const std::string& rest) {
    return "relationships/" + other + "/" + model + "|" + field + rest;
  }

  static Entries entriesOf(const NSDictionary& updates) {
    Entries entries;
    for (const auto& entry : updates)
      entries[*entry.keyText] = *NSJSONSerialization::dataWithJSONObject(
          entry.value, NSJSONSerialization::WritingSortedKeys | NSJSONSerialization::WritingFragmentsAllowed);
    return entries;
  }

  /// Sends the update on the root and answers its error text ("" when none).
  std::string send(const Ref<NSDictionary>& updates) {
    std::string failure = "(no completion)";
    records->rootDatabaseReference()->updateChildValues(updates, [&](Ref<NSError> error, Ref<FIRDatabaseReference>) {
      failure = error ? error->localizedDescription() : "";
    });
    settle();
    return failure;
  }
  /// Stores the JSON at the path.
  void seed(const std::string& path, const std::string& json) {
    auto updates = NSMutableDictionary::dictionary();
    updates->setObject(NSJSONSerialization::JSONObjectWithData(json, NSJSONSerialization::ReadingFragmentsAllowed),
                       path);
    ASSERT_EQ(send(updates), "");
  }
  /// Every entry reads back as expected ("null": nothing stored there).
  void expectStored(const Entries& entries) {
    auto db = database(app);
    for (const auto& [path, json] : entries) EXPECT_EQ(stored(db, path), json) << path;
  }

  /// Runs append or remove and answers the completion's result.
  std::optional<RecordsError> change(bool isAppend, const std::vector<Ref<VXBackendRecordReference>>& related,
                                     const std::string& variableId, const std::string& recordKey) {
    auto variable = modelA->getVariableWithUniqueId(variableId);
    int calls = 0;
    std::optional<RecordsError> result;
    auto completion = [&](const BackendRecordsManager::Result<void>& changed) {
      ++calls;
      result = changed.error();
    };
    if (isAppend) records->appendRecordRelationships(related, *variable, *refA(recordKey), completion);
    else records->removeRecordRelationships(related, *variable, *refA(recordKey), completion);
    settle();
    EXPECT_EQ(calls, 1);
    return result;
  }

  Ref<VXApplication> app;
  Ref<ArchivedBackendModelsIndexer> archive;
  Ref<VXBackendModel> modelA, modelB;
  Ref<BackendModelsSchemaManager> schema;
  Ref<BackendRecordsManager> records;
  std::string A, B, v, w;
};

}  // namespace

// The table of writes per relationship type, from either side of the
// stored relationship, sent and read back.
TEST_F(LinksTest, LinksOfARecordPerTypeFromEitherSide) {
  enum class Holds { one, two, emptyList, nothing };
  struct Case {
    Type type;
    Holds holds;
  };
  const Case cases[] = {
      {Type::oneToOne, Holds::one},     {Type::oneToMany, Holds::two},       {Type::manyToOne, Holds::one},
      {Type::manyToMany, Holds::two},   {Type::oneToMany, Holds::emptyList}, {Type::manyToMany, Holds::emptyList},
      {Type::oneToOne, Holds::nothing}, {Type::manyToOne, Holds::nothing},
  };
  int project = 0;
  for (const auto& c : cases) {
    for (bool storedFromA : {true, false}) {
      const std::string name = std::string(c.type.rawValue()) + (storedFromA ? " stored from A" : " stored from B") +
                               " holds " + std::to_string(static_cast<int>(c.holds));
      make(c.type, storedFromA, "links-" + std::to_string(project++));
      // Earlier links of the record and of a related record's other pairs.
      const std::string forward = link(B, A, v, "/r");
      seed(forward, c.type.firstIsArray() ? R"({"old": true})" : R"("old")");
      if (c.type.secondIsArray()) seed(link(A, B, w, "/o1/other"), "true");

      id value;
      switch (c.holds) {
        case Holds::one: value = refB("o1"); break;
        case Holds::two: value = list({refB("o1"), refB("o2")}); break;
        case Holds::emptyList: value = list({}); break;
        case Holds::nothing: value = nullptr; break;
      }
      Entries expected;
      if (c.holds == Holds::one) {
        expected[forward] = R"("o1")";
      } else if (c.holds == Holds::two) {
        expected[forward] = R"({"o1":true,"o2":true})";
      } else {
        expected[forward] = "null";
      }
      const std::vector<std::string> related = c.holds == Holds::one   ? std::vector<std::string>{"o1"}
                                               : c.holds == Holds::two ? std::vector<std::string>{"o1", "o2"}
                                                                       : std::vector<std::string>{};
      for (const auto& o : related) {
        if (c.type.secondIsArray()) expected[link(A, B, w, "/" + o + "/r")] = "true";
        else expected[link(A, B, w, "/" + o)] = R"("r")";
      }

      auto updates = NSMutableDictionary::dictionary();
      ASSERT_TRUE(records->addRelationshipLinkUpdates(*recordA("r", value), *updates)) << name;
      EXPECT_EQ(entriesOf(*updates), expected) << name;
      ASSERT_EQ(send(updates), "") << name;
      expectStored(expected);
      // A to-many reverse entry is one pair below the related record's
      // entry: its other pairs stay.
      if (c.type.secondIsArray()) { EXPECT_EQ(stored(database(app), link(A, B, w, "/o1/other")), "true") << name; }
    }
  }
}

// All relationship fields of the record are linked, the plain ones are
// not; the map's earlier entries (the record's own fields) stay.
TEST_F(LinksTest, EveryRelationshipFieldOfTheRecordAndNothingElse) {
  make(Type::manyToOne, true);
  const std::string u = field(modelA, "u", VXVariable::arrayVariableOfVXObjectUniqueId(B));
  const std::string x = field(modelB, "x", VXVariable::arrayVariableOfVXObjectUniqueId(A));
  field(modelA, "title", VXVariable::variableWithClass(NSString::staticClass()));
  schema->setCurrentRelationshipInfos(
      {schema->currentRelationshipInfos()[0], BackendRelationshipInfo::infoWith(A, B, u, x, Type::manyToMany)});
  auto record = recordA("r", refB("o1"));
  record->getVariableWithName("title")->setValue(NSString::stringWithUTF8String("plain"));

  auto updates = NSMutableDictionary::dictionary();
  updates->setObject(NSString::stringWithUTF8String("plain"), "data/" + A + "/r/title");
  ASSERT_TRUE(records->addRelationshipLinkUpdates(*record, *updates));
  const Entries expected = {
      {"data/" + A + "/r/title", R"("plain")"},
      {link(B, A, v, "/r"), R"("o1")"},
      {link(A, B, w, "/o1/r"), "true"},
      {link(B, A, u, "/r"), "null"},  // u holds nothing
  };
  EXPECT_EQ(entriesOf(*updates), expected);

  // The form with explicit values: only the fields given.
  updates = NSMutableDictionary::dictionary();
  ASSERT_TRUE(records->addRelationshipLinkUpdates(*refA("r"), {{u, list({refB("o2")})}}, *updates));
  EXPECT_EQ(entriesOf(*updates), (Entries{{link(B, A, u, "/r"), R"({"o2":true})"}, {link(A, B, x, "/o2/r"), "true"}}));
}

// A field related to itself: both entries lie below one path, and a record
// related to itself is stored without writing inside its own entry.
TEST_F(LinksTest, ARelationshipOfAFieldWithItself) {
  for (Type type : {Type::oneToOne, Type::manyToMany}) {
    make(type, true, type == Type::oneToOne ? "links-self-one" : "links-self-many");
    schema->setCurrentRelationshipInfos({BackendRelationshipInfo::infoWith(A, A, v, v, type)});
    const bool many = type == Type::manyToMany;
    id value = many ? list({refA("o"), refA("r")}) : id(refA("o"));
    auto updates = NSMutableDictionary::dictionary();
    ASSERT_TRUE(records->addRelationshipLinkUpdates(*recordA("r", value), *updates));
    Entries expected;
    if (many) {
      expected = {{link(A, A, v, "/r"), R"({"o":true,"r":true})"}, {link(A, A, v, "/o/r"), "true"}};
    } else {
      expected = {{link(A, A, v, "/r"), R"("o")"}, {link(A, A, v, "/o"), R"("r")"}};
    }
    EXPECT_EQ(entriesOf(*updates), expected);
    ASSERT_EQ(send(updates), "");
    expectStored(expected);
  }
}

// What cannot be linked adds nothing and is reported to the caller.
TEST_F(LinksTest, FieldsThatCannotBeLinkedAreRefused) {
  make(Type::manyToOne, true);  // v holds one record, w a list
  const std::string loose = field(modelA, "loose", VXVariable::variableWithVxObjectUniqueId(B));
  const std::string many = field(modelA, "many", VXVariable::arrayVariableOfVXObjectUniqueId(B));
  const std::string manyBack = field(modelB, "manyBack", VXVariable::arrayVariableOfVXObjectUniqueId(A));
  schema->setCurrentRelationshipInfos({schema->currentRelationshipInfos()[0],
                                       BackendRelationshipInfo::infoWith(A, B, many, manyBack, Type::manyToMany)});
  struct Case {
    const char* name;
    std::string variable;
    id value;
    const char* logged;
  };
  const Case cases[] = {
      {"a field without a relationship", loose, refB("o1"), "no relationship for the field"},
      {"a list in a to-one field", v, list({refB("o1")}), "holds one record"},
      {"one record in a to-many field", many, refB("o1"), "holds a list of records"},
      {"a list holding something else", many, list({refB("o1"), NSString::stringWithUTF8String("o2")}),
       "holds a list of records"},
      // Keys that would write elsewhere: an empty one, one with a "/".
      {"a related record without a key", v, refB(""), "names no entry"},
      {"a related key naming a deeper entry", many, list({refB("o/x")}), "names no entry"},
  };
  for (const auto& c : cases) {
    auto updates = NSMutableDictionary::dictionary();
    updates->setObject(NSString::stringWithUTF8String("kept"), "data/x");
    // The other field is fine: the whole record is refused all the same.
    EXPECT_FALSE(
        records->addRelationshipLinkUpdates(*refA("r"), {{many, list({refB("o3")})}, {c.variable, c.value}}, *updates))
        << c.name;
    EXPECT_EQ(entriesOf(*updates), (Entries{{"data/x", R"("kept")"}})) << c.name;
    EXPECT_EQ(log->lines().back().level, VXFLog::LogLevel::Error) << c.name;
    EXPECT_NE(log->lines().back().message.find("BackendRecordsManager - addRelationshipLinkUpdate - failed - "),
              std::string::npos)
        << log->lines().back().message;
    EXPECT_NE(log->lines().back().message.find(c.logged), std::string::npos) << log->lines().back().message;
  }

  // The record's own key too.
  auto updates = NSMutableDictionary::dictionary();
  EXPECT_FALSE(records->addRelationshipLinkUpdates(*refA(""), {{v, refB("o1")}}, *updates));
  EXPECT_FALSE(records->addRelationshipLinkUpdates(*refA("r/x"), {{v, refB("o1")}}, *updates));
  EXPECT_TRUE(updates->empty());
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "names no entry"));

  // A record without a key.
  auto keyless = VXBackendRecord::recordWithBackendModelWithoutValues(*modelA);
  EXPECT_FALSE(records->addRelationshipLinkUpdates(*keyless, *updates));
  EXPECT_TRUE(updates->empty());
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "has no key"));
}

// Appending and removing single related records: pairs on both sides, the
// other pairs untouched, the stored record not written.
TEST_F(LinksTest, AppendAndRemovePairsOnBothSides) {
  for (Type type : {Type::oneToMany, Type::manyToMany}) {
    for (bool storedFromA : {true, false}) {
      make(type, storedFromA,
           std::string("links-change-") + (type == Type::manyToMany ? "m" : "1") + (storedFromA ? "a" : "b"));
      const bool backIsList = type.secondIsArray();
      seed(link(B, A, v, "/r/keep"), "true");
      seed("data/" + A + "/r", R"({"id": "r", "class": "x"})");

      EXPECT_EQ(change(true, {refB("o1"), refB("o2")}, v, "r"), std::nullopt);
      Entries appended = {{link(B, A, v, "/r/o1"), "true"}, {link(B, A, v, "/r/o2"), "true"}};
      for (const char* o : {"o1", "o2"}) {
        if (backIsList) appended[link(A, B, w, std::string("/") + o + "/r")] = "true";
        else appended[link(A, B, w, std::string("/") + o)] = R"("r")";
      }
      expectStored(appended);
      EXPECT_EQ(stored(database(app), link(B, A, v, "/r")), R"({"keep":true,"o1":true,"o2":true})");
      // Appending again changes nothing.
      EXPECT_EQ(change(true, {refB("o1")}, v, "r"), std::nullopt);
      EXPECT_EQ(stored(database(app), link(B, A, v, "/r")), R"({"keep":true,"o1":true,"o2":true})");

      EXPECT_EQ(change(false, {refB("o1")}, v, "r"), std::nullopt);
      Entries removed = appended;
      removed[link(B, A, v, "/r/o1")] = "null";
      removed[link(A, B, w, backIsList ? "/o1/r" : "/o1")] = "null";
      expectStored(removed);
      EXPECT_EQ(stored(database(app), link(B, A, v, "/r")), R"({"keep":true,"o2":true})");
      EXPECT_EQ(stored(database(app), "data/" + A + "/r"), R"({"class":"x","id":"r"})");
    }
  }
}

// Removing a to-one reverse link removes it whatever record it names.
TEST_F(LinksTest, RemovingAToOneReverseLinkRemovesIt) {
  make(Type::oneToMany, true);
  seed(link(A, B, w, "/o1"), R"("someone-else")");
  EXPECT_EQ(change(false, {refB("o1")}, v, "r"), std::nullopt);
  EXPECT_EQ(stored(database(app), link(A, B, w, "/o1")), "null");
}

TEST_F(LinksTest, ChangingRelatedRecordsOfflineOrWithNothingToChange) {
  make(Type::manyToMany, true);
  // No records: success at once, nothing written.
  bool called = false;
  records->appendRecordRelationships({}, *modelA->getVariableWithUniqueId(v), *refA("r"),
                                     [&](const BackendRecordsManager::Result<void>& changed) {
                                       called = true;
                                       EXPECT_EQ(changed.error(), std::nullopt);
                                     });
  EXPECT_TRUE(called);

  // Offline: `offline` at once, also for no records, nothing written or logged.
  records->backendOfflineHelper()->setOverridenIsOnline(false);
  const size_t logged = log->lines().size();
  for (auto change :
       {BackendRecordsManager::RelationshipChange::append, BackendRecordsManager::RelationshipChange::remove}) {
    for (const auto& related :
         {std::vector<Ref<VXBackendRecordReference>>{}, std::vector<Ref<VXBackendRecordReference>>{refB("o1")}}) {
      std::optional<RecordsError> result;
      called = false;
      records->changeRecordRelationships(change, related, *modelA->getVariableWithUniqueId(v), *refA("r"),
                                         [&](const BackendRecordsManager::Result<void>& changed) {
                                           called = true;
                                           result = changed.error();
                                         });
      EXPECT_TRUE(called);
      EXPECT_EQ(result, RecordsError::offline());
    }
  }
  settle();
  EXPECT_EQ(log->lines().size(), logged);
  EXPECT_EQ(stored(database(app), "relationships"), "null");
}

TEST_F(LinksTest, ChangingRelatedRecordsOfAFieldThatCannotTakeThemFails) {
  make(Type::manyToOne, true);  // v holds one record
  const std::string loose = field(modelA, "loose", VXVariable::arrayVariableOfVXObjectUniqueId(B));
  const std::pair<std::string, const char*> cases[] = {
      {v, "holds one record, not a list"},
      {loose, "no relationship for the field"},
  };
  for (const auto& [variable, logged] : cases) {
    for (bool isAppend : {true, false}) {
      EXPECT_EQ(change(isAppend, {refB("o1")}, variable, "r"), RecordsError::general()) << logged;
      const auto lines = log->lines();
      ASSERT_FALSE(lines.empty());
      const auto& last = lines.back();
      EXPECT_EQ(last.level, VXFLog::LogLevel::Error);
      EXPECT_EQ(last.message.rfind("Change backend record relationships failed - ", 0), 0u) << last.message;
      EXPECT_NE(last.message.find(logged), std::string::npos) << last.message;
    }
  }
  EXPECT_EQ(stored(database(app), "relationships"), "null");

  // A key that names no single entry: an empty related key would remove the
  // whole reverse table of w.
  make(Type::oneToMany, true, "links-keys");
  seed(link(A, B, w, "/o1"), R"("r")");
  const std::pair<std::string, std::string> keys[] = {{"r", ""}, {"r", "o1/x"}, {"", "o1"}, {"r/x", "o1"}};
  for (const auto& [holding, related] : keys) {
    EXPECT_EQ(change(false, {refB(related)}, v, holding), RecordsError::general()) << holding << " " << related;
    EXPECT_NE(log->lines().back().message.find("names no entry"), std::string::npos) << log->lines().back().message;
  }
  EXPECT_EQ(stored(database(app), link(A, B, w, "")), R"({"o1":"r"})");
}

// A write the store refuses (its rules) fails with `general`, logged with
// the store's reason, and writes neither side.
TEST_F(LinksTest, ARefusedChangeOfRelatedRecordsFails) {
  const auto project = folder.path / "Backend" / "links-refused";
  std::filesystem::create_directories(project);
  std::ofstream(project / "database.rules.json") << R"({"rules": {".read": true, ".write": false}})";
  make(Type::oneToMany, true, "links-refused");
  EXPECT_EQ(change(true, {refB("o1")}, v, "r"), RecordsError::general());
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "Change backend record relationships failed - Permission denied"));
  EXPECT_EQ(stored(database(app), "relationships"), "null");
}

}  // namespace BackendRecordLinksTests
