#include "Platform/Firebase/Messaging/HostedMessaging.h"

#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"

namespace {

Ref<NSError> notAvailableError() {
  auto info = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey),
                                        NSString::stringWithUTF8String("not available on this platform")}});
  return NSError::errorWithDomain(FIRMessaging::ErrorDomain, FIRMessaging::NotAvailableErrorCode, info);
}

void sayTopicsAreNotAvailable(const std::string& topic, const char* unchanged) {
  std::cerr << "FIRMessaging: topics are not available on the hosted backend: \"" << topic << "\" is not " << unchanged
            << "\n";
}

}  // namespace

void HostedMessaging::registrationToken(const std::string&, TokenDone done) {
  DispatchQueue::main().async([done = std::move(done)] { done(nullptr, notAvailableError()); });
}

void HostedMessaging::subscribe(const std::string&, const std::string& topic) {
  sayTopicsAreNotAvailable(topic, "subscribed");
}

void HostedMessaging::unsubscribe(const std::string&, const std::string& topic) {
  sayTopicsAreNotAvailable(topic, "unsubscribed");
}
