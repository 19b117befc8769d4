/*
 * Answers every MessagingBackend call on the hosted backend with a NotAvailable error posted to
 * the main queue. The token passed in is ignored. Topic calls change nothing, and their message
 * names the topic and what did not happen to it.
 */
#include "Platform/Firebase/Messaging/HostedMessaging.h"

#include <memory>
#include <utility>
#include <vector>

#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"

namespace {

Ref<NSError> notAvailableError(const std::string& text) {
  auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey), NSString::stringWithUTF8String(text)}});
  return NSError::errorWithDomain(FIRMessaging::ErrorDomain, FIRMessaging::NotAvailableErrorCode, info);
}

// `unchanged` ends the sentence. Topic "news" with "subscribed" gives: topics are not available on
// the hosted backend: "news" is not subscribed.
void answerTopicsAreNotAvailable(const std::string& topic, const char* unchanged, MessagingBackend::ChangeDone done) {
  DispatchQueue::main().async([done = std::move(done), text = "topics are not available on the hosted backend: \"" +
                                                              topic + "\" is not " + unchanged] {
    if (done) done(notAvailableError(text));
  });
}

}  // namespace

void HostedMessaging::registrationToken(const std::string&, TokenDone done) {
  // Unlike the topic answers, done is called without a check, so the caller passes a set one;
  // FIRMessaging returns early on an empty completion.
  DispatchQueue::main().async(
      [done = std::move(done)] { done(nullptr, notAvailableError("not available on this platform")); });
}

void HostedMessaging::subscribe(const std::string&, const std::string& topic, ChangeDone done) {
  answerTopicsAreNotAvailable(topic, "subscribed", std::move(done));
}

void HostedMessaging::unsubscribe(const std::string&, const std::string& topic, ChangeDone done) {
  answerTopicsAreNotAvailable(topic, "unsubscribed", std::move(done));
}
