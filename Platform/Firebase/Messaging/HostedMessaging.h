#pragma once
// The messaging service of a default app on the hosted backend, which makes
// no registration tokens for this platform and so has no topics for the
// device: the token is answered with the error "not available on this
// platform" (FIRMessaging::NotAvailableErrorCode), and a topic call changes
// nothing and answers so, with the same code. Sending a push goes through the
// callable functions, as on the embedded backend.
#include <string>

#include "Platform/Firebase/Messaging/MessagingBackend.h"

class HostedMessaging : public MessagingBackend {
 public:
  void registrationToken(const std::string& token, TokenDone done) override;
  bool hasTopics() const override { return false; }
  void subscribe(const std::string& token, const std::string& topic, ChangeDone done) override;
  void unsubscribe(const std::string& token, const std::string& topic, ChangeDone done) override;
  /// Nothing runs on a thread of its own.
  bool waitUntilIdle() override { return false; }
};
