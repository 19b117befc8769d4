/*
 * Turns a callable function's data into a send request, resolves it to device tokens and appends
 * one inbox row per token, all inside one write transaction of the project's store, then replies
 * once the write has finished. send() checks the request before anything else, so a malformed call
 * never opens a write. The transaction body runs deliver(), which reads the addressees
 * (resolveTokens) and writes the rows (MessagingInbox::appendToEach) with the text from
 * payloadJSON. The number of rows goes from the transaction body to the completion through a
 * shared counter, which is read only after the write reports its result.
 */
#include "Platform/Firebase/Messaging/PushSendBuiltin.h"

#include <memory>
#include <set>
#include <utility>

#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Messaging/MessagingInbox.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"

namespace PushSendBuiltin {
namespace {

// A user's tokens are the keys under "fcmTokens/<uid>"; only those whose value is the boolean true
// count.
constexpr const char* TokensRoot = "fcmTokens";
// Seconds between 1970-01-01 and 2001-01-01.
constexpr double PushSendEpochOffset = 978307200;

// A child that is there but is not a text counts as missing, so a numeric "title" is refused with
// the same message as an absent one.
const DatabaseValue* pushTextChild(const DatabaseValue& data, const char* key) {
  const DatabaseValue* child = data.child(key);
  return child && child->kind() == DatabaseValue::Kind::String ? child : nullptr;
}

/// A list as the call's data carries it: an object keyed "0", "1", ...
/// (none when empty); none when it is anything else.
std::optional<std::vector<DatabaseValue>> pushListOf(const DatabaseValue& value) {
  std::vector<DatabaseValue> items;
  // A null value is an empty list, so the user form with no ids is read and addresses nobody.
  if (value.isNull()) return items;
  if (!value.isObject()) return std::nullopt;
  for (const auto& [key, item] : value.children()) {
    // Each key must equal the count of items taken so far, so the keys must run "0", "1", ... with
    // no gap: {"0": "a", "2": "b"} fails at "2", where the count is 1.
    if (key != std::to_string(items.size())) return std::nullopt;
    items.push_back(item);
  }
  return items;
}

// A malformed request is answered as a normal reply, not as a function error.
DatabaseValue failure(const std::string& why) {
  return DatabaseValue::object({{"success", DatabaseValue::boolean(false)}, {"error", DatabaseValue::string(why)}});
}

}  // namespace

std::optional<Request> readRequest(const DatabaseValue& data, std::string* error) {
  auto refuse = [&](std::string why) -> std::optional<Request> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!data.isObject()) return refuse("The send request must be an object.");
  Request request;
  const DatabaseValue* title = pushTextChild(data, "title");
  const DatabaseValue* body = pushTextChild(data, "body");
  if (!title || !body) return refuse("\"title\" and \"body\" must be texts.");
  request.title = title->stringValue();
  request.body = body->stringValue();

  const DatabaseValue* topic = data.child("topic_name");
  const DatabaseValue* users = data.child("userIds");
  // The forms exclude each other: both keys present, or neither, is refused.
  if ((topic != nullptr) == (users != nullptr))
    return refuse("The send request needs exactly one of \"topic_name\" and \"userIds\".");
  if (topic) {
    if (topic->kind() != DatabaseValue::Kind::String) return refuse("\"topic_name\" must be a text.");
    if (!MessagingInbox::isValidTopic(topic->stringValue()))
      return refuse("\"topic_name\" is not a topic name: it must have 1 to " +
                    std::to_string(MessagingInbox::MaxTopicBytes) + " bytes and no control character.");
    request.topicName = topic->stringValue();
  } else {
    auto items = pushListOf(*users);
    if (!items) return refuse("\"userIds\" must be a list of texts.");
    for (size_t i = 0; i < items->size(); ++i) {
      const DatabaseValue& id = (*items)[i];
      if (id.kind() != DatabaseValue::Kind::String) return refuse("\"userIds\" must be a list of texts.");
      // A user id names a location: it must be one key, never a path.
      if (auto why = DatabasePath::keyError(id.stringValue()))
        return refuse("\"userIds\" item " + std::to_string(i) + " is not a user id: " + *why);
      request.userIds.push_back(id.stringValue());
    }
  }

  const DatabaseValue* app = pushTextChild(data, "appUniqueId");
  // An empty "appUniqueId" is refused like a missing one, since it goes into every payload.
  if (!app || app->stringValue().empty()) return refuse("\"appUniqueId\" must be a text.");
  request.appUniqueId = app->stringValue();
  const DatabaseValue* live = data.child("liveServer");
  if (!live || live->kind() != DatabaseValue::Kind::Bool) return refuse("\"liveServer\" must be a boolean.");
  request.liveServer = live->boolValue();
  return request;
}

// No badge and no custom keys beyond "appUniqueId": title "Hi", body "Yo" and app "a1" give
// {"aps": {"alert": {"title": "Hi", "body": "Yo"}}, "appUniqueId": "a1"} as JSON text.
std::string payloadJSON(const Request& request) {
  const DatabaseValue alert = DatabaseValue::object(
      {{"title", DatabaseValue::string(request.title)}, {"body", DatabaseValue::string(request.body)}});
  return DatabaseValue::object({{"aps", DatabaseValue::object({{"alert", alert}})},
                                {"appUniqueId", DatabaseValue::string(request.appUniqueId)}})
      .toJSON();
}

std::vector<std::string> resolveTokens(DatabaseStore& store, const Request& request) {
  std::vector<std::string> tokens;
  std::set<std::string> seen;
  auto add = [&](const std::string& token) {
    // Invalid tokens are dropped here because appendToEach throws on one, which would fail the
    // whole send; duplicates keep their first place, so a token under two users gets one row.
    if (MessagingInbox::isValidToken(token) && seen.insert(token).second) tokens.push_back(token);
  };
  if (request.topicName) {
    for (const auto& token : MessagingInbox::tokensOfTopic(store, *request.topicName)) add(token);
    return tokens;
  }
  for (const auto& uid : request.userIds) {
    // resolveTokens may be given a request that readRequest never saw, so the key check is
    // repeated before the id makes a path.
    if (DatabasePath::keyError(uid)) continue;  // read checks it already; never a path
    const DatabaseValue stored = store.read(DatabasePath(std::vector<std::string>{TokensRoot, uid}));
    // A user with no token list, or a value that is not an object, adds nothing.
    if (!stored.isObject()) continue;
    for (const auto& [token, value] : stored.children())
      if (value.kind() == DatabaseValue::Kind::Bool && value.boolValue()) add(token);
  }
  return tokens;
}

// Reading and appending in one transaction means the rows are written against the addressees as
// they stood in that same write.
size_t deliver(DatabaseStore& store, const Request& request, int64_t created) {
  const auto tokens = resolveTokens(store, request);
  MessagingInbox::appendToEach(store, tokens, payloadJSON(request), created);
  return tokens.size();
}

void send(const FunctionCall& call, const FunctionReply& reply) {
  std::string why;
  auto request = readRequest(call.data, &why);
  if (!request) {
    reply(failure(why));
    return;
  }
  // Checked after the request, so a malformed call answers its refusal even when no database can
  // be opened.
  if (!call.database) {
    reply(FunctionError{"UNAVAILABLE", "the project's database cannot be opened"});
    return;
  }
  // The time is taken once, before the write, so a rerun of the transaction body writes the same
  // `created`; a clock reading of 0 gives 978307200000 ms.
  const auto created = static_cast<int64_t>((RunLoop::main().clock()->dateNow() + PushSendEpochOffset) * 1000.0);
  auto delivered = std::make_shared<size_t>(0);
  call.database->writeInTransaction(
      {},
      [reply, delivered](const DatabaseResult& written) {
        // A set result carries the failure; the row count is then not reported.
        if (written) {
          reply(FunctionError{"INTERNAL", "the message could not be stored: " + written->message});
          return;
        }
        reply(DatabaseValue::object({{"success", DatabaseValue::boolean(true)},
                                     {"delivered", DatabaseValue::number(static_cast<double>(*delivered))}}));
      },
      [request = std::move(*request), created, delivered](DatabaseStore& store) {
        // Run again alone when the group it was committed with failed.
        *delivered = 0;
        *delivered = deliver(store, request, created);
      });
}

// The find check makes a second call a no-op, and a built-in already registered under this name
// keeps its handler.
void registerBuiltin() {
  if (FunctionBuiltins::find(Name)) return;
  FunctionBuiltins::registerBuiltin(Name, send);
}

}  // namespace PushSendBuiltin
