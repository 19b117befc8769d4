// The project's messaging service: the topic table, the inbox rows a send
// writes, the built-in send's request and resolution, and the watch that
// tells a device of rows written by another connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Firebase/Messaging/MessagingInbox.h"
#include "Platform/Firebase/Messaging/PushSendBuiltin.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace PushSendTests {

namespace {

// Short fixed tokens, unlike generated 43-character ones; inboxes() reads exactly these three.
const std::string TokenA = "tokenA-0123456789";
const std::string TokenB = "tokenB-0123456789";
const std::string TokenC = "tokenC-0123456789";

class PushSend : public DatabaseTest {
 protected:
  PushSend() {
    // Registered in every fixture; call() finds the built-in again by PushSendBuiltin::Name.
    PushSendBuiltin::registerBuiltin();
    std::string error;
    // embedded is held weakly, so lock() yields the database for as long as the fixture lives;
    // failure leaves inbox null and reports the error text.
    inbox = MessagingInbox::of(embedded.lock(), &error);
    EXPECT_TRUE(inbox) << error;
  }

  std::optional<std::string> subscribeNow(const std::string& token, const std::string& topic, bool on = true) {
    // Starts as "pending", so a callback that never runs reads as a failure; nullopt means the
    // change was written, any text is the refusal.
    std::optional<std::string> result = "pending";
    auto done = [&](std::optional<std::string> error) { result = std::move(error); };
    if (on) inbox->subscribe(token, topic, done);
    else inbox->unsubscribe(token, topic, done);
    settle();
    return result;
  }

  /// Calls the built-in as the function runner does; answers the result's
  /// JSON, or "STATUS: message" for an error.
  std::string call(const std::string& dataJSON) {
    const FunctionBuiltin* builtin = FunctionBuiltins::find(PushSendBuiltin::Name);
    EXPECT_TRUE(builtin);
    if (!builtin) return "no built-in";
    // Built with project "demo-project" and the fixture's embedded database, so the built-in reads
    // /fcmTokens and writes inbox rows there.
    FunctionCall request{PushSendBuiltin::Name, parseJSON(dataJSON), std::nullopt, "demo-project", embedded.lock()};
    // Kept as "no answer" if the callback never runs, even after settling.
    std::string answer = "no answer";
    (*builtin)(request, [&](FunctionOutcome outcome) {
      // A success answers the DatabaseValue's JSON; an error answers "STATUS: message".
      if (auto* value = std::get_if<DatabaseValue>(&outcome)) answer = value->toJSON();
      else answer = std::get<FunctionError>(outcome).status + ": " + std::get<FunctionError>(outcome).message;
    });
    settle();
    return answer;
  }

  /// Each token's inbox payloads, oldest first.
  std::map<std::string, std::vector<std::string>> inboxes() {
    std::map<std::string, std::vector<std::string>> all;
    // A token gets a map entry only when it has a row, so an empty map means no row for any of the
    // three.
    for (const auto& token : {TokenA, TokenB, TokenC})
      for (const auto& row : inbox->rows(token)) all[token].push_back(row.payload);
    return all;
  }

  std::shared_ptr<MessagingInbox> inbox;
};

std::string topicRequest(const std::string& topic) {
  // liveServer false here and true in usersRequest; either way the row text written is Payload.
  return R"({"title": "T", "body": "B", "topic_name": ")" + topic + R"(", "appUniqueId": "app1", "liveServer": false})";
}

std::string usersRequest(const std::string& idsJSON) {
  return R"({"title": "T", "body": "B", "userIds": )" + idsJSON + R"(, "appUniqueId": "app1", "liveServer": true})";
}

// Keys in sorted order: appUniqueId is copied from the request and title and body sit under
// aps.alert, while topic_name, userIds and liveServer are left out.
const std::string Payload = R"({"appUniqueId":"app1","aps":{"alert":{"body":"B","title":"T"}}})";

TEST_F(PushSend, TopicsHoldTokensUntilTheyUnsubscribe) {
  EXPECT_EQ(subscribeNow(TokenB, "app1_news"), std::nullopt);
  EXPECT_EQ(subscribeNow(TokenA, "app1_news"), std::nullopt);
  // Subscribing the same pair again succeeds, and the token is still listed once.
  EXPECT_EQ(subscribeNow(TokenA, "app1_news"), std::nullopt);  // once only
  EXPECT_EQ(subscribeNow(TokenA, "app1_all"), std::nullopt);
  // TokenA comes before TokenB although B subscribed first.
  EXPECT_EQ(inbox->tokensOfTopic("app1_news"), (std::vector<std::string>{TokenA, TokenB}));
  EXPECT_EQ(subscribeNow(TokenA, "app1_news", false), std::nullopt);
  EXPECT_EQ(inbox->tokensOfTopic("app1_news"), std::vector<std::string>{TokenB});
  EXPECT_EQ(inbox->tokensOfTopic("app1_all"), std::vector<std::string>{TokenA});

  // A token or topic that cannot be one is refused and writes nothing.
  EXPECT_TRUE(subscribeNow("bad token", "app1_news"));
  EXPECT_TRUE(subscribeNow(TokenC, ""));
  // A newline inside the topic is refused like an empty topic.
  EXPECT_TRUE(subscribeNow(TokenC, "app1_\nnews"));
  EXPECT_EQ(inbox->tokensOfTopic("app1_news"), std::vector<std::string>{TokenB});
}

TEST_F(PushSend, ATopicSendWritesOneRowPerSubscribedToken) {
  subscribeNow(TokenA, "app1_news");
  subscribeNow(TokenB, "app1_news");
  subscribeNow(TokenC, "app1_sport");
  // TokenA and TokenB are on app1_news; TokenC, on app1_sport only, gets nothing.
  EXPECT_EQ(call(topicRequest("app1_news")), R"({"delivered":2,"success":true})");
  EXPECT_EQ(inboxes(), (std::map<std::string, std::vector<std::string>>{{TokenA, {Payload}}, {TokenB, {Payload}}}));
  const auto rows = inbox->pending(TokenA);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].delivered);
  // The manual clock starts at 2001-01-01: milliseconds since 1970.
  EXPECT_EQ(rows[0].created, 978307200000);

  // The device takes it: no longer pending, still listed.
  bool marked = false;
  // Takes a list of row ids and reports nullopt once they are marked.
  inbox->markDelivered({rows[0].id}, [&](std::optional<std::string> error) { marked = !error; });
  settle();
  EXPECT_TRUE(marked);
  EXPECT_TRUE(inbox->pending(TokenA).empty());
  // Marking keeps the row: rows() still lists it, now delivered, while pending() leaves it out.
  ASSERT_EQ(inbox->rows(TokenA).size(), 1u);
  EXPECT_TRUE(inbox->rows(TokenA)[0].delivered);
}

TEST_F(PushSend, AUsersSendReachesEachTrueTokenOnce) {
  // u1 maps TokenA to true and TokenC to false, u2 maps TokenA and TokenB to true, and u3 is a
  // string, so only TokenA and TokenB should be reached.
  ASSERT_EQ(setNow("/fcmTokens", R"({"u1": {")" + TokenA + R"(": true, ")" + TokenC + R"(": false},
                                      "u2": {")" +
                                     TokenA + R"(": true, ")" + TokenB + R"(": true},
                                      "u3": "not tokens"})"),
            "ok");
  // u1 and u2 share TokenA, u1 is named twice, u3 holds no tokens, u4 none.
  EXPECT_EQ(call(usersRequest(R"(["u1", "u2", "u1", "u3", "u4"])")), R"({"delivered":2,"success":true})");
  EXPECT_EQ(inboxes(), (std::map<std::string, std::vector<std::string>>{{TokenA, {Payload}}, {TokenB, {Payload}}}));
}

TEST_F(PushSend, NobodyAddressedIsStillSuccess) {
  EXPECT_EQ(call(topicRequest("app1_nobody")), R"({"delivered":0,"success":true})");
  EXPECT_EQ(call(usersRequest("[]")), R"({"delivered":0,"success":true})");
  // An unknown user id is not an error; it simply adds no tokens.
  EXPECT_EQ(call(usersRequest(R"(["nobody"])")), R"({"delivered":0,"success":true})");
  EXPECT_TRUE(inboxes().empty());
}

TEST_F(PushSend, ARequestOfAnotherFormIsRefusedWithItsReason) {
  subscribeNow(TokenA, "app1_news");
  const std::string rest = R"("appUniqueId": "app1", "liveServer": false})";
  // Each malformed request is answered as a success value with success false and the reason, not
  // as a FunctionError.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("just text")", "The send request must be an object."},
      {R"({"body": "B", "topic_name": "app1_news", )" + rest, R"("title" and "body" must be texts.)"},
      {R"({"title": 1, "body": "B", "topic_name": "app1_news", )" + rest, R"("title" and "body" must be texts.)"},
      {R"({"title": "T", "body": "B", )" + rest,
       R"(The send request needs exactly one of "topic_name" and "userIds".)"},
      {R"({"title": "T", "body": "B", "topic_name": "app1_news", "userIds": ["u1"], )" + rest,
       R"(The send request needs exactly one of "topic_name" and "userIds".)"},
      {R"({"title": "T", "body": "B", "topic_name": 5, )" + rest, R"("topic_name" must be a text.)"},
      {R"({"title": "T", "body": "B", "userIds": "u1", )" + rest, R"("userIds" must be a list of texts.)"},
      {R"({"title": "T", "body": "B", "userIds": ["u1", 2], )" + rest, R"("userIds" must be a list of texts.)"},
      {R"({"title": "T", "body": "B", "userIds": {"a": "u1"}, )" + rest, R"("userIds" must be a list of texts.)"},
      {R"({"title": "T", "body": "B", "topic_name": "app1_news", "liveServer": false})",
       R"("appUniqueId" must be a text.)"},
      {R"({"title": "T", "body": "B", "topic_name": "app1_news", "appUniqueId": "app1", "liveServer": "true"})",
       R"("liveServer" must be a boolean.)"},
  };
  for (const auto& [request, error] : cases) {
    SCOPED_TRACE(request);
    // The expected text is built through DatabaseValue so its key order and escaping match the
    // built-in's own output.
    EXPECT_EQ(call(request), DatabaseValue::object(
                                 {{"success", DatabaseValue::boolean(false)}, {"error", DatabaseValue::string(error)}})
                                 .toJSON());
  }
  // No refused request wrote a row, although TokenA is subscribed to app1_news.
  EXPECT_TRUE(inboxes().empty());
}

TEST_F(PushSend, UserIdsAreKeysNeverPaths) {
  // Tokens a path through a hostile id would reach.
  ASSERT_EQ(setNow("/fcmTokens/a/b", R"({")" + TokenA + R"(": true})"), "ok");
  ASSERT_EQ(setNow("/fcmTokens/victim", R"({")" + TokenB + R"(": true})"), "ok");
  // Slash, dot segments, an empty id and the characters #, [ and $ must each be refused by name.
  for (const std::string id : {"a/b", "../victim", "", ".", "a#b", "a[0]", "$x"}) {
    SCOPED_TRACE(id);
    const std::string answer = call(usersRequest("[" + DatabaseValue::string(id).toJSON() + "]"));
    EXPECT_NE(answer.find(R"("success":false)"), std::string::npos) << answer;
    EXPECT_NE(answer.find("is not a user id"), std::string::npos) << answer;
  }
  EXPECT_TRUE(inboxes().empty());
}

TEST_F(PushSend, ASendWritesAllItsRowsOrNone) {
  subscribeNow(TokenA, "app1_news");
  subscribeNow(TokenB, "app1_news");
  // The second row of the send fails in the store.
  sqlite3* db = nullptr;
  // A second raw SQLite connection to the store file installs a trigger that aborts the insert of
  // TokenB's row.
  ASSERT_EQ(sqlite3_open(store().file().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER fail_b BEFORE INSERT ON messaging_inbox WHEN NEW.token = 'tokenB-0123456789' "
                         "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string answer = call(topicRequest("app1_news"));
  // rfind at position 0 checks that the answer begins with the INTERNAL text.
  EXPECT_EQ(answer.rfind("INTERNAL: the message could not be stored", 0), 0u) << answer;
  // TokenA's row, written before TokenB's insert failed, is gone too: the send's rows are one
  // transaction.
  EXPECT_TRUE(inboxes().empty());

  sqlite3_exec(db, "DROP TRIGGER fail_b", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // With the trigger dropped, the same send succeeds, so the failed one left nothing in the way.
  EXPECT_EQ(call(topicRequest("app1_news")), R"({"delivered":2,"success":true})");
}

TEST_F(PushSend, AWatchHearsOfRowsAnotherConnectionAppends) {
  // Without file-change wakes the commit below could not reach the watch, so the test stops here.
  ASSERT_TRUE(store().wakesOnFileChanges());
  // A row already waiting is told soon after the watch starts.
  ASSERT_EQ(call(usersRequest("[]")), R"({"delivered":0,"success":true})");
  {
    // The row is written before any watch exists, by a connection of its own.
    DatabaseStore other(store().file());
    other.begin();
    MessagingInbox::append(other, TokenA, Payload, 1);
    other.commit();
  }
  int told = 0;
  int toldOther = 0;
  const auto handle = inbox->watch(TokenA, [&] { ++told; });
  // TokenB's watch handle is discarded; it is never unwatched.
  inbox->watch(TokenB, [&] { ++toldOther; });
  settle();
  // The waiting row is told once after the watch starts.
  EXPECT_EQ(told, 1);

  // Another process's send: its commit alone must wake the watch.
  {
    DatabaseStore other(store().file());
    other.begin();
    MessagingInbox::append(other, TokenA, Payload, 2);
    other.commit();
  }
  // Polls for up to 30 seconds, because the wake comes from the file change on another connection;
  // the loop ends as soon as the second tell arrives.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (told < 2 && std::chrono::steady_clock::now() < deadline) {
    RunLoop::main().runUntilIdle();
    std::this_thread::yield();
  }
  EXPECT_EQ(told, 2);
  // Being told marks nothing: both rows are still pending.
  EXPECT_EQ(inbox->pending(TokenA).size(), 2u);
  // Rows for TokenA never wake TokenB's watch.
  EXPECT_EQ(toldOther, 0);

  // Nothing new: a look tells nobody; after unwatch nothing reaches it.
  inbox->checkNow();
  EXPECT_EQ(told, 2);
  // After unwatch, a new row followed by a look and a settle leaves the count at two.
  inbox->unwatch(handle);
  {
    DatabaseStore other(store().file());
    other.begin();
    MessagingInbox::append(other, TokenA, Payload, 3);
    other.commit();
  }
  inbox->checkNow();
  settle();
  EXPECT_EQ(told, 2);
}

}  // namespace

}  // namespace PushSendTests
