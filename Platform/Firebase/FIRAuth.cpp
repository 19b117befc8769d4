/*
 * Gives each app one account client, made on the first authWithApp, which opens the accounts in
 * the app's database and restores a sign-in kept in a JSON file. Each account call first checks
 * unavailableError, then hands the work to AuthAccounts, whose result finishSignIn turns into a
 * FIRUser or an NSError. setCurrentUser replaces the signed-in user after a sign-in, a sign-out or
 * a reset. It ends the sign-in before, sets the database's auth, writes or deletes the sign-in
 * file and tells listeners. Listener calls and early errors are posted to the main loop. Account
 * callbacks hold only weak references to the client.
 */
#include "Platform/Firebase/FIRAuth.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "Platform/Firebase/Database.h"
#include "Platform/Firebase/DatabaseValue.h"
#include "Platform/Firebase/FIRApp.h"
#include "Platform/Firebase/FIROptions.h"
#include "Platform/Firebase/FIRUser.h"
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

// One client per app, for the life of the process (main thread only).
std::map<const FIRApp*, Ref<FIRAuth>>& authClients() {
  // Keyed by the app's address; each client holds its app in app_, so the key stays valid for as
  // long as the entry exists.
  static std::map<const FIRApp*, Ref<FIRAuth>> made;
  return made;
}

// Account dates come from the main loop's clock, so every account call uses the same time source.
double authDateNow() { return RunLoop::main().clock()->dateNow(); }

}  // namespace

void FIRAuth::resetClientsForTesting() { authClients().clear(); }

bool FIRAuth::waitForAccounts() {
  bool hadWork = false;
  for (const auto& [app, client] : authClients())
    if (client->accounts_ && client->accounts_->waitUntilIdle()) hadWork = true;
  return hadWork;
}

Ref<FIRAuth> FIRAuth::authWithApp(const Ref<FIRApp>& app) {
  if (!app) throw NSException(NSException::InvalidArgument, "authWithApp: needs a configured app");
  // operator[] leaves a null slot for a new app, which the block below fills, so later calls
  // return the same client.
  auto& client = authClients()[app.get()];
  if (!client) {
    client = std::make_shared<FIRAuth>();
    client->app_ = app;
    // A database failure and an accounts failure both leave their text in unavailableReason_ and
    // accounts_ null, which unavailableError then reports.
    if (auto database = app->database(&client->unavailableReason_)) {
      client->accounts_ = AuthAccounts::open(database, &client->unavailableReason_);
      if (!client->accounts_)
        std::fprintf(stderr, "FIRAuth \"%s\": the accounts cannot be used: %s\n", app->name().c_str(),
                     client->unavailableReason_.c_str());
    }
    // restoreSignIn runs even without accounts; it returns early in that case, leaving nobody
    // signed in.
    client->restoreSignIn();
  }
  return client;
}

void FIRAuth::setPasswordHashLimitsForTesting(unsigned long long opsLimit, size_t memLimit) {
  AuthAccounts::setHashLimitsForTesting(opsLimit, memLimit);
}

// None maps to a null error, so callers can pass any result's failure straight to a completion.
Ref<NSError> FIRAuth::errorFor(AuthAccounts::Failure failure, const std::string& message) {
  using F = AuthAccounts::Failure;
  std::pair<ErrorCode, std::string> error;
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
    // Only Internal carries the given message; every other failure has a fixed text.
    case F::Internal: error = {InternalError, "The accounts cannot be used: " + message}; break;
  }
  // The chosen text goes under LocalizedDescriptionKey and the ErrorCode becomes the NSError code
  // in ErrorDomain.
  auto info = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey),
                                        NSString::stringWithUTF8String(error.second)}});
  return NSError::errorWithDomain(ErrorDomain, error.first, info);
}

Ref<NSError> FIRAuth::unavailableError() const {
  // Reachability is checked first, so an unreachable network is reported as NetworkError even when
  // the accounts are also missing.
  if (!NetworkReachability::isReachable()) {
    auto info = std::make_shared<NSDictionary>(
        std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey),
                                          NSString::stringWithUTF8String("The network cannot be reached.")}});
    return NSError::errorWithDomain(ErrorDomain, NetworkError, info);
  }
  if (!accounts_) return errorFor(AuthAccounts::Failure::Internal, unavailableReason_);
  return nullptr;
}

void FIRAuth::finishSignIn(const AuthAccounts::Result& result, const AuthResultCompletion& completion) {
  // On failure the current user is left unchanged.
  if (result.failure != AuthAccounts::Failure::None) {
    if (completion) completion(nullptr, errorFor(result.failure, result.message));
    return;
  }
  auto user = FIRUser::make(result.uid, result.email);
  // The user is set before the completion runs, so currentUser already answers the new user inside
  // the completion.
  setCurrentUser(user, result.refreshToken);
  if (completion) completion(user, nullptr);
}

void FIRAuth::createUserWithEmail(const std::string& email, const std::string& password,
                                  AuthResultCompletion completion) {
  // The error is posted rather than returned, so the completion always runs later on the main
  // loop.
  if (auto error = unavailableError()) {
    RunLoop::main().post([completion = std::move(completion), error] {
      if (completion) completion(nullptr, error);
    });
    return;
  }
  // A weak reference keeps a pending account call from holding the client; if the client is gone,
  // the result is dropped and the completion never runs.
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  accounts_->createAccount(email, password, authDateNow(),
                           [weak, completion = std::move(completion)](AuthAccounts::Result result) {
                             if (auto self = weak.lock()) self->finishSignIn(result, completion);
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
  accounts_->signIn(email, password, authDateNow(),
                    [weak, completion = std::move(completion)](AuthAccounts::Result result) {
                      if (auto self = weak.lock()) self->finishSignIn(result, completion);
                    });
}

void FIRAuth::sendPasswordResetWithEmail(const std::string& email, SendCompletion completion) {
  if (auto error = unavailableError()) {
    RunLoop::main().post([completion = std::move(completion), error] {
      if (completion) completion(error);
    });
    return;
  }
  // A reset request changes nothing on this client, so the callback needs no reference to it.
  accounts_->sendPasswordReset(email, authDateNow(), [completion = std::move(completion)](AuthAccounts::Result result) {
    if (completion) completion(errorFor(result.failure, result.message));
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
  accounts_->confirmPasswordReset(code, newPassword, authDateNow(),
                                  [weak, completion = std::move(completion)](AuthAccounts::Result result) {
                                    // The account's sign-ins ended: this device's too, when it was signed in as it.
                                    auto self = weak.lock();
                                    // Only a successful reset for the same uid signs this device
                                    // out; another account's reset leaves the current user.
                                    if (self && result.failure == AuthAccounts::Failure::None && self->currentUser_ &&
                                        self->currentUser_->uid() == result.uid)
                                      self->setCurrentUser(nullptr, {});
                                    if (completion) completion(errorFor(result.failure, result.message));
                                  });
}

// The error argument is never filled, and every path returns true.
bool FIRAuth::signOut(Ref<NSError>* /*error*/) {
  // With nobody signed in there is nothing to end, and listeners are not told.
  if (!currentUser_) return true;
  // The stored sign-in is ended on the accounts before the state is cleared, so its refresh token
  // stops working.
  if (accounts_ && !refreshToken_.empty()) accounts_->endSignIn(refreshToken_);
  setCurrentUser(nullptr, {});
  return true;
}

void FIRAuth::setCurrentUser(Ref<FIRUser> user, std::string refreshToken) {
  // A sign-in replacing another ends the one before.
  if (accounts_ && !refreshToken_.empty() && refreshToken_ != refreshToken) accounts_->endSignIn(refreshToken_);
  currentUser_ = std::move(user);
  refreshToken_ = std::move(refreshToken);
  // The database's auth follows the user: a uid when signed in, none when signed out.
  if (auto database = app_->database()) {
    if (currentUser_) database->setAuth(DatabaseAuth{currentUser_->uid()});
    else database->setAuth(std::nullopt);
  }
  const std::string file = signInFile();
  std::error_code ec;
  if (!currentUser_) {
    // When nobody is signed in the file is deleted, and a missing file or a failed delete is
    // ignored.
    std::filesystem::remove(file, ec);
  } else {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    const std::string text = DatabaseValue::object({{"uid", DatabaseValue::string(currentUser_->uid())},
                                                    {"refreshToken", DatabaseValue::string(refreshToken_)}})
                                 .toJSON();
    AtomicFileWriter writer(file);
    // A file already there passes its mode on: it is made 0600 again.
    ::chmod(file.c_str(), 0600);
    // A failed write is only logged; the in-memory sign-in stands, but it will not be restored on
    // the next start.
    if (!writer.open(0600) || !writer.write(text) || !writer.commit())
      std::fprintf(stderr, "FIRAuth \"%s\": the sign-in cannot be kept in %s\n", app_->name().c_str(), file.c_str());
  }
  // Listeners are told even when the file could not be written.
  tellListeners();
}

std::string FIRAuth::signInFile() const {
  // The file sits under the project ID, so apps of one project share one kept sign-in.
  return NSFileManager::defaultManager()->dataRoot() + "/Library/Application Support/Backend/" +
         app_->options()->projectID() + "/signin.json";
}

void FIRAuth::restoreSignIn() {
  const std::string file = signInFile();
  auto data = NSFileManager::defaultManager()->contentsAtPath(file);
  // Without a file or without accounts nobody is signed in; the file is then left as it is.
  if (!data || !accounts_) return;
  auto stored = DatabaseValue::fromJSON(data->bytes());
  const DatabaseValue* uid = stored ? stored->child("uid") : nullptr;
  const DatabaseValue* token = stored ? stored->child("refreshToken") : nullptr;
  // A file that is not an object with text uid and refreshToken is logged and kept, and nobody is
  // signed in.
  if (!uid || !token || uid->kind() != DatabaseValue::Kind::String || token->kind() != DatabaseValue::Kind::String) {
    std::fprintf(stderr, "FIRAuth \"%s\": %s is not a sign-in: nobody is signed in\n", app_->name().c_str(),
                 file.c_str());
    return;
  }
  // The accounts check that this token is still a live sign-in of this uid; the email comes from
  // there, not from the file.
  auto email = accounts_->emailOfSignIn(uid->stringValue(), token->stringValue());
  if (!email) {
    // The sign-in ended elsewhere (a password reset, another device's data).
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return;
  }
  // The user is set directly, not through setCurrentUser: no sign-in is ended, the file is not
  // rewritten and listeners are not told.
  currentUser_ = FIRUser::make(uid->stringValue(), *email);
  refreshToken_ = token->stringValue();
  if (auto database = app_->database()) database->setAuth(DatabaseAuth{currentUser_->uid()});
}

Ref<NSObject> FIRAuth::addAuthStateDidChangeListener(AuthStateListener listener) {
  auto handle = std::make_shared<NSObject>();
  // The handle's address is the key, and the entry holds the handle itself so that address cannot
  // be reused while the listener is registered.
  listeners_[handle.get()] = {handle, std::move(listener)};
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  // The first call tells the state of the registration; the changes after
  // it follow in order.
  RunLoop::main().post([weak, key = handle.get(), user = currentUser_] {
    auto self = weak.lock();
    if (!self) return;
    auto found = self->listeners_.find(key);
    if (found == self->listeners_.end()) return;
    // The listener is copied out before the call because it may remove itself, which erases the
    // map entry it lives in.
    auto call = found->second.second;  // the listener may remove itself
    call(self, user);
  });
  return handle;
}

// Once the entry is erased, calls already posted find nothing and are skipped.
void FIRAuth::removeAuthStateDidChangeListener(const Ref<NSObject>& handle) { listeners_.erase(handle.get()); }

void FIRAuth::tellListeners() {
  std::weak_ptr<FIRAuth> weak = std::static_pointer_cast<FIRAuth>(selfRef());
  for (const auto& [key, entry] : listeners_) {
    // Each change posts one call per listener with the user captured now, so quick changes reach
    // each listener one by one in order.
    RunLoop::main().post([weak, key = key, handle = entry.first, user = currentUser_] {
      auto self = weak.lock();
      if (!self) return;
      auto found = self->listeners_.find(key);
      // Comparing the stored handle with the captured one stops a call meant for a removed
      // listener from reaching a new one registered at the same address.
      if (found == self->listeners_.end() || found->second.first != handle) return;
      auto call = found->second.second;
      call(self, user);
    });
  }
}

void FIRAuth::setUserBackendModelUniqueId(const std::string& modelUniqueId) {
  // Without accounts the user model is not set, and nothing reports it.
  if (accounts_) accounts_->setUserModel(modelUniqueId);
}

// confirmPasswordResetWithCode and setUserBackendModelUniqueId get no selector here; signOut:
// ignores its error argument.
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
