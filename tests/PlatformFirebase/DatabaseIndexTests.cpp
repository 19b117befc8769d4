// Queries answered from the order indexes select what the same query
// selects from the whole location, through random writes that keep the
// indexes up to date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "Platform/Firebase/Database/DatabaseStore.h"
#include "tests/TestFolder.h"

namespace DatabaseIndexTests {

namespace {

// Picks one of seven cases, so numbers and one-letter strings each come twice as often as the
// others. Numbers run from -3 to 3.5 in steps of 0.5, strings are "a" to "d", case 5 gives an
// object rather than a leaf, and the default gives the null value.
DatabaseValue randomLeaf(std::mt19937& random) {
  switch (random() % 7) {
    case 0: return DatabaseValue::boolean(random() % 2);
    case 1:
    case 2:
      return DatabaseValue::number(static_cast<double>(static_cast<int>(random() % 7)) - 3 + (random() % 2) * 0.5);
    case 3:
    case 4: return DatabaseValue::string(std::string(1, static_cast<char>('a' + random() % 4)));
    case 5: return DatabaseValue::object({{"x", DatabaseValue::number(1)}});
    default: return DatabaseValue();
  }
}

// Mixes keys that look like integers ("0", "10", "-1") with ones that do not ("01", "ab", "B"), so
// key ordering meets both kinds.
std::string randomKey(std::mt19937& random) {
  static const char* keys[] = {"0", "1", "2", "10", "-1", "a", "b", "ab", "B", "01", "k"};
  return keys[random() % std::size(keys)];
}

// One record in six is a bare leaf with no "score" field. Otherwise "score" is always present and
// "meta/rank" appears half the time, so child orders meet children that lack the ordered field.
DatabaseValue randomRecord(std::mt19937& random) {
  if (random() % 6 == 0) return randomLeaf(random);
  std::vector<DatabaseValue::Child> fields;
  fields.emplace_back("score", randomLeaf(random));
  if (random() % 2) fields.emplace_back("meta", DatabaseValue::object({{"rank", randomLeaf(random)}}));
  return DatabaseValue::object(std::move(fields));
}

DatabaseQuery randomQuery(std::mt19937& random) {
  DatabaseQuery q;
  switch (random() % 4) {
    case 0: q.order = DatabaseQuery::Order::Key; break;
    case 1: q.order = DatabaseQuery::Order::Value; break;
    case 2:
      q.order = DatabaseQuery::Order::Child;
      q.childPath = *DatabasePath::parse("score");
      break;
    default:
      q.order = DatabaseQuery::Order::Child;
      q.childPath = *DatabasePath::parse("meta/rank");
      break;
  }
  // Key-order bounds are always strings from the key set and never get a tie-breaking key. Other
  // orders take a random leaf, and an object leaf is replaced by 0 so a bound is never an object.
  auto bound = [&]() {
    DatabaseQuery::Bound b;
    b.value = q.order == DatabaseQuery::Order::Key ? DatabaseValue::string(randomKey(random)) : randomLeaf(random);
    if (b.value.isObject()) b.value = DatabaseValue::number(0);
    if (q.order != DatabaseQuery::Order::Key && random() % 2) b.key = randomKey(random);
    return b;
  };
  if (random() % 2) q.start = bound();
  if (random() % 2) q.end = bound();
  // One query in three gets equal start and end bounds, an equality query. These replace any
  // bounds drawn just above.
  if (random() % 3 == 0) q.start = q.end = bound();
  // Either a first or a last limit from 1 to 4 is set, or neither; both are never set together.
  switch (random() % 3) {
    case 0: q.limitToFirst = 1 + random() % 4; break;
    case 1: q.limitToLast = 1 + random() % 4; break;
    default: break;
  }
  return q;
}

}  // namespace

// The same 40 queries are checked after each of 60 committed writes. Each compares the store's
// indexed answer with the in-memory window over a full read of the location.
TEST(DatabaseIndexes, AnswerAsTheWholeLocationWouldThroughWrites) {
  ScopedTestFolder folder("indexes");
  std::filesystem::create_directories(folder.path);
  DatabaseStore store((folder.path / "store.sqlite").string());
  std::mt19937 random(2024);
  const DatabasePath location = *DatabasePath::parse("list");
  std::vector<DatabaseQuery> queries;
  for (int i = 0; i < 40; ++i) queries.push_back(randomQuery(random));
  for (int round = 0; round < 60; ++round) {
    // A write: a record, a field of one, the whole list, or a removal.
    store.begin();
    switch (random() % 5) {
      case 0: store.set(location.child(randomKey(random)), randomRecord(random)); break;
      // Writing one field below a record changes its sort value under child orders without
      // rewriting the record.
      case 1: store.set(location.child(randomKey(random)).child("score"), randomLeaf(random)); break;
      case 2: store.set(location.child(randomKey(random)).child("meta").child("rank"), randomLeaf(random)); break;
      // Setting the null value removes the record, and its index entries must go with it.
      case 3: store.set(location.child(randomKey(random)), DatabaseValue()); break;
      default: {
        std::vector<DatabaseValue::Child> records;
        for (int i = 0; i < 6; ++i) records.emplace_back(randomKey(random), randomRecord(random));
        // In rounds 0, 10, 20 and so on up to 50, the whole root is replaced by an object holding
        // only "list". This checks a write above the indexed location. Other rounds of this case
        // replace "list" itself.
        store.set(round % 10 == 0 ? DatabasePath() : location,
                  round % 10 == 0 ? DatabaseValue::object({{"list", DatabaseValue::object(records)}})
                                  : DatabaseValue::object(records));
        break;
      }
    }
    store.commit();
    const DatabaseValue whole = store.read(location);
    for (const auto& query : queries) {
      // Comparing JSON text makes both the selected children and their values match.
      ASSERT_EQ(store.readWindow(location, query).toJSON(), query.window(whole).toJSON())
          << "round " << round << ", query " << query.description() << ", list " << whole.toJSON();
    }
  }
  EXPECT_EQ(store.integrityCheck(), "ok");
}

namespace {

// Builds a query from one oracle case. "orderBy" must be present, and any value other than "key"
// or "value" means a child order. A missing start or end stays unset, and limits are truncated
// from numbers to sizes.
DatabaseQuery queryFrom(const DatabaseValue& spec) {
  DatabaseQuery q;
  const std::string order = spec.child("orderBy")->stringValue();
  q.order = order == "key"     ? DatabaseQuery::Order::Key
            : order == "value" ? DatabaseQuery::Order::Value
                               : DatabaseQuery::Order::Child;
  if (auto path = spec.child("childPath")) q.childPath = *DatabasePath::parse(path->stringValue());
  auto bound = [](const DatabaseValue* b) -> std::optional<DatabaseQuery::Bound> {
    if (!b) return std::nullopt;
    DatabaseQuery::Bound result;
    if (auto value = b->child("value")) result.value = *value;
    if (auto key = b->child("key")) result.key = key->stringValue();
    return result;
  };
  q.start = bound(spec.child("start"));
  q.end = bound(spec.child("end"));
  if (auto limit = spec.child("limitToFirst")) q.limitToFirst = static_cast<size_t>(limit->numberValue());
  if (auto limit = spec.child("limitToLast")) q.limitToLast = static_cast<size_t>(limit->numberValue());
  return q;
}

}  // namespace

// Runs the Python oracle with arguments 7 and 1000 to write the cases file. The test requires exit
// status 0 and exactly 1000 cases.
TEST(DatabaseIndexes, AgreeWithAnIndependentOracleOnRandomQueries) {
  ScopedTestFolder folder("oracle");
  std::filesystem::create_directories(folder.path);
  const std::string cases = (folder.path / "cases.json").string();
  const std::string command = std::string("/usr/bin/python3 ") + VX_SOURCE_DIR +
                              "/tests/PlatformFirebase/query_oracle.py 7 1000 '" + cases + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(cases);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto all = DatabaseValue::fromJSON(text.str(), &error);
  ASSERT_TRUE(all) << error;
  ASSERT_EQ(all->children().size(), 1000u);

  DatabaseStore store((folder.path / "store.sqlite").string());
  const DatabasePath location = *DatabasePath::parse("t");
  for (const auto& [index, c] : all->children()) {
    // A case with no tree writes the null value, which clears the previous case's data at "t".
    const DatabaseValue tree = c.child("tree") ? *c.child("tree") : DatabaseValue();
    const DatabaseQuery query = queryFrom(*c.child("query"));
    std::string expected;
    if (auto list = c.child("expected"))
      for (const auto& [i, key] : list->children()) expected += key.stringValue() + ",";
    store.begin();
    store.set(location, tree);
    store.commit();
    std::string fromStore, inMemory;
    // The window from the store is put back into query order before its keys are joined. For
    // example, keys b then a give "b,a,". The in-memory select over the normalized tree must give
    // the same string as the oracle.
    for (const auto& [key, value] : query.ordered(store.readWindow(location, query))) fromStore += key + ",";
    for (const auto& [key, value] : query.select(tree.normalized())) inMemory += key + ",";
    ASSERT_EQ(fromStore, expected) << "case " << index << ": " << query.description() << " on " << tree.toJSON();
    ASSERT_EQ(inMemory, expected) << "case " << index;
  }
}

TEST(DatabaseIndexes, OneIndexServesEveryLocationOfAShape) {
  ScopedTestFolder folder("pattern-indexes");
  std::filesystem::create_directories(folder.path);
  DatabaseStore store((folder.path / "store.sqlite").string());
  std::mt19937 random(1214);
  const char* groups[] = {"g1", "g2", "g3", "a"};
  // Every group's list has the same shape, "groups/<group>/list".
  auto location = [&](const char* group) { return DatabasePath({"groups", group, "list"}); };
  DatabaseQuery byScore;
  byScore.order = DatabaseQuery::Order::Child;
  byScore.childPath = *DatabasePath::parse("score");
  byScore.limitToLast = 3;
  DatabaseQuery byKey;
  byKey.limitToFirst = 2;
  // Two locations queried in one order make the pattern; another order at
  // another shape stays one location's.
  ASSERT_EQ(store.readWindow(location("g1"), byScore).toJSON(), "null");
  ASSERT_EQ(store.readWindow(location("g2"), byScore).toJSON(), "null");
  ASSERT_EQ(store.readWindow(*DatabasePath::parse("other"), byKey).toJSON(), "null");
  // The first query at a location never queried finds the index made.
  EXPECT_TRUE(store.readWindowIfIndexed(location("g3"), byScore));
  EXPECT_FALSE(store.readWindowIfIndexed(location("g3"), byKey));
  EXPECT_FALSE(store.readWindowIfIndexed(*DatabasePath::parse("groups/g3/other"), byScore));
  for (int round = 0; round < 80; ++round) {
    // Writes below, at and above the locations, and of unrelated siblings.
    const char* group = groups[random() % std::size(groups)];
    store.begin();
    switch (random() % 6) {
      case 0:
      case 1: store.set(location(group).child(randomKey(random)), randomRecord(random)); break;
      case 2: store.set(location(group).child(randomKey(random)).child("score"), randomLeaf(random)); break;
      case 3: {
        std::vector<DatabaseValue::Child> records;
        for (int i = 0; i < 4; ++i) records.emplace_back(randomKey(random), randomRecord(random));
        store.set(location(group), DatabaseValue::object(records));
        break;
      }
      case 4:
        // This replaces or removes a whole group above its list. When the group is replaced,
        // "list" holds a single record, so the list's children become that record's fields.
        store.set(DatabasePath({"groups", group}),
                  random() % 2 ? DatabaseValue() : DatabaseValue::object({{"list", randomRecord(random)}}));
        break;
      default:
        // In two rounds of three this replaces "groups", otherwise the root. Either way only g1
        // survives, holding one record "k".
        store.set(
            round % 3 ? DatabasePath({"groups"}) : DatabasePath(),
            DatabaseValue::object(
                {{"g1", DatabaseValue::object({{"list", DatabaseValue::object({{"k", randomRecord(random)}})}})}}));
        break;
    }
    store.commit();
    for (const char* each : groups) {
      const DatabaseValue whole = store.read(location(each));
      auto indexed = store.readWindowIfIndexed(location(each), byScore);
      // After every kind of write, each group must still be answered from an index, and the answer
      // must match the window over a full read.
      ASSERT_TRUE(indexed) << each;
      ASSERT_EQ(indexed->toJSON(), byScore.window(whole).toJSON())
          << "round " << round << ", " << each << ": " << whole.toJSON();
    }
  }
  // The file's integrity is checked once, after all rounds.
  EXPECT_EQ(store.integrityCheck(), "ok");
}

}  // namespace DatabaseIndexTests
