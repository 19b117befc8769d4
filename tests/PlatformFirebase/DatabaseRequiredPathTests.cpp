// An update that is made only while something is stored at a path, checked
// in the write's own transaction.
#include "Platform/Firebase/DatabaseEngine.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseRequiredPathTests {

TEST_F(DatabaseTest, AnUpdateRequiringAPathIsMadeOnlyWhileItHoldsSomething) {
  ASSERT_EQ(setNow("/data/m/k1", R"({"name": "one"})"), "ok");
  // Sent together, so that the store commits them in one batch: the refused
  // update is lost alone, and whole; the others are made.
  std::vector<std::string> results(3, "pending");
  auto update = [&](size_t index, const std::string& key) {
    Database::Updates updates;
    updates.emplace_back(pathOf("/data/m/" + key + "/name"), parseJSON(R"("new")"));
    updates.emplace_back(pathOf("/links/" + key), parseJSON("true"));
    database->update(
        pathOf("/"), updates,
        [&results, index](DatabaseResult error) { results[index] = error ? error->message : "ok"; },
        pathOf("/data/m/" + key));
  };
  update(0, "k1");
  update(1, "k2");  // nothing stored there
  database->set(pathOf("/other"), parseJSON("1"),
                [&results](DatabaseResult error) { results[2] = error ? error->message : "ok"; });
  settle();
  EXPECT_EQ(results[0], "ok");
  EXPECT_EQ(results[1], std::string(DatabaseEngine::NothingAtRequiredPath) + ": /data/m/k2");
  EXPECT_EQ(results[2], "ok");
  EXPECT_EQ(readNow("/"), R"({"data":{"m":{"k1":{"name":"new"}}},"links":{"k1":true},"other":1})");
}

}  // namespace DatabaseRequiredPathTests
