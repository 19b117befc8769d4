// The link service: the relationship fields of stored records, filled from
// the links in the write's own transaction.
#include <sqlite3.h>

#include <filesystem>

#include "Platform/Firebase/Database/DatabaseLinkService.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseLinkServiceTests {

/// Records of two models: A's field "v" and B's field "w" relate to each
/// other. Models and fields named as the backend names them.
class LinkServiceTest : public DatabaseTest {
 protected:
  /// One multi-path update at the root, as the records manager sends it.
  std::string updateNow(const std::vector<std::pair<std::string, std::string>>& entries) {
    Database::Updates updates;
    for (const auto& [path, json] : entries) updates.emplace_back(pathOf(path), parseJSON(json));
    std::string result = "pending";
    database->update(pathOf("/"), updates, [&](DatabaseResult error) { result = error ? error->message : "ok"; });
    settle();
    return result;
  }
  /// The schema entries of a relationship A.v <-> B.w of the given sides.
  void schema(const char* sideOfV, const char* sideOfW) {
    ASSERT_EQ(updateNow({{"schema/B/A|v", sideOfV},
                         {"schema/A/B|w", sideOfW},
                         {"schemaReversed/B/A|v", R"("w")"},
                         {"schemaReversed/A/B|w", R"("v")"}}),
              "ok");
  }
  static std::string record(const std::string& model, const std::string& key, const std::string& name) {
    return R"({"id": ")" + key + R"(", "class": ")" + model + R"(", "name": ")" + name + R"(", "n": 1})";
  }
};

TEST_F(LinkServiceTest, FillsBothSidesOfEachRelationshipTypeInTheWriteItself) {
  // A new record r of A linked to o of B, written as one update with the
  // record, the forward link and the reverse one.
  struct Case {
    const char* sideOfV;
    const char* sideOfW;
    std::string forward;  // relationships/B/A|v/r
    std::pair<std::string, std::string> reverse;
    std::string expectedV;  // data/A/r/v
    std::string expectedW;  // data/B/o/w
  };
  const std::string copyOfO = R"({"class":"B","id":"o","n":1,"name":"Oslo")";
  const std::string copyOfR = R"({"class":"A","id":"r","n":1,"name":"Rome")";
  const std::string stubOfO = R"({"class":"B","id":"o","name":"Oslo"})";
  const std::string stubOfR = R"({"class":"A","id":"r","name":"Rome"})";
  const Case cases[] = {
      {R"("1")",
       R"("1")",
       R"("o")",
       {"relationships/A/B|w/o", R"("r")"},
       copyOfO + R"(,"w":)" + stubOfR + "}",
       copyOfR + R"(,"v":)" + stubOfO + "}"},
      {R"("1")",
       R"("M")",
       R"("o")",
       {"relationships/A/B|w/o/r", "true"},
       copyOfO + R"(,"w":{"r":)" + stubOfR + "}}",
       R"({"r":)" + copyOfR + R"(,"v":)" + stubOfO + "}}"},
      {R"("M")",
       R"("1")",
       R"({"o": true})",
       {"relationships/A/B|w/o", R"("r")"},
       R"({"o":)" + copyOfO + R"(,"w":)" + stubOfR + "}}",
       copyOfR + R"(,"v":{"o":)" + stubOfO + "}}"},
      {R"("M")",
       R"("M")",
       R"({"o": true})",
       {"relationships/A/B|w/o/r", "true"},
       R"({"o":)" + copyOfO + R"(,"w":{"r":)" + stubOfR + "}}}",
       R"({"r":)" + copyOfR + R"(,"v":{"o":)" + stubOfO + "}}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sideOfV) + "-" + c.sideOfW);
    ASSERT_EQ(setNow("/", "null"), "ok");
    schema(c.sideOfV, c.sideOfW);
    ASSERT_EQ(updateNow({{"data/B/o", record("B", "o", "Oslo")}}), "ok");
    // Listeners on both records see the copies arrive with the write.
    std::vector<std::string> seenA, seenB;
    auto handleA =
        database->observe(pathOf("/data/A/r"), DatabaseQuery(), DatabaseEventType::Value,
                          [&](const DatabaseEvent& event) { seenA.push_back(event.snapshot.value.toJSON()); });
    auto handleB =
        database->observe(pathOf("/data/B/o/w"), DatabaseQuery(), DatabaseEventType::Value,
                          [&](const DatabaseEvent& event) { seenB.push_back(event.snapshot.value.toJSON()); });
    settle();
    ASSERT_EQ(updateNow({{"data/A/r", record("A", "r", "Rome")}, {"relationships/B/A|v/r", c.forward}, c.reverse}),
              "ok");
    EXPECT_EQ(readNow("/data/A/r/v"), c.expectedV);
    EXPECT_EQ(readNow("/data/B/o/w"), c.expectedW);
    // One event each: the record never showed without its copy.
    ASSERT_EQ(seenA.size(), 2u);
    EXPECT_EQ(seenA[0], "null");
    EXPECT_NE(seenA[1].find(R"("v":)" + c.expectedV), std::string::npos) << seenA[1];
    EXPECT_EQ(seenB, (std::vector<std::string>{"null", c.expectedW}));
    database->removeObserver(handleA);
    database->removeObserver(handleB);
  }
}

TEST_F(LinkServiceTest, WithoutSchemaTheLinkFormDecidesAndMissingRecordsGiveNoEntry) {
  ASSERT_EQ(updateNow({{"data/B/o1", record("B", "o1", "One")},
                       {"data/B/o2", record("B", "o2", "Two")},
                       {"data/A/r", record("A", "r", "Rome")},
                       {"data/A/s", record("A", "s", "Sofia")}}),
            "ok");
  ASSERT_EQ(updateNow({{"relationships/B/A|v/r", R"({"o1": true, "o2": true, "gone": true, "off": false})"},
                       {"relationships/B/A|v/s", R"("gone")"},
                       {"relationships/B/A|v/nobody", R"("o1")"}}),
            "ok");
  EXPECT_EQ(readNow("/data/A/r/v"),
            R"({"o1":{"class":"B","id":"o1","n":1,"name":"One"},"o2":{"class":"B","id":"o2","n":1,"name":"Two"}})");
  EXPECT_EQ(readNow("/data/A/s/v"), "null");
  // A link does not make the record that would hold the copy.
  EXPECT_EQ(readNow("/data/A/nobody"), "null");

  // Links removed one key at a time, or whole, take their copies along.
  ASSERT_EQ(updateNow({{"relationships/B/A|v/r/o1", "null"}}), "ok");
  EXPECT_EQ(readNow("/data/A/r/v"), R"({"o2":{"class":"B","id":"o2","n":1,"name":"Two"}})");
  ASSERT_EQ(updateNow({{"relationships/B/A|v/r", "null"}}), "ok");
  EXPECT_EQ(readNow("/data/A/r"), R"({"class":"A","id":"r","n":1,"name":"Rome"})");
  // The record written later gets the copy its link asks for, and a
  // rewrite of a record keeps its relationship fields.
  ASSERT_EQ(updateNow({{"data/A/nobody", record("A", "nobody", "Nora")}}), "ok");
  EXPECT_EQ(readNow("/data/A/nobody/v/name"), R"("One")");
  ASSERT_EQ(setNow("/data/A/nobody", record("A", "nobody", "Nell")), "ok");
  EXPECT_EQ(readNow("/data/A/nobody/v/id"), R"("o1")");

  // A write above the link locations replaces every one below it.
  ASSERT_EQ(setNow("/relationships/B/A|v", R"({"s": "o2"})"), "ok");
  EXPECT_EQ(readNow("/data/A/nobody/v"), "null");
  EXPECT_EQ(readNow("/data/A/s/v/id"), R"("o2")");
  ASSERT_EQ(setNow("/relationships/B", "null"), "ok");
  EXPECT_EQ(readNow("/data/A/s/v"), "null");
}

TEST_F(LinkServiceTest, ChangesAndDeletesOfRelatedRecordsReachEveryCopy) {
  schema(R"("1")", R"("M")");
  ASSERT_EQ(updateNow({{"data/B/o", record("B", "o", "Oslo")},
                       {"data/A/r", record("A", "r", "Rome")},
                       {"data/A/s", record("A", "s", "Sofia")}}),
            "ok");
  ASSERT_EQ(updateNow({{"relationships/B/A|v/r", R"("o")"},
                       {"relationships/B/A|v/s", R"("o")"},
                       {"relationships/A/B|w/o", R"({"r": true, "s": true})"}}),
            "ok");
  std::vector<std::string> seen;
  database->observe(pathOf("/data/A/r"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { seen.push_back(event.snapshot.value.toJSON()); });
  settle();
  seen.clear();

  // A field of the related record: every copy of it, and a listener on a
  // record holding one sees the change.
  ASSERT_EQ(updateNow({{"data/B/o/name", R"("Bergen")"}}), "ok");
  EXPECT_EQ(readNow("/data/A/r/v/name"), R"("Bergen")");
  EXPECT_EQ(readNow("/data/A/s/v/name"), R"("Bergen")");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find(R"("name":"Bergen")"), std::string::npos) << seen[0];

  // A holder's name is in the related record's copy of it, and in the
  // stubs of that field inside the other holders' copies.
  ASSERT_EQ(updateNow({{"data/A/r/name", R"("Riga")"}}), "ok");
  EXPECT_EQ(readNow("/data/B/o/w/r/name"), R"("Riga")");
  EXPECT_EQ(readNow("/data/A/s/v/w/r"), R"({"class":"A","id":"r","name":"Riga"})");

  // Deleting the related record removes the copies (the links stay, as the
  // client leaves them), and bringing it back restores them.
  ASSERT_EQ(setNow("/data/B/o", "null"), "ok");
  EXPECT_EQ(readNow("/data/A/r"), R"({"class":"A","id":"r","n":1,"name":"Riga"})");
  EXPECT_EQ(readNow("/data/A/s/v"), "null");
  EXPECT_EQ(readNow("/relationships/B/A|v/r"), R"("o")");
  EXPECT_EQ(seen.back(), R"({"class":"A","id":"r","n":1,"name":"Riga"})");
  ASSERT_EQ(setNow("/data/B/o", record("B", "o", "Oslo")), "ok");
  EXPECT_EQ(readNow("/data/A/s/v/name"), R"("Oslo")");
  EXPECT_EQ(readNow("/data/A/s/v/w"),
            R"({"r":{"class":"A","id":"r","name":"Riga"},"s":{"class":"A","id":"s","name":"Sofia"}})");

  // Deleting a holder removes the copy of it from the related record.
  ASSERT_EQ(setNow("/data/A/s", "null"), "ok");
  EXPECT_EQ(readNow("/data/B/o/w"),
            R"({"r":{"class":"A","id":"r","n":1,"name":"Riga","v":{"class":"B","id":"o","name":"Oslo"}}})");
}

TEST_F(LinkServiceTest, ARecordSortedByARelatedFieldMovesWhenThatRecordChanges) {
  ASSERT_EQ(updateNow({{"data/B/o1", record("B", "o1", "a")},
                       {"data/B/o2", record("B", "o2", "b")},
                       {"data/A/r1", record("A", "r1", "x")},
                       {"data/A/r2", record("A", "r2", "y")},
                       {"relationships/B/A|v/r1", R"("o1")"},
                       {"relationships/B/A|v/r2", R"("o2")"}}),
            "ok");
  std::vector<std::string> orders;
  DatabaseQuery query;
  query.order = DatabaseQuery::Order::Child;
  query.childPath = pathOf("v/name");
  query.limitToFirst = 2;
  database->observe(pathOf("/data/A"), query, DatabaseEventType::ChildMoved, [&](const DatabaseEvent& event) {
    orders.push_back(event.snapshot.key() + " after " + event.previousKey.value_or("-"));
  });
  settle();
  ASSERT_EQ(updateNow({{"data/B/o1/name", R"("c")"}}), "ok");
  EXPECT_EQ(orders, std::vector<std::string>{"r1 after r2"});
}

TEST_F(LinkServiceTest, SwitchedOffItWritesNothingAndCatchesUpWhenOnAgain) {
  struct SwitchedOn {
    ~SwitchedOn() { DatabaseLinkService::setEnabledForTesting(true); }
  } restore;
  ASSERT_TRUE(DatabaseLinkService::setEnabledForTesting(false));
  ASSERT_EQ(updateNow({{"data/B/o", record("B", "o", "Oslo")},
                       {"data/A/r", record("A", "r", "Rome")},
                       {"relationships/B/A|v/r", R"("o")"}}),
            "ok");
  EXPECT_EQ(
      readNow("/data"),
      R"({"A":{"r":{"class":"A","id":"r","n":1,"name":"Rome"}},"B":{"o":{"class":"B","id":"o","n":1,"name":"Oslo"}}})");
  ASSERT_TRUE(DatabaseLinkService::setEnabledForTesting(true));
  ASSERT_EQ(setNow("/other", "1"), "ok");
  EXPECT_EQ(readNow("/data/A/r/v/name"), R"("Oslo")");
}

TEST_F(LinkServiceTest, AFileMadeWithoutTheLinksTableGetsItAtOpening) {
  ASSERT_EQ(updateNow({{"data/B/o", record("B", "o", "Oslo")},
                       {"data/A/r", record("A", "r", "Rome")},
                       {"relationships/B/A|v/r", R"("o")"}}),
            "ok");
  const std::string file = store().file();
  database->waitUntilIdle();
  database.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE relationlinks; DELETE FROM nodes WHERE path LIKE '/data/A/r/v%'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::string error;
  database = Database::open(folder.path.string(), "demo-project", &error);
  ASSERT_TRUE(database) << error;
  EXPECT_EQ(readNow("/data/A/r/v/name"), R"("Oslo")");
  ASSERT_EQ(updateNow({{"data/B/o/name", R"("Bergen")"}}), "ok");
  EXPECT_EQ(readNow("/data/A/r/v/name"), R"("Bergen")");
}

}  // namespace DatabaseLinkServiceTests
