#pragma once
// The embedded backend's send of push messages: the built-in callable
// function "vxAppPush_requestSendPushNotification".
//
// Its data is the send request: {"title": text, "body": text, then exactly
// one of "topic_name": text (a full topic name) or "userIds": list of
// texts, "appUniqueId": text, "liveServer": boolean}. A request of another
// form answers {"success": false, "error": why}.
//
// The addressees are resolved inside one write transaction of the
// project's store: a topic through the topic table (MessagingInbox), user
// ids through the keys under "fcmTokens/<uid>" whose value is true. Each
// user id is checked as a database key before it makes a path, so an id is
// never path syntax. Each distinct token gets one inbox row, in that same
// transaction, with the payload {"aps": {"alert": {"title", "body"}},
// "appUniqueId": app}. The answer is {"success": true, "delivered":
// <rows>} once the rows are durable; nobody addressed is success too,
// with 0. A store that cannot be used answers an INTERNAL or UNAVAILABLE
// error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Firebase/Values/DatabaseValue.h"

class DatabaseStore;

namespace PushSendBuiltin {

inline constexpr const char* Name = "vxAppPush_requestSendPushNotification";

struct Request {
  std::string title;
  std::string body;
  /// The topic form: the full topic name.
  std::optional<std::string> topicName;
  /// The user form (when there is no topic), in the order given.
  std::vector<std::string> userIds;
  std::string appUniqueId;
  bool liveServer = false;
};

/// The request in a call's data; none, with the reason in `error`, when
/// the data is not a send request.
std::optional<Request> readRequest(const DatabaseValue& data, std::string* error);
/// The notification's user info as the device reads it, as JSON text.
std::string payloadJSON(const Request& request);
/// The distinct tokens the request addresses, in the order found: inside
/// a transaction of the store.
std::vector<std::string> resolveTokens(DatabaseStore& store, const Request& request);
/// Resolves the addressees and appends one inbox row per token, inside a
/// transaction of the store; answers the rows written. `created` is in
/// milliseconds since 1970.
size_t deliver(DatabaseStore& store, const Request& request, int64_t created);

/// The built-in: reads the request, delivers it in one write of the
/// project's store and replies (on the main loop).
void send(const FunctionCall& call, const FunctionReply& reply);
/// Registers it with the function runner's built-ins; idempotent.
void registerBuiltin();

}  // namespace PushSendBuiltin
