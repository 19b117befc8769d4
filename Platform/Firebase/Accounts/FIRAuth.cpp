/*
 * Keeps one client per app through AppClients, each running its calls on an engine from
 * BackendEngines. Every call first passes unavailableError, then goes to the engine, whose answers
 * come back through weak-pointer lambdas, so a forgotten client ignores them. Each sign-in or
 * sign-out after the client is made goes through setCurrentUser: it ends the replaced token, bumps
 * signInGeneration_, drops the ID token, tells the engine, rewrites the sign-in file and posts to
 * the listeners. restoreSignIn reads that file back when the client is made. ID tokens are cached
 * against the monotonic clock, and at most one refresh runs at a time, with callers queued in
 * idTokenWaiters_.
 */
#include "Platform/Firebase/Accounts/FIRAuth.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "Platform/Firebase/Accounts/EmbeddedAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/AppClients.h"
#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

/// The main loop's monotonic time (the manual clock in tests).
double authClockNow() { return RunLoop::main().clock()->now(); }

}  // namespace

void FIRAuth::resetClientsForTesting() { AppClients<FIRAuth>::made().clear(); }

bool FIRAuth::waitForAccounts() {
  bool hadWork = false;
  // There is no early exit, so every client's engine is waited on even after one reports work.
  for (const auto& [app, client] : AppClients<FIRAuth>::made())
    if (client->engine_->waitUntilIdle()) hadWork = true;
  return hadWork;
}

Ref<FIRAuth> FIRAuth::authWithApp(const Ref<FIRApp>& app) {
  return AppClients<FIRAuth>::of(app, "authWithApp:", [&](FIRAuth& client) {
    // app_ and engine_ are set before restoreSignIn, which reads both. accounts_ is filled only
    // for the embedded engine and stays null otherwise.
    client.app_ = app;
    client.engine_ = BackendEngines::forApp(app.get()).auth(app);
    if (auto* embedded = dynamic_cast<EmbeddedAuth*>(client.engine_.get())) client.accounts_ = embedded->accounts();
    client.restoreSignIn();
  });
}

void FIRAuth::setPasswordHashLimitsForTesting(unsigned long long opsLimit, size_t memLimit) {
  AuthAccounts::setHashLimitsForTesting(opsLimit, memLimit);
}

Ref<NSError> FIRAuth::errorFor(AuthAccounts::Failure failure, const std::string& message) {
  using F = AuthAccounts::Failure;
  std::pair<ErrorCode, std::string> error;
  // message is used only for Internal. For example, Internal with "no file" gives InternalError
  // 17999 "The accounts cannot be used: no file", and None gives null without making an error.
  switch (failure) {
    case F::None: return nullptr;
    case F::EmailAlreadyInUse: error = {EmailAlreadyInUse, "An account already uses this e-mail address."}; break;
    case F::InvalidEmail: error = {InvalidEmail, "The e-mail address is not valid."}; break;
    case F::WrongPassword: error = {WrongPassword, "The password is wrong."}; break;
    case F::TooManyAttempts:
      error = {TooManyRequests, "Too many failed sign-ins of this address: try again in a few minutes."};
      break;
    case F::UserNotFound: error = {UserNotFound, "No account has this e-mail address."}; break;
    case F::WeakPassword: error = {WeakPassword, "The password must have at least 6 characters."}; break;
    case F::InvalidCode: error = {InvalidActionCode, "The code is unknown, used or expired."}; break;
    case F::Internal: error = {InternalError, "The accounts cannot be used: " + message}; break;
  }
  return makeError(error.first, error.second);
}

Ref<NSError> FIRAuth::makeError(ErrorCode code, const std::string& text) {
  // The text goes under the localized description key, which refreshIdToken reads back through
  // localizedDescription.
  auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey), NSString::stringWithUTF8String(text)}});
  return NSError::errorWithDomain(ErrorDomain, code, info);
}

Ref<NSError> FIRAuth::unavailableError() const {
  // Reachability is checked first, so an offline device answers NetworkError (17020) even when the
  // engine is unusable as well.
  if (!NetworkReachability::isReachable()) return makeError(NetworkError, "The network cannot be reached.");
  return engine_->unavailableError();
}

void FIRAuth::finishSignIn(const AuthBackend::Answer& answer, const Ref<NSError>& error,
                           const AuthResultCompletion& completion) {
  // On failure nothing changes. On success, setCurrentUser runs before the ID token is kept,
  // because setCurrentUser clears idToken_; the other order would lose a hosted sign-in's token.
  if (error) {
    if (completion) completion(nullptr, error);
    return;
  }
  auto user = FIRUser::make(answer.uid, answer.email);
  setCurrentUser(user, answer.refreshToken);
  if (!answer.idToken.empty()) keepIdToken(answer.idToken, answer.idTokenLifetime);
  if (completion) completion(user, nullptr);
}

void FIRAuth::keepIdToken(const std::string& token, double lifetime) {
  idToken_ = token;
  // The expiry is on the monotonic clock. For example, lifetime 3600 at now 100 gives expiry 3700,
  // and idToken serves the cached token until now reaches 3400 (the 300-second margin).
  idTokenExpiry_ = authClockNow() + lifetime;
}

void FIRAuth::createUserWithEmail(const std::string& email, const std::string& password,
                                  AuthResultCompletion completion) {
  if (auto error = unavailableError()) {
    // Posted, so even a refused call completes later on the main loop, never inside the call.
    RunLoop::main().post([completion = std::move(completion), error] {
      if (completion) completion(nullptr, error);
    });
    return;
  }
  // If the client is gone by the time the engine answers, the completion is never called.
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  engine_->createAccount(
      email, password,
      [weak, completion = std::move(completion)](const AuthBackend::Answer& answer, const Ref<NSError>& error) {
        if (auto self = weak.lock()) self->finishSignIn(answer, error, completion);
      });
}

void FIRAuth::signInWithEmail(const std::string& email, const std::string& password, AuthResultCompletion completion) {
  if (auto error = unavailableError()) {
    RunLoop::main().post([completion = std::move(completion), error] {
      if (completion) completion(nullptr, error);
    });
    return;
  }
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  engine_->signIn(
      email, password,
      [weak, completion = std::move(completion)](const AuthBackend::Answer& answer, const Ref<NSError>& error) {
        if (auto self = weak.lock()) self->finishSignIn(answer, error, completion);
      });
}

void FIRAuth::sendPasswordResetWithEmail(const std::string& email, SendCompletion completion) {
  if (auto error = unavailableError()) {
    RunLoop::main().post([completion = std::move(completion), error] {
      if (completion) completion(error);
    });
    return;
  }
  // self is not captured, so the completion runs even after the client is gone; the Answer is
  // ignored.
  engine_->sendPasswordReset(
      email, [completion = std::move(completion)](const AuthBackend::Answer&, const Ref<NSError>& error) {
        if (completion) completion(error);
      });
}

void FIRAuth::confirmPasswordResetWithCode(const std::string& code, const std::string& newPassword,
                                           SendCompletion completion) {
  if (auto error = unavailableError()) {
    RunLoop::main().post([completion = std::move(completion), error] {
      if (completion) completion(error);
    });
    return;
  }
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  engine_->confirmPasswordReset(
      code, newPassword,
      [weak, completion = std::move(completion)](const AuthBackend::Answer& answer, const Ref<NSError>& failed) {
        // The account's sign-ins ended: this device's too, when it was signed in as it.
        auto self = weak.lock();
        // The device is signed out only when it was signed in as the reset account. The uid is
        // matched when the answer has one, otherwise the e-mail is matched ignoring case; an
        // answer with neither leaves the sign-in as it is.
        if (self && !failed && self->currentUser_ &&
            (answer.uid.empty()
                 ? !answer.email.empty() && NSString::stringWithUTF8String(answer.email)
                                                    ->caseInsensitiveCompare(self->currentUser_->email()) == 0
                 : self->currentUser_->uid() == answer.uid))
          self->setCurrentUser(nullptr, {});
        // Called on every answer, success or failure, and even when the client is gone.
        if (completion) completion(failed);
      });
}

bool FIRAuth::signOut(Ref<NSError>* /*error*/) {
  // The error argument is never set. A device already signed out returns at once and tells no
  // listeners.
  if (!currentUser_) return true;
  engine_->endSignIn(refreshToken_);
  setCurrentUser(nullptr, {});
  return true;
}

void FIRAuth::setCurrentUser(Ref<FIRUser> user, std::string refreshToken) {
  // A sign-in replacing another ends the one before.
  if (!refreshToken_.empty() && refreshToken_ != refreshToken) engine_->endSignIn(refreshToken_);
  currentUser_ = std::move(user);
  refreshToken_ = std::move(refreshToken);
  // The bump makes any refresh already in flight re-ask instead of taking a token for the old
  // sign-in. Clearing idToken_ forces the next idToken call to refresh.
  ++signInGeneration_;
  idToken_.clear();
  idTokenExpiry_ = 0;
  engine_->signedInAs(currentUser_ ? std::optional<std::string>(currentUser_->uid()) : std::nullopt);
  keepSignIn();
  tellListeners();
}

// Directory and remove errors go into ec and are ignored. A failed write is only logged, so the
// sign-in in memory stands while the file may hold an older one.
void FIRAuth::keepSignIn() {
  const std::string file = signInFile();
  std::error_code ec;
  if (!currentUser_) {
    std::filesystem::remove(file, ec);
  } else {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    std::vector<DatabaseValue::Child> kept = {{"uid", DatabaseValue::string(currentUser_->uid())},
                                              {"refreshToken", DatabaseValue::string(refreshToken_)}};
    // The e-mail is written only for engines that cannot look the sign-in up, matching what
    // restoreSignIn passes back.
    if (engine_->keepsEmail()) kept.emplace_back("email", DatabaseValue::string(currentUser_->email()));
    const std::string text = DatabaseValue::object(std::move(kept)).toJSON();
    AtomicFileWriter writer(file);
    // A file already there passes its mode on: it is made 0600 again.
    ::chmod(file.c_str(), 0600);
    if (!writer.open(0600) || !writer.write(text) || !writer.commit())
      std::fprintf(stderr, "FIRAuth \"%s\": the sign-in cannot be kept in %s\n", app_->name().c_str(), file.c_str());
  }
}

std::string FIRAuth::signInFile() const {
  // The path depends only on the project ID, so clients whose apps share one project ID share this
  // file.
  return NSFileManager::defaultManager()->dataRoot() + "/Library/Application Support/Backend/" +
         app_->options()->projectID() + "/signin.json";
}

void FIRAuth::restoreSignIn() {
  const std::string file = signInFile();
  auto data = NSFileManager::defaultManager()->contentsAtPath(file);
  // While the engine is unusable, the file is kept and nobody is signed in. A file that is not a
  // sign-in is also kept, with a log line.
  if (!data || engine_->unavailableError()) return;
  auto stored = DatabaseValue::fromJSON(data->bytes());
  const DatabaseValue* uid = stored ? stored->child("uid") : nullptr;
  const DatabaseValue* token = stored ? stored->child("refreshToken") : nullptr;
  if (!uid || !token || uid->kind() != DatabaseValue::Kind::String || token->kind() != DatabaseValue::Kind::String) {
    std::fprintf(stderr, "FIRAuth \"%s\": %s is not a sign-in: nobody is signed in\n", app_->name().c_str(),
                 file.c_str());
    return;
  }
  const DatabaseValue* storedEmail = stored->child("email");
  auto email = engine_->emailOfKeptSignIn(uid->stringValue(), token->stringValue(),
                                          storedEmail && storedEmail->kind() == DatabaseValue::Kind::String
                                              ? std::optional<std::string>(storedEmail->stringValue())
                                              : std::nullopt);
  // Only a sign-in the engine no longer recognises removes the file.
  if (!email) {
    // The sign-in ended elsewhere (a password reset, another device's data).
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return;
  }
  // State is set directly: no listener posts, no file rewrite and no generation bump. Listeners
  // added later learn the user from their first call.
  currentUser_ = FIRUser::make(uid->stringValue(), *email);
  refreshToken_ = token->stringValue();
  engine_->signedInAs(currentUser_->uid());
}

void FIRAuth::idToken(bool forceRefresh, IdTokenCompletion completion) {
  if (!currentUser_) {
    // Signed out: nullopt with an empty error.
    RunLoop::main().post([completion = std::move(completion)] { completion(std::nullopt, {}); });
    return;
  }
  if (!forceRefresh && !idToken_.empty() && authClockNow() < idTokenExpiry_ - IdTokenRenewalMargin) {
    RunLoop::main().post([completion = std::move(completion), token = idToken_] { completion(token, {}); });
    return;
  }
  // Every caller queues; only the first starts a refresh, and the rest get the same answer.
  idTokenWaiters_.push_back(std::move(completion));
  if (!refreshingIdToken_) refreshIdToken();
}

void FIRAuth::refreshIdToken() {
  refreshingIdToken_ = true;
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  engine_->refreshIdToken(refreshToken_, [weak, generation = signInGeneration_](const AuthBackend::Answer& answer,
                                                                                const Ref<NSError>& failed) {
    auto self = weak.lock();
    if (!self) return;
    // The waiters are moved out and the vector cleared before any are called, so a waiter that
    // asks again queues for a new refresh instead of being lost.
    self->refreshingIdToken_ = false;
    auto waiters = std::move(self->idTokenWaiters_);
    self->idTokenWaiters_.clear();
    if (generation != self->signInGeneration_) {
      // The sign-in changed meanwhile: ask again for the one now.
      for (auto& waiter : waiters) self->idToken(false, std::move(waiter));
      return;
    }
    std::optional<std::string> token;
    std::string error;
    if (failed) {
      error = failed->localizedDescription();
      // A permanent refusal signs out through setCurrentUser, which bumps the generation; waiters
      // still get the error text.
      if (answer.signInEnded) {
        std::fprintf(stderr, "FIRAuth \"%s\": the service ended the sign-in: nobody is signed in\n",
                     self->app_->name().c_str());
        self->setCurrentUser(nullptr, {});
      }
    } else {
      self->keepIdToken(answer.idToken, answer.idTokenLifetime);
      token = answer.idToken;
      // A rotated refresh token is saved to the file without setCurrentUser, so listeners are not
      // told and the new ID token stays.
      if (!answer.refreshToken.empty() && answer.refreshToken != self->refreshToken_) {
        self->refreshToken_ = answer.refreshToken;
        self->keepSignIn();
      }
    }
    for (auto& waiter : waiters) waiter(token, error);
  });
}

Ref<NSObject> FIRAuth::addAuthStateDidChangeListener(AuthStateListener listener) {
  auto handle = std::make_shared<NSObject>();
  // Listeners are keyed by the handle's address. The map holds the handle, so that address cannot
  // be reused while it is registered.
  listeners_[handle.get()] = {handle, std::move(listener)};
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  // The first call tells the state of the registration; the changes after
  // it follow in order.
  RunLoop::main().post([weak, key = handle.get(), user = currentUser_] {
    auto self = weak.lock();
    if (!self) return;
    auto found = self->listeners_.find(key);
    if (found == self->listeners_.end()) return;
    auto call = found->second.second;  // the listener may remove itself
    call(self, user);
  });
  return handle;
}

// Posts already queued for this handle find no entry and do nothing; an unknown handle erases
// nothing.
void FIRAuth::removeAuthStateDidChangeListener(const Ref<NSObject>& handle) { listeners_.erase(handle.get()); }

// Posts one call per listener per change, each with the user at the time of the change, so
// listeners see the changes in order.
void FIRAuth::tellListeners() {
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  for (const auto& [key, entry] : listeners_) {
    RunLoop::main().post([weak, key = key, handle = entry.first, user = currentUser_] {
      auto self = weak.lock();
      if (!self) return;
      auto found = self->listeners_.find(key);
      // Checking the handle as well as the key skips a post meant for a removed listener when a
      // new one has taken the same address.
      if (found == self->listeners_.end() || found->second.first != handle) return;
      auto call = found->second.second;
      call(self, user);
    });
  }
}

// The embedded engine passes this on only while its accounts can be used.
void FIRAuth::setUserBackendModelUniqueId(const std::string& modelUniqueId) { engine_->setUserModel(modelUniqueId); }

// Binds the runtime selectors to the members above. The signOut: selector ignores its error
// argument.
void FIRAuth::declareRuntimeFace(objc::ClassDeclaration<FIRAuth>& d) {
  d.classMethod("authWithApp:", &FIRAuth::authWithApp);
  d.method(
      "createUserWithEmail:password:completion:",
      +[](FIRAuth* auth, std::string email, std::string password, AuthResultCompletion completion) {
        auth->createUserWithEmail(email, password, std::move(completion));
      });
  d.method(
      "signInWithEmail:password:completion:",
      +[](FIRAuth* auth, std::string email, std::string password, AuthResultCompletion completion) {
        auth->signInWithEmail(email, password, std::move(completion));
      });
  d.method(
      "sendPasswordResetWithEmail:completion:", +[](FIRAuth* auth, std::string email, SendCompletion completion) {
        auth->sendPasswordResetWithEmail(email, std::move(completion));
      });
  d.method(
      "signOut:", +[](FIRAuth* auth, id) -> bool { return auth->signOut(); });
  d.method(
      "currentUser", +[](FIRAuth* auth) -> Ref<FIRUser> { return auth->currentUser(); });
  d.method(
      "addAuthStateDidChangeListener:", +[](FIRAuth* auth, AuthStateListener listener) {
        return auth->addAuthStateDidChangeListener(std::move(listener));
      });
  d.method(
      "removeAuthStateDidChangeListener:",
      +[](FIRAuth* auth, Ref<NSObject> handle) { auth->removeAuthStateDidChangeListener(handle); });
  d.method(
      "app", +[](FIRAuth* auth) -> Ref<FIRApp> { return auth->app(); });
}
