#include "Platform/Firebase/Messaging/FIRMessaging.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <utility>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Messaging/MessagingInbox.h"
#include "Platform/Firebase/Messaging/MessagingInboxReceiver.h"
#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace fs = std::filesystem;

namespace {

fs::path messagingFolder() { return fs::path(NSFileManager::defaultManager()->dataRoot()) / "Messaging"; }

std::string readWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

/// Writes the file in one step; false when it cannot.
bool keepFile(const fs::path& path, const std::string& bytes) {
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  AtomicFileWriter writer(path.string());
  return writer.open(0600) && writer.write(bytes) && writer.commit();
}

/// A new registration token: 32 random bytes in URL-safe base 64, without
/// padding (43 characters).
std::string makeRegistrationToken() {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::random_device source;
  std::string token;
  for (int i = 0; i < 43; ++i) token.push_back(alphabet[source() % 64]);
  return token;
}

bool isTokenText(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

Ref<NSError> noAPNSTokenError() {
  auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey),
       NSString::stringWithUTF8String(
           "No APNs token has been handed over; the app must register for remote notifications first.")}});
  return NSError::errorWithDomain(FIRMessaging::ErrorDomain, FIRMessaging::NoAPNSTokenErrorCode, info);
}

Ref<NSError> notAvailableError() {
  auto info = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey),
                                        NSString::stringWithUTF8String("not available on this platform")}});
  return NSError::errorWithDomain(FIRMessaging::ErrorDomain, FIRMessaging::NotAvailableErrorCode, info);
}

/// Whether the process's default app is on the hosted backend, which has no
/// registration tokens or topics for this platform.
bool messagingIsHosted() {
  const Ref<FIRApp> app = FIRApp::defaultApp();
  return app && app->hostedConfig();
}

std::set<std::string> readTopics() {
  std::set<std::string> topics;
  std::istringstream lines(readWholeFile(FIRMessaging::topicsFilePath()));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) topics.insert(line);
  return topics;
}

void keepTopics(const std::set<std::string>& topics) {
  std::string text;
  for (const auto& topic : topics) text += topic + "\n";
  if (!keepFile(FIRMessaging::topicsFilePath(), text))
    std::cerr << "FIRMessaging: cannot write to " << FIRMessaging::topicsFilePath() << "\n";
}

void checkTopicName(const std::string& topic, const char* selector) {
  if (topic.empty() || topic.find('\n') != std::string::npos)
    throw NSException(NSException::InvalidArgument, std::string(selector) + " needs a topic name");
}

}  // namespace

Ref<FIRMessaging> FIRMessaging::messaging() {
  static const Ref<FIRMessaging> shared = std::make_shared<FIRMessaging>();
  return shared;
}

std::string FIRMessaging::tokenFilePath() { return (messagingFolder() / "registration-token").string(); }

std::string FIRMessaging::topicsFilePath() { return (messagingFolder() / "topics").string(); }

void FIRMessaging::resetForTesting() {
  auto shared = messaging();
  shared->delegate_.reset();
  shared->apnsToken_ = nullptr;
  shared->token_.clear();
  shared->removedBeforeToken_.clear();
  MessagingInboxReceiver::shared().stop();
}

std::string FIRMessaging::keptOrNewToken() {
  const std::string path = tokenFilePath();
  std::error_code missing;
  if (fs::exists(path, missing)) {
    std::string kept = readWholeFile(path);
    if (isTokenText(kept)) return kept;
    std::cerr << "FIRMessaging: the kept token in " << path << " is unreadable; a new one is made\n";
  }
  std::string token = makeRegistrationToken();
  if (!keepFile(path, token)) std::cerr << "FIRMessaging: cannot write to " << path << "\n";
  return token;
}

void FIRMessaging::setAPNSToken(const Ref<NSData>& token) {
  if (!token) return;
  apnsToken_ = token;
  if (token_.empty()) {
    token_ = keptOrNewToken();
    applyTopicsToProject();
  }
  MessagingInboxReceiver::shared().start(token_);
  DispatchQueue::main().async([weakSelf = WeakRef<FIRMessaging>(selfRef()), token = token_] {
    auto me = weakSelf.lock();
    if (!me) return;
    auto delegate = me->delegate();
    if (delegate && delegate->respondsToSelector(DidReceiveRegistrationTokenSelector))
      objc::send<void>(delegate, DidReceiveRegistrationTokenSelector, id(me),
                       id(NSString::stringWithUTF8String(token)));
  });
}

void FIRMessaging::tokenWithCompletion(TokenCompletion completion) {
  if (!completion) return;
  if (messagingIsHosted()) {
    DispatchQueue::main().async([completion = std::move(completion)] { completion(nullptr, notAvailableError()); });
    return;
  }
  DispatchQueue::main().async([completion = std::move(completion), token = token_] {
    if (token.empty()) completion(nullptr, noAPNSTokenError());
    else completion(NSString::stringWithUTF8String(token), nullptr);
  });
}

void FIRMessaging::subscribeToTopic(const std::string& topic) {
  checkTopicName(topic, "subscribeToTopic:");
  if (messagingIsHosted()) {
    std::cerr << "FIRMessaging: topics are not available on the hosted backend: \"" << topic
              << "\" is not subscribed\n";
    return;
  }
  auto topics = readTopics();
  if (topics.insert(topic).second) keepTopics(topics);
  changeProjectTopic(topic, true);
}

void FIRMessaging::unsubscribeFromTopic(const std::string& topic) {
  checkTopicName(topic, "unsubscribeFromTopic:");
  if (messagingIsHosted()) {
    std::cerr << "FIRMessaging: topics are not available on the hosted backend: \"" << topic
              << "\" is not unsubscribed\n";
    return;
  }
  auto topics = readTopics();
  if (topics.erase(topic) > 0) keepTopics(topics);
  changeProjectTopic(topic, false);
}

void FIRMessaging::changeProjectTopic(const std::string& topic, bool subscribe) {
  if (token_.empty()) {
    // Kept in the topics file (subscribe) or here (unsubscribe) until the
    // token is made.
    if (subscribe) removedBeforeToken_.erase(topic);
    else removedBeforeToken_.insert(topic);
    return;
  }
  auto app = FIRApp::defaultApp();
  if (!app) {
    std::cerr << "FIRMessaging: no default app: the topic \"" << topic << "\" is kept on the device only\n";
    return;
  }
  std::string error;
  auto database = app->database(&error);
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
  if (subscribe) inbox->subscribe(token_, topic, done);
  else inbox->unsubscribe(token_, topic, done);
}

void FIRMessaging::applyTopicsToProject() {
  if (token_.empty()) return;
  const auto removed = std::exchange(removedBeforeToken_, {});
  for (const auto& topic : removed) changeProjectTopic(topic, false);
  for (const auto& topic : readTopics()) changeProjectTopic(topic, true);
}

std::set<std::string> FIRMessaging::subscribedTopics() const { return readTopics(); }

void FIRMessaging::declareRuntimeFace(objc::ClassDeclaration<FIRMessaging>& d) {
  d.classMethod("messaging", &FIRMessaging::messaging);
  d.property("delegate", &FIRMessaging::delegate, &FIRMessaging::setDelegate);
  d.property("APNSToken", &FIRMessaging::APNSToken, &FIRMessaging::setAPNSToken);
  d.method("tokenWithCompletion:", &FIRMessaging::tokenWithCompletion);
  d.method("subscribeToTopic:", &FIRMessaging::subscribeToTopic);
  d.method("unsubscribeFromTopic:", &FIRMessaging::unsubscribeFromTopic);
}
