#pragma once
// The messaging service of the default app's project on the embedded
// backend: the device's token is put on a topic, or taken off, in the
// project's topic table (MessagingInbox, in the project's database file),
// where sends find it. Each change opens the project's database and its
// topic table as it is made, so a project that could not be used at one
// call is tried again at the next; a change that cannot be made, and one
// made without a default app, keeps the topic on the device only and
// answers so (FIRMessaging::NotAvailableErrorCode, the reason as the
// description).
//
// The registration token is the one the device made: an error
// (FIRMessaging::NoAPNSTokenErrorCode) while this launch has none.
#include <string>

#include "Platform/Firebase/Messaging/MessagingBackend.h"
#include "Platform/Runtime/Ref.h"

class FIRApp;

class EmbeddedMessaging : public MessagingBackend {
 public:
  /// The messaging service of the app's project; none: there is no default
  /// app, and topics stay on the device.
  explicit EmbeddedMessaging(Ref<FIRApp> app);

  void registrationToken(const std::string& token, TokenDone done) override;
  bool hasTopics() const override { return true; }
  void subscribe(const std::string& token, const std::string& topic, ChangeDone done) override;
  void unsubscribe(const std::string& token, const std::string& topic, ChangeDone done) override;
  /// Nothing runs on a thread of its own: the topic writes are the
  /// embedded database's, which settles with it.
  bool waitUntilIdle() override { return false; }

 private:
  void changeTopic(const std::string& token, const std::string& topic, bool subscribe, ChangeDone done);

  Ref<FIRApp> app_;
};
