// The order of keys and values, and what queries select, checked against
// tables written from the hosted database's documented ordering.
#include <gtest/gtest.h>

#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Values/DatabaseSortKey.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseOrderTests {

namespace {

DatabaseValue json(const char* text) {
  auto value = DatabaseValue::fromJSON(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : DatabaseValue();
}

std::string keys(const std::vector<DatabaseValue::Child>& children) {
  std::string out;
  for (const auto& child : children) out += (out.empty() ? "" : ",") + child.first;
  return out;
}

}  // namespace

// Every key here is text: "-0", "00" and "01" do not count as integers, nor do "-2147483649" and
// "2147483648", which lie just outside the 32-bit range, so all of them sort among the texts. The
// multi-byte last key sorts after every ASCII one.
TEST(DatabaseOrder, KeysSortIntegersFirstThenTexts) {
  // Ascending, as documented: keys that parse as 32-bit integers by value,
  // then the others by their characters.
  const std::vector<std::string> ascending = {"-2147483648", "-10",        "-1", "0",           "1",  "2",  "9",
                                              "10",          "2147483647", "-0", "-2147483649", "00", "01", "1.5",
                                              "2147483648",  "A",          "Z",  "a",           "aa", "b",  "\xC3\xA9"};
  // Each key is compared only with its neighbour, which covers the whole order as long as the
  // comparison is transitive.
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(DatabaseSortKey::forKey(ascending[i]), DatabaseSortKey::forKey(ascending[i + 1]))
        << ascending[i] << " before " << ascending[i + 1];
    // compareKeys must agree with the sort keys' operator<, answering a negative number when the
    // first key comes first.
    EXPECT_LT(DatabaseSortKey::compareKeys(ascending[i], ascending[i + 1]), 0) << ascending[i];
  }
}

TEST(DatabaseOrder, ValuesSortByKindThenValue) {
  // null < false < true < numbers < texts < objects.
  const std::vector<const char*> ascending = {
      "null", "false", "true",  "-1e300", "-2.5",          "-1",     "0",     "0.001",    "1", "2", "1e300",
      "\"\"", "\"1\"", "\"A\"", "\"a\"",  "\"a\\u0000b\"", "\"ab\"", "\"b\"", "{\"a\":1}"};
  // Only neighbours are compared, so each boundary between kinds is checked by its first and last
  // member, such as true before -1e300 and 1e300 before the empty text.
  for (size_t i = 0; i + 1 < ascending.size(); ++i)
    EXPECT_LT(DatabaseSortKey::forValue(json(ascending[i])), DatabaseSortKey::forValue(json(ascending[i + 1])))
        << ascending[i] << " before " << ascending[i + 1];
  // Ties: all objects, and -0 with 0.
  EXPECT_EQ(DatabaseSortKey::forValue(json("{\"a\":1}")), DatabaseSortKey::forValue(json("{\"b\":\"x\"}")));
  EXPECT_EQ(DatabaseSortKey::forValue(json("-0.0")), DatabaseSortKey::forValue(json("0")));
}

TEST(DatabaseOrder, QueriesSelectAndOrderAsDocumented) {
  // Each child has a different kind of score: missing (e), false (h), true (d), numbers (b and f
  // at 1, "1" and a at 3), a text (c) and an object (g). meta/rank is set only on a, b and d.
  const DatabaseValue tree = json(R"({
    "a": {"score": 3, "meta": {"rank": 2}},
    "b": {"score": 1, "meta": {"rank": "x"}},
    "c": {"score": "text"},
    "d": {"score": true, "meta": {"rank": 1}},
    "e": {"name": "no score"},
    "f": {"score": 1},
    "g": {"score": {"n": 1}},
    "h": {"score": false},
    "1": {"score": 3}
  })");
  using Q = DatabaseQuery;
  struct Case {
    const char* name;
    Q query;
    const char* expected;
  };
  // In the child order, missing, false and true give e,h,d. The ties at 1 go by key, b before f,
  // and at 3 the integer key "1" comes before a. A bound with a key also cuts within a tie:
  // startAt 1 with key f drops b, and endAt 3 with key "1" drops a.
  const Case cases[] = {
      {"by key", Q(), "1,a,b,c,d,e,f,g,h"},
      {"by child: missing, false, true, numbers (ties by key), texts, objects", queryByChild("score"),
       "e,h,d,b,f,1,a,c,g"},
      {"nested child path", queryByChild("meta/rank"), "1,c,e,f,g,h,d,a,b"},
      {"startAt value", queryWith(queryByChild("score"), [&](Q& q) { q.start = queryBound("1"); }), "b,f,1,a,c,g"},
      {"startAt value and key", queryWith(queryByChild("score"), [&](Q& q) { q.start = queryBound("1", "f"); }),
       "f,1,a,c,g"},
      {"endAt value and key", queryWith(queryByChild("score"), [&](Q& q) { q.end = queryBound("3", "1"); }),
       "e,h,d,b,f,1"},
      {"endAt value", queryWith(queryByChild("score"), [&](Q& q) { q.end = queryBound("3"); }), "e,h,d,b,f,1,a"},
      {"equalTo", queryWith(queryByChild("score"), [&](Q& q) { q.start = q.end = queryBound("3"); }), "1,a"},
      {"equalTo null selects missing children",
       queryWith(queryByChild("score"), [&](Q& q) { q.start = q.end = queryBound("null"); }), "e"},
      {"equalTo text", queryWith(queryByChild("score"), [&](Q& q) { q.start = q.end = queryBound("\"text\""); }), "c"},
      {"limitToFirst", queryWith(queryByChild("score"), [&](Q& q) { q.limitToFirst = 2; }), "e,h"},
      {"limitToLast", queryWith(queryByChild("score"), [&](Q& q) { q.limitToLast = 2; }), "c,g"},
      {"limit larger than the children", queryWith(queryByChild("score"), [&](Q& q) { q.limitToLast = 20; }),
       "e,h,d,b,f,1,a,c,g"},
      {"startAt then limitToLast",
       queryWith(queryByChild("score"),
                 [&](Q& q) {
                   // The bound is applied before the limit: startAt 1 leaves b,f,1,a,c,g, and the
                   // last three of those are a,c,g.
                   q.start = queryBound("1");
                   q.limitToLast = 3;
                 }),
       "a,c,g"},
      {"bounds then limitToFirst",
       queryWith(queryByChild("score"),
                 [&](Q& q) {
                   // Between true and 3 lie d,b,f,1,a, of which the first three remain.
                   q.start = queryBound("true");
                   q.end = queryBound("3");
                   q.limitToFirst = 3;
                 }),
       "d,b,f"},
      {"by key with bounds",
       queryWith(Q(),
                 [&](Q& q) {
                   q.start = queryBound("\"b\"");
                   q.end = queryBound("\"d\"");
                 }),
       "b,c,d"},
      {"by key, integer keys first", queryWith(Q(), [&](Q& q) { q.end = queryBound("\"a\""); }), "1,a"},
      {"by key, limitToLast", queryWith(Q(), [&](Q& q) { q.limitToLast = 3; }), "f,g,h"},
  };
  for (const auto& c : cases) EXPECT_EQ(keys(c.query.select(tree)), c.expected) << c.name;
}

TEST(DatabaseOrder, OrderByValueTiesByKey) {
  // The three children with value 2 tie, and the integer key "10" sorts before a and x.
  const DatabaseValue tree = json(R"({"x": 2, "b": "two", "a": 2, "c": false, "d": {"o": 1}, "10": 2, "e": -1})");
  DatabaseQuery q;
  q.order = DatabaseQuery::Order::Value;
  EXPECT_EQ(keys(q.select(tree)), "c,e,10,a,x,b,d");
  // With key a on the start bound, the tied child "10" falls before the bound and drops out, while
  // a itself is kept. The end bound has no key, so it takes every child whose value is "two".
  q.start = DatabaseQuery::Bound{json("2"), "a"};
  q.end = DatabaseQuery::Bound{json("\"two\""), std::nullopt};
  EXPECT_EQ(keys(q.select(tree)), "a,x,b");
}

}  // namespace DatabaseOrderTests
