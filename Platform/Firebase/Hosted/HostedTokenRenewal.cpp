/*
 * Asks the token source for a token, then hands it to the sending with a one-shot renewal. The
 * renewed attempt asks with forceRefresh set and carries an empty Renew, so a token is renewed at
 * most once.
 */
#include "Platform/Firebase/Hosted/HostedTokenRenewal.h"

#include <utility>

void HostedTokenRenewal::send(TokenSource idToken, Send send, NoToken noToken) {
  attempt(std::move(idToken), std::move(send), std::move(noToken), false);
}

void HostedTokenRenewal::attempt(TokenSource idToken, Send send, NoToken noToken, bool renewed) {
  TokenSource& source = idToken;
  source(renewed, [idToken, send = std::move(send), noToken = std::move(noToken), renewed](
                      std::optional<std::string> token, const std::string& error) mutable {
    // No token with an empty error means nobody is signed in, and the request is still sent
    // without a token.
    if (!token && !error.empty()) {
      if (noToken) noToken(error);
      return;
    }
    Renew renew;
    // Only a token that was sent can be refused, and it is renewed once.
    if (token && !renewed) renew = [idToken, send, noToken] { attempt(idToken, send, noToken, true); };
    send(token, std::move(renew));
  });
}
