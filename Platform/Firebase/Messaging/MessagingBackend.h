#pragma once
// What FIRMessaging asks of the backend of the process's default app: the
// project's messaging service (EmbeddedMessaging, its topic table in the
// project's database, MessagingInbox) or the hosted backend
// (HostedMessaging), which has no registration tokens or topics for this
// platform.
//
// FIRMessaging keeps the device's state: the APNs token, the registration
// token and the topics in the data folder, the changes asked for before
// this launch's token exists. A backend answers the token asked for and
// puts the device's token on a topic of the project, or takes it off.
// Every call is made on the main thread, and every answer arrives later on
// the main loop, never inside the call.
#include <functional>
#include <string>

#include "Platform/Runtime/Ref.h"

class NSError;
class NSString;

class MessagingBackend {
 public:
  /// The registration token, or none and the error that stands for it.
  using TokenDone = std::function<void(Ref<NSString> token, Ref<NSError> error)>;
  /// A topic change's answer: none when it was made, else the error
  /// (FIRMessaging::ErrorDomain) whose description says what became of the
  /// topic, which the client tells on standard error.
  using ChangeDone = std::function<void(Ref<NSError> error)>;

  virtual ~MessagingBackend() = default;

  /// Answers the device's registration token: `token` as the device has it
  /// (empty before this launch's APNs token is handed over), or an error.
  virtual void registrationToken(const std::string& token, TokenDone done) = 0;
  /// Whether the backend has topics for the device. Only then does the
  /// device keep its topics (the topics file, the changes waiting for the
  /// token) and hand them to subscribe and unsubscribe once it has a token;
  /// without, a topic call changes nothing on the device either.
  virtual bool hasTopics() const = 0;
  /// Puts the device's token on a topic of the project, or takes it off;
  /// `done` runs once, later. A backend without topics answers that
  /// nothing changed.
  virtual void subscribe(const std::string& token, const std::string& topic, ChangeDone done) = 0;
  virtual void unsubscribe(const std::string& token, const std::string& topic, ChangeDone done) = 0;
  /// Waits for the engine's own threads; answers whether there was
  /// anything. Part of the host's settle.
  virtual bool waitUntilIdle() = 0;
};
