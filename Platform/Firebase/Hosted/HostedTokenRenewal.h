#pragma once
// The one renewal of a refused ID token that the hosted engines share (the
// database, storage and functions): a request carrying the signed-in
// user's ID token that the server refuses for the token itself (expired or
// revoked before its time) is sent once more with a renewed token; a
// second refusal is the request's answer.
//
// The engines keep their own requests and answers; this only asks for the
// token, hands it to the engine's sending, and offers the sending one
// renewal. Everything runs on the main loop.
#include <functional>
#include <optional>
#include <string>

class HostedTokenRenewal {
 public:
  /// The token (none with an empty error while nobody is signed in), or
  /// none with the reason it cannot be had.
  using TokenReply = std::function<void(std::optional<std::string> token, std::string error)>;
  /// Asks for the signed-in user's ID token; with `forceRefresh`, a new one
  /// from the secure token service.
  using TokenSource = std::function<void(bool forceRefresh, TokenReply reply)>;
  /// Sends once more with a renewed token.
  using Renew = std::function<void()>;
  /// Sends the request with `token` (none: nobody is signed in). When the
  /// server refuses the token itself and `renew` is set, the sending calls
  /// it instead of answering; `renew` is empty when no token was sent or
  /// the token is already the renewed one.
  using Send = std::function<void(const std::optional<std::string>& token, Renew renew)>;
  /// The token cannot be had: nothing is sent.
  using NoToken = std::function<void(const std::string& error)>;

  /// Asks `idToken` for the token, then sends with it.
  static void send(TokenSource idToken, Send send, NoToken noToken);

 private:
  static void attempt(TokenSource idToken, Send send, NoToken noToken, bool renewed);
};
