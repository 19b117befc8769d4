#pragma once
// The messaging service of the backend client: the device's registration
// token and its topics. The token is made on the first APNs device token
// the app hands over (`setAPNSToken:`) and kept in the data folder,
// "Messaging/registration-token", so the device keeps one token across
// launches; each launch answers it only once the app has handed its APNs
// token over again (the app registers for remote notifications first).
// Before that `tokenWithCompletion:` answers an error and no token.
//
// Whenever an APNs token is handed over and a token is there, the delegate
// is told `messaging:didReceiveRegistrationToken:` through the main queue
// (later, never inside the call). Completions come on the main queue too.
// A token that cannot be kept is told on standard error and still used for
// this launch.
//
// Topics the device subscribes to are kept with the token, in
// "Messaging/topics" (one name a line, sorted), and the device's token is
// put on (or taken off) each topic in the project of the process's default
// app (FIRApp::defaultApp()), where sends find it. A change asked for
// before this launch has a token is made in the project once the token is
// there; then every kept topic is put there again, so a project that missed
// one catches up. Without a default app the topic is kept on the device
// only, and a line on standard error says so.
//
// The project is reached through the backend of the default app at the
// time of each call (MessagingBackend.h), made once per app:
// EmbeddedMessaging, the project's topic table, or, when the default app is
// on the hosted backend (FIRApp::hostedConfig), HostedMessaging.
// `tokenWithCompletion:` then answers the error "not available on this
// platform" and the topic calls change nothing but say so on standard
// error: the hosted service has no registration tokens for this platform.
// The topics the device keeps wait for a backend that has topics. Sending
// goes through the callable functions as on the embedded backend.
//
// Runtime: "FIRMessaging" (class messaging; delegate, setDelegate:,
// APNSToken, setAPNSToken:, tokenWithCompletion:, subscribeToTopic:,
// unsubscribeFromTopic:).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Platform/Firebase/Messaging/MessagingBackend.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRApp;
class NSData;
class NSError;
class NSString;

class FIRMessaging : public NSObject {
  VX_OBJECT(FIRMessaging, NSObject)
 public:
  static constexpr const char* ErrorDomain = "FIRMessagingErrorDomain";
  /// The code of the error answered while no APNs token has been handed over.
  static constexpr NSInteger NoAPNSTokenErrorCode = 505;
  /// The code of the error answered on the hosted backend, which makes no
  /// registration token for this platform.
  static constexpr NSInteger NotAvailableErrorCode = 0;
  static constexpr const char* DidReceiveRegistrationTokenSelector = "messaging:didReceiveRegistrationToken:";

  using TokenCompletion = std::function<void(Ref<NSString>, Ref<NSError>)>;

  FIRMessaging() = default;
  /// The process's shared instance.
  static Ref<FIRMessaging> messaging();

  /// Weak: whoever sets it keeps it.
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  Ref<NSData> APNSToken() const { return apnsToken_; }
  /// None is ignored. Makes the registration token on the first APNs token
  /// of the device (or reads the kept one) and tells the delegate.
  void setAPNSToken(const Ref<NSData>& token);
  /// The token, or an error while no APNs token has been handed over.
  void tokenWithCompletion(TokenCompletion completion);
  /// The token as it is now; empty before the APNs token is handed over.
  const std::string& currentToken() const { return token_; }

  /// Adds or removes a topic of the device, and the device's token on it in
  /// the default app's project (see above); an empty name is refused with a
  /// platform exception.
  void subscribeToTopic(const std::string& topic);
  void unsubscribeFromTopic(const std::string& topic);
  /// The device's topics, sorted.
  std::set<std::string> subscribedTopics() const;

  /// The files the token and the topics are kept in.
  static std::string tokenFilePath();
  static std::string topicsFilePath();
  /// Forgets what this launch was told (APNs token, delegate), as a new
  /// launch would; the kept files stay.
  static void resetForTesting();
  /// Forgets the backends made for the apps (before the apps are
  /// forgotten).
  static void resetBackendsForTesting();
  /// Asks every backend made for an app to finish what it was asked;
  /// answers whether any had work. Part of the host's settle.
  static bool waitForEngines();

  static void declareRuntimeFace(objc::ClassDeclaration<FIRMessaging>& d);

 private:
  /// The kept token, made and kept when there is none.
  std::string keptOrNewToken();
  /// The backend of the process's default app now (of no app: the embedded
  /// one, which keeps topics on the device), made on first ask.
  MessagingBackend& defaultAppBackend();
  /// Adds or removes a topic of the device and puts the token on it, or
  /// takes it off, in the default app's project; before the token exists,
  /// remembers to. A backend without topics only says so.
  void changeTopic(const std::string& topic, bool subscribe);
  /// Once the token is there: the kept topics and the removals asked for
  /// before it, made in the project.
  void applyTopicsToProject();

  WeakRef<NSObject> delegate_;
  Ref<NSData> apnsToken_;
  std::string token_;  // empty until an APNs token is handed over
  std::set<std::string> removedBeforeToken_;
  /// One per app (none: no default app). The app is held, so that a later
  /// app is never taken for it.
  std::map<Ref<FIRApp>, std::unique_ptr<MessagingBackend>> backends_;
};
