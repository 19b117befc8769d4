/*
 * Keeps the device's messaging state on disk and in the shared instance, and passes topic changes
 * to a backend made once per default app. setAPNSToken makes or reads the registration token,
 * replays kept topics and pending removals to the project, starts the inbox receiver and tells the
 * delegate later on the main queue. Topic calls update the sorted topics file first. They then
 * either remember the change until a token exists or pass it to the backend, whose failures are
 * only printed.
 */
#include "Platform/Firebase/Messaging/FIRMessaging.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <utility>

#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Messaging/MessagingBackend.h"
#include "Platform/Firebase/Messaging/MessagingInboxReceiver.h"
#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace fs = std::filesystem;

namespace {

fs::path messagingFolder() { return fs::path(NSFileManager::defaultManager()->dataRoot()) / "Messaging"; }

// A missing or unreadable file yields an empty string, since the stream then reads nothing.
std::string readWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

/// Writes the file in one step; false when it cannot.
bool keepFile(const fs::path& path, const std::string& bytes) {
  std::error_code ignored;
  // Errors making the folder are ignored; they show up as the writer failing to open.
  fs::create_directories(path.parent_path(), ignored);
  AtomicFileWriter writer(path.string());
  // The file gets mode 0600, and each step runs only if the one before succeeded, so commit is
  // reached only after a full write.
  return writer.open(0600) && writer.write(bytes) && writer.commit();
}

/// A new registration token: 32 random bytes in URL-safe base 64, without
/// padding (43 characters).
std::string makeRegistrationToken() {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::random_device source;
  std::string token;
  // Each character is random_device output modulo 64, used as an index into the 64-character
  // alphabet.
  for (int i = 0; i < 43; ++i) token.push_back(alphabet[source() % 64]);
  return token;
}

// Accepts only non-empty text of letters, digits, '-' and '_'. A kept token with a trailing
// newline or a stray byte is therefore rejected and replaced.
bool isTokenText(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

std::set<std::string> readTopics() {
  std::set<std::string> topics;
  std::istringstream lines(readWholeFile(FIRMessaging::topicsFilePath()));
  // Empty lines are skipped, and the set drops duplicates and sorts, matching what keepTopics
  // writes.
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
  // A newline would split one topic into two lines of the topics file, so it is refused along with
  // the empty name.
  if (topic.empty() || topic.find('\n') != std::string::npos)
    throw NSException(NSException::InvalidArgument, std::string(selector) + " needs a topic name");
}

/// A topic change the backend could not make is told on standard error,
/// where the user looks for it; the device keeps its topics either way.
void tellTopicFailure(const Ref<NSError>& error) {
  if (error) std::cerr << "FIRMessaging: " << error->localizedDescription() << "\n";
}

}  // namespace

Ref<FIRMessaging> FIRMessaging::messaging() {
  // Made once, on the first call; every caller gets the same instance.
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
  shared->backends_.clear();
  MessagingInboxReceiver::shared().stop();
}

void FIRMessaging::resetBackendsForTesting() { messaging()->backends_.clear(); }

bool FIRMessaging::waitForEngines() {
  bool any = false;
  // The call comes before `|| any`, so every backend is waited on even after one has reported
  // work.
  for (const auto& [app, backend] : messaging()->backends_) any = backend->waitUntilIdle() || any;
  return any;
}

MessagingBackend& FIRMessaging::defaultAppBackend() {
  const Ref<FIRApp> app = FIRApp::defaultApp();
  // operator[] makes an empty slot for a new app, a null default app included. It is filled once,
  // and later calls for the same app reuse it.
  auto& backend = backends_[app];
  if (!backend) backend = BackendEngines::forApp(app.get()).messaging(app);
  return *backend;
}

std::string FIRMessaging::keptOrNewToken() {
  const std::string path = tokenFilePath();
  std::error_code missing;
  // An error from exists counts as the file not being there, so a new token is made.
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
  // Only the first APNs token of a launch makes the token and replays the topics; later ones only
  // restart the receiver and tell the delegate again.
  if (token_.empty()) {
    token_ = keptOrNewToken();
    applyTopicsToProject();
  }
  MessagingInboxReceiver::shared().start(token_);
  // The token is copied now and the delegate told after the call returns; through the weak
  // reference nothing is told if the instance is gone.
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
  // An empty token_ is passed on as it is, and the backend picks the answer; the embedded one
  // answers the no-APNs-token error.
  defaultAppBackend().registrationToken(token_, std::move(completion));
}

void FIRMessaging::subscribeToTopic(const std::string& topic) {
  checkTopicName(topic, "subscribeToTopic:");
  changeTopic(topic, true);
}

void FIRMessaging::unsubscribeFromTopic(const std::string& topic) {
  checkTopicName(topic, "unsubscribeFromTopic:");
  changeTopic(topic, false);
}

void FIRMessaging::changeTopic(const std::string& topic, bool subscribe) {
  MessagingBackend& backend = defaultAppBackend();
  if (backend.hasTopics()) {
    auto topics = readTopics();
    // The file is rewritten only when the set changed. insert(...).second is false for a topic
    // already there, and erase returns 0 for a topic that is missing.
    if (subscribe ? topics.insert(topic).second : topics.erase(topic) > 0) keepTopics(topics);
    if (token_.empty()) {
      // Kept in the topics file (subscribe) or here (unsubscribe) until the
      // token is made.
      if (subscribe) removedBeforeToken_.erase(topic);
      else removedBeforeToken_.insert(topic);
      return;
    }
  }
  // Reached with a token on a backend with topics, or on one without topics, where the file was
  // not touched and the answer is only printed.
  if (subscribe) backend.subscribe(token_, topic, tellTopicFailure);
  else backend.unsubscribe(token_, topic, tellTopicFailure);
}

void FIRMessaging::applyTopicsToProject() {
  if (token_.empty()) return;
  MessagingBackend& backend = defaultAppBackend();
  if (!backend.hasTopics()) return;  // the kept topics wait for a backend that has them
  // The removals are taken out before sending, so a second call does not send them again. Removals
  // go first, then every kept topic is subscribed again; a topic unsubscribed before the token is
  // not in the file, so it is not re-added.
  const auto removed = std::exchange(removedBeforeToken_, {});
  for (const auto& topic : removed) backend.unsubscribe(token_, topic, tellTopicFailure);
  for (const auto& topic : readTopics()) backend.subscribe(token_, topic, tellTopicFailure);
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
