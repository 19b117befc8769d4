// The rules file: which reads and writes it allows, for whom, and what a
// rules file that cannot be read does (refuse everything).
#include <sys/stat.h>

#include <fstream>

#include "Platform/Firebase/Database/DatabaseRules.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseRulesTests {

namespace {

// Under users, $uid takes the key at that level, so /users/ada binds $uid to ada. The root refuses
// reads and has no .write.
const char* const Rules = R"J({"rules": {
  ".read": false,
  "public": {".read": true, ".write": "auth != null"},
  "users": {
    "$uid": {".read": "auth.uid === $uid", ".write": "auth.uid == $uid || false",
             "inbox": {".write": "auth != null && (auth.uid !== $uid)"},
             "shared": {".read": "!(auth == null)"}}
  },
  "closed": {".read": true, "inner": {".read": false}},
  ".indexOn": ["createdAt"]
}})J";

}  // namespace

TEST(DatabaseRules, AllowByLocationAndUser) {
  std::string error;
  auto rules = DatabaseRules::parse(Rules, &error);
  ASSERT_TRUE(rules) << error;
  // nobody is an empty optional, which stands for no user signed in.
  const std::optional<DatabaseAuth> nobody, ada = DatabaseAuth{"ada"}, bob = DatabaseAuth{"bob"};
  struct Case {
    const char* path;
    const std::optional<DatabaseAuth>& auth;
    bool read, write;
  };
  const Case cases[] = {
      {"/", nobody, false, false},
      {"/public", nobody, true, false},      // read granted; writing needs a user
      {"/public/a/b", nobody, true, false},  // granted above, so below too
      {"/public/a/b", ada, true, true},
      {"/users", ada, false, false},         // a grant below never opens the location above
      {"/users/ada", nobody, false, false},  // auth.uid of nobody grants nothing
      {"/users/ada", ada, true, true},
      {"/users/ada/posts/p1", ada, true, true},
      {"/users/ada", bob, false, false},
      {"/users/ada/inbox/m1", bob, false, true},  // others may write to ada's inbox
      {"/users/ada/inbox", ada, true, true},      // her own grant above still holds
      {"/users/ada/shared", bob, true, false},
      {"/users/ada/shared", nobody, false, false},
      {"/closed/inner/x", nobody, true, false},  // a rule below takes no grant back
      {"/other", ada, false, false},
  };
  // Reading and writing are checked separately, and each failure message names the operation, the
  // path and the user.
  for (const auto& c : cases) {
    const DatabasePath path = pathOf(c.path);
    const std::string who = c.auth ? c.auth->uid : "nobody";
    EXPECT_EQ(rules->canRead(path, c.auth), c.read) << "read " << c.path << " as " << who;
    EXPECT_EQ(rules->canWrite(path, c.auth), c.write) << "write " << c.path << " as " << who;
  }
  // The two fixed rule sets need no parsing: one must allow a write with nobody signed in, and the
  // other must refuse a read to a signed-in user.
  EXPECT_TRUE(DatabaseRules::allowAll().canWrite(pathOf("/a"), nobody));
  EXPECT_FALSE(DatabaseRules::refuseAll().canRead(pathOf("/"), ada));
}

// A named key and a $ variable sit side by side. A path matching the name uses the named rules, so
// lobby stays closed while kitchen follows $room.
TEST(DatabaseRules, NamedKeysBeforeTheVariable) {
  auto rules = DatabaseRules::parse(
      R"({"rules": {"rooms": {"lobby": {".write": false}, "$room": {".write": "auth != null"}}}})");
  ASSERT_TRUE(rules);
  const std::optional<DatabaseAuth> ada = DatabaseAuth{"ada"};
  EXPECT_FALSE(rules->canWrite(pathOf("/rooms/lobby"), ada));
  EXPECT_TRUE(rules->canWrite(pathOf("/rooms/kitchen"), ada));
}

// Each text must fail to parse, and its error must contain the reason as a substring. Character
// positions count from 1: in "auth != nul" the n of nul is the ninth character. In "auth.uid ===
// $uid" the $ is the fourteenth, and it is refused because no $uid key encloses that rule.
TEST(DatabaseRules, TextThatIsNotRulesSaysWhereAndWhy) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"rules": {".read": tru}})", "not JSON"},
      {R"({"rules": {".read": true}, "other": 1})", "one key, \"rules\""},
      {R"({"rules": {".read": "auth != nul"}})", "rules/.read: unknown name \"nul\" at character 9"},
      {R"({"rules": {".read": "auth.token != null"}})", "only auth.uid"},
      {R"({"rules": {".read": "auth.uid === $uid"}})", "unknown variable $uid at character 14"},
      {R"({"rules": {"a": {"$x": {}, "$y": {}}}})", "one $ variable"},
      {R"({"rules": {"$x": {"$x": {}}}})", "already a variable"},
      {R"({"rules": {".read": "auth"}})", "not true or false"},
      {R"({"rules": {".read": "auth && true"}})", "&& needs true or false"},
      {R"({"rules": {".read": "(true"}})", "expected \")\""},
      {R"({"rules": {".read": "true ||"}})", "ends too early"},
      {R"({"rules": {".read": 1}})", "true, false or an expression"},
      {R"({"rules": {".validate": "true"}})", "\".validate\" is not a rule"},
      {R"({"rules": {"a.b": {}}})", "rules/a.b"},
      {R"({"rules": {"users": {"$uid": {".read": "auth.uid === 'x'"}}}})", "rules/users/$uid/.read"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DatabaseRules::parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

TEST(DatabaseRules, DeepNestingIsRefusedWhereItStartsAndLongChainsWork) {
  // Nesting is refused past 64 levels, where the 65th begins; it would
  // otherwise end the process.
  auto nested = [](size_t levels) { return std::string(levels, '(') + "true" + std::string(levels, ')'); };
  // The expression goes into a JSON string unchanged, so it must hold no quote or backslash.
  // Reading /ada binds $uid to ada.
  auto rulesWith = [](const std::string& expression) {
    return R"({"rules": {"$uid": {".read": ")" + expression + "\"}}}";
  };
  struct Refused {
    std::string expression;
    const char* reason;
  };
  // The level count mixes ( and !: with 30 ! signs before 40 parentheses, the 65th opener is the
  // 35th parenthesis, at character 65. The error points there however long the rest of the text
  // is.
  const Refused refused[] = {
      {nested(20000), "rules/$uid/.read: the rule nests deeper than 64 levels of ( and ! at character 65"},
      {std::string(40000, '!') + "true", "at character 65"},
      {std::string(30, '!') + nested(40), "at character 65"},
  };
  for (const auto& c : refused) {
    std::string error;
    EXPECT_FALSE(DatabaseRules::parse(rulesWith(c.expression), &error)) << c.expression.substr(0, 80);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  const std::optional<DatabaseAuth> nobody, ada = DatabaseAuth{"ada"};
  // Repeats term followed by op terms - 1 times and ends with last, so chain(3, "false", " || ",
  // "x") gives "false || false || x".
  auto chain = [](size_t terms, const std::string& term, const char* op, const std::string& last) {
    std::string text;
    for (size_t i = 0; i + 1 < terms; ++i) text += term + op;
    return text + last;
  };
  struct Allowed {
    std::string expression;
    bool nobodyReads, adaReads;
  };
  // Exactly 64 levels of either kind still parse and grant the read to anyone.
  const Allowed allowed[] = {
      {nested(64), true, true},
      {std::string(64, '!') + "true", true, true},
      // Long flat chains are no nesting, whatever their length.
      {chain(100000, "false", " || ", "auth.uid === $uid"), false, true},
      {chain(100000, "true", " && ", "auth != null"), false, true},
      {chain(50000, "false && true", " || ", "(auth != null && !false)"), false, true},
      {chain(100000, "auth != null", " || ", "false"), false, true},
  };
  // In each chain the only part that depends on the user is the last term, or in the fourth chain
  // the repeated term. So nobody is refused and ada is allowed.
  for (const auto& c : allowed) {
    std::string error;
    auto rules = DatabaseRules::parse(rulesWith(c.expression), &error);
    ASSERT_TRUE(rules) << c.expression.substr(0, 80) << ": " << error;
    EXPECT_EQ(rules->canRead(pathOf("/ada"), nobody), c.nobodyReads) << c.expression.substr(0, 80);
    EXPECT_EQ(rules->canRead(pathOf("/ada"), ada), c.adaReads) << c.expression.substr(0, 80);
  }
}

namespace {

/// A database whose project folder holds `rules` (none: no rules file).
class RulesTest : public ::testing::Test {
 protected:
  // Writes the rules before opening. The temporary stream closes at the end of its statement, so
  // the database sees the whole text. With no rules given, any file already there is left as it
  // is.
  void open(const std::optional<std::string>& rules) {
    std::filesystem::create_directories(folder.path / "demo-project");
    if (rules) std::ofstream(folder.path / "demo-project" / DatabaseRules::FileName) << *rules;
    std::string error;
    database = Database::open(folder.path.string(), "demo-project", &error);
    ASSERT_TRUE(database) << error;
  }
  // Runs four rounds of waiting for the store's thread and then running the main loop, since work
  // done on either can queue more on the other.
  void settle() {
    for (int round = 0; round < 4; ++round) {
      database->waitUntilIdle();
      RunLoop::main().runUntilIdle();
    }
  }
  std::string set(const std::string& path, const std::string& json) {
    std::string result = "pending";
    database->set(pathOf(path), parseJSON(json), [&](DatabaseResult error) {
      // The code and the message are joined, so a refusal can be compared with Denied.
      result = error ? std::to_string(error->code) + " " + error->message : "ok";
    });
    settle();
    return result;
  }
  /// What a value listener and a single read get: the value, or the refusal.
  std::pair<std::string, std::string> read(const std::string& path) {
    std::string listened = "nothing", got = "nothing";
    // The listener is removed only after settling, so that its first event or its cancellation has
    // arrived by then.
    auto handle = database->observe(
        pathOf(path), DatabaseQuery(), DatabaseEventType::Value,
        [&](const DatabaseEvent& event) { listened = event.snapshot.value.toJSON(); },
        [&](const DatabaseError& error) { listened = "cancelled: " + error.message; });
    database->getValue(
        pathOf(path), DatabaseQuery(), [&](const DatabaseSnapshot& s) { got = s.value.toJSON(); },
        [&](const DatabaseError& error) { got = "cancelled: " + error.message; });
    settle();
    database->removeObserver(handle);
    return {listened, got};
  }

  ScopedTestFolder folder{"backend-rules"};
  ManualMainLoop loop;
  std::shared_ptr<Database> database;
};

const std::string Denied = std::to_string(DatabaseError::PermissionDenied) + " Permission denied";

}  // namespace

// The first database is closed before the rules file is written. The second open passes no rules,
// so it finds the truncated file written just before, and both the write and the read must be
// refused.
TEST_F(RulesTest, WithoutAFileAllIsAllowedAndABrokenFileRefusesAll) {
  open(std::nullopt);
  EXPECT_EQ(set("/a", "1"), "ok");
  EXPECT_EQ(read("/a").second, "1");
  database.reset();
  std::ofstream(folder.path / "demo-project" / DatabaseRules::FileName) << R"({"rules": {".read": true,)";
  open(std::nullopt);
  EXPECT_EQ(set("/a", "2"), Denied);
  EXPECT_EQ(read("/a").second, "cancelled: Permission denied");
}

TEST_F(RulesTest, ARulesFileThatIsNoRegularFileRefusesAllWithoutBeingOpened) {
  // A named pipe without a writer: opening it to read would wait for ever.
  std::filesystem::create_directories(folder.path / "demo-project");
  const auto file = folder.path / "demo-project" / DatabaseRules::FileName;
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // No rules are passed, because writing them would open the pipe and wait for a reader. The open,
  // the set and the read finish only if the store checks the file's type without opening it.
  open(std::nullopt);
  EXPECT_EQ(set("/a", "1"), Denied);
  EXPECT_EQ(read("/a").second, "cancelled: Permission denied");
}

}  // namespace DatabaseRulesTests
