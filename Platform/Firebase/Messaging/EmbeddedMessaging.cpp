#include "Platform/Firebase/Messaging/EmbeddedMessaging.h"

#include <iostream>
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

}  // namespace

EmbeddedMessaging::EmbeddedMessaging(Ref<FIRApp> app) : app_(std::move(app)) {}

void EmbeddedMessaging::registrationToken(const std::string& token, TokenDone done) {
  DispatchQueue::main().async([done = std::move(done), token] {
    if (token.empty()) done(nullptr, noAPNSTokenError());
    else done(NSString::stringWithUTF8String(token), nullptr);
  });
}

void EmbeddedMessaging::subscribe(const std::string& token, const std::string& topic) {
  changeTopic(token, topic, true);
}

void EmbeddedMessaging::unsubscribe(const std::string& token, const std::string& topic) {
  changeTopic(token, topic, false);
}

void EmbeddedMessaging::changeTopic(const std::string& token, const std::string& topic, bool subscribe) {
  if (!app_) {
    std::cerr << "FIRMessaging: no default app: the topic \"" << topic << "\" is kept on the device only\n";
    return;
  }
  std::string error;
  auto database = app_->embeddedDatabase(&error);
  auto inbox = database ? MessagingInbox::of(database, &error) : nullptr;
  if (!inbox) {
    std::cerr << "FIRMessaging: the topic \"" << topic << "\" is kept on the device only: " << error << "\n";
    return;
  }
  auto done = [topic, subscribe](const std::optional<std::string>& failed) {
    if (failed)
      std::cerr << "FIRMessaging: " << (subscribe ? "subscribing to" : "unsubscribing from") << " \"" << topic
                << "\" failed: " << *failed << "\n";
  };
  if (subscribe) inbox->subscribe(token, topic, done);
  else inbox->unsubscribe(token, topic, done);
}
