/*
 * Answers FIRMessaging's backend calls for the embedded backend. The registration token is handed
 * back, or turned into a no-APNs-token error when empty. Each topic change looks up the default
 * app's embedded database and its MessagingInbox anew, then writes the change there. Failures
 * found before the write are answered through the main queue, never inside the call.
 */
#include "Platform/Firebase/Messaging/EmbeddedMessaging.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Messaging/MessagingInbox.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"

namespace {

Ref<NSError> noAPNSTokenError() {
  auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey),
       NSString::stringWithUTF8String(
           "No APNs token has been handed over; the app must register for remote notifications first.")}});
  return NSError::errorWithDomain(FIRMessaging::ErrorDomain, FIRMessaging::NoAPNSTokenErrorCode, info);
}

/// A topic change that could not be made; `text` says what became of it.
Ref<NSError> topicError(const std::string& text) {
  auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey), NSString::stringWithUTF8String(text)}});
  return NSError::errorWithDomain(FIRMessaging::ErrorDomain, FIRMessaging::NotAvailableErrorCode, info);
}

}  // namespace

EmbeddedMessaging::EmbeddedMessaging(Ref<FIRApp> app) : app_(std::move(app)) {}

// An empty token means no APNs token has been handed over this launch, so the answer is the error
// rather than an empty string.
void EmbeddedMessaging::registrationToken(const std::string& token, TokenDone done) {
  DispatchQueue::main().async([done = std::move(done), token] {
    if (token.empty()) done(nullptr, noAPNSTokenError());
    else done(NSString::stringWithUTF8String(token), nullptr);
  });
}

void EmbeddedMessaging::subscribe(const std::string& token, const std::string& topic, ChangeDone done) {
  changeTopic(token, topic, true, std::move(done));
}

void EmbeddedMessaging::unsubscribe(const std::string& token, const std::string& topic, ChangeDone done) {
  changeTopic(token, topic, false, std::move(done));
}

void EmbeddedMessaging::changeTopic(const std::string& token, const std::string& topic, bool subscribe,
                                    ChangeDone done) {
  // fail moves `done` out of the caller's variable, so it runs at most once and nothing may use
  // `done` after fail.
  auto fail = [&done](std::string text) {
    DispatchQueue::main().async([done = std::move(done), text = std::move(text)] {
      if (done) done(topicError(text));
    });
  };
  if (!app_) return fail("no default app: the topic \"" + topic + "\" is kept on the device only");
  std::string error;
  auto database = app_->embeddedDatabase(&error);
  // When the database is missing, the inbox lookup is skipped and `error` keeps the database's
  // reason for the message below.
  auto inbox = database ? MessagingInbox::of(database, &error) : nullptr;
  if (!inbox) return fail("the topic \"" + topic + "\" is kept on the device only: " + error);
  // Turns the inbox's optional failure text into the ChangeDone answer: none on success, else a
  // NotAvailable error such as: subscribing to "news" failed: not a topic name.
  auto written = [topic, subscribe, done = std::move(done)](const std::optional<std::string>& failed) {
    if (!done) return;
    if (!failed) return done(nullptr);
    done(topicError(std::string(subscribe ? "subscribing to" : "unsubscribing from") + " \"" + topic +
                    "\" failed: " + *failed));
  };
  if (subscribe) inbox->subscribe(token, topic, std::move(written));
  else inbox->unsubscribe(token, topic, std::move(written));
}
