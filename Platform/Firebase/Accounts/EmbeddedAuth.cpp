/*
 * Adapts the engine calls to the project's AuthAccounts. Each account call is stamped with the
 * main loop's date, and the caller's Done is wrapped so that the accounts' Result becomes an
 * Answer plus a FIRAuth error. The constructor opens the accounts over the app's embedded database
 * and keeps the reason when that fails; unavailableError reports that reason. The four account
 * calls dereference accounts_ without a check, so they may only be made once unavailableError has
 * answered none.
 */
#include "Platform/Firebase/Accounts/EmbeddedAuth.h"

#include <cstdio>
#include <utility>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

// The date handed to every accounts call, read from the main loop's clock, the same clock FIRAuth
// reads.
double embeddedAuthDateNow() { return RunLoop::main().clock()->dateNow(); }

/// The engine's answer for an answer of the accounts.
AuthAccounts::Done fromAccounts(AuthBackend::Done done) {
  // errorFor answers null for Failure::None, so a success arrives with no error. The ID token
  // fields stay empty, so finishSignIn keeps no ID token for this engine.
  return [done = std::move(done)](const AuthAccounts::Result& result) {
    AuthBackend::Answer answer;
    answer.uid = result.uid;
    answer.email = result.email;
    answer.refreshToken = result.refreshToken;
    done(std::move(answer), FIRAuth::errorFor(result.failure, result.message));
  };
}

}  // namespace

EmbeddedAuth::EmbeddedAuth(const Ref<FIRApp>& app) : app_(app) {
  // When there is no database, accounts_ stays null and the reason is kept without being printed;
  // only a failed open is logged.
  if (auto database = app->embeddedDatabase(&unavailableReason_)) {
    accounts_ = AuthAccounts::open(database, &unavailableReason_);
    if (!accounts_)
      std::fprintf(stderr, "FIRAuth \"%s\": the accounts cannot be used: %s\n", app->name().c_str(),
                   unavailableReason_.c_str());
  }
}

Ref<NSError> EmbeddedAuth::unavailableError() const {
  // The Internal failure makes errorFor prefix the kept reason with "The accounts cannot be used:
  // ", under InternalError (17999).
  if (!accounts_) return FIRAuth::errorFor(AuthAccounts::Failure::Internal, unavailableReason_);
  return nullptr;
}

void EmbeddedAuth::createAccount(const std::string& email, const std::string& password, Done done) {
  accounts_->createAccount(email, password, embeddedAuthDateNow(), fromAccounts(std::move(done)));
}

void EmbeddedAuth::signIn(const std::string& email, const std::string& password, Done done) {
  accounts_->signIn(email, password, embeddedAuthDateNow(), fromAccounts(std::move(done)));
}

void EmbeddedAuth::sendPasswordReset(const std::string& email, Done done) {
  accounts_->sendPasswordReset(email, embeddedAuthDateNow(), fromAccounts(std::move(done)));
}

void EmbeddedAuth::confirmPasswordReset(const std::string& code, const std::string& newPassword, Done done) {
  accounts_->confirmPasswordReset(code, newPassword, embeddedAuthDateNow(), fromAccounts(std::move(done)));
}

void EmbeddedAuth::refreshIdToken(const std::string& /*refreshToken*/, Done done) {
  // Posted, so the error comes later on the main loop as the contract requires. signInEnded stays
  // false, so FIRAuth keeps the user signed in.
  RunLoop::main().post([done = std::move(done)] {
    done(Answer{}, FIRAuth::makeError(FIRAuth::InternalError,
                                      "The embedded backend hands out no ID tokens: the app is not hosted."));
  });
}

void EmbeddedAuth::endSignIn(const std::string& refreshToken) {
  // With no usable accounts or an empty token, this call does nothing.
  if (accounts_ && !refreshToken.empty()) accounts_->endSignIn(refreshToken);
}

std::optional<std::string> EmbeddedAuth::emailOfKeptSignIn(const std::string& uid, const std::string& refreshToken,
                                                           const std::optional<std::string>& /*storedEmail*/) {
  // The stored e-mail is ignored because keepsEmail is false; the accounts look up the sign-in
  // themselves, and nullopt makes FIRAuth drop the file.
  if (!accounts_) return std::nullopt;
  return accounts_->emailOfSignIn(uid, refreshToken);
}

void EmbeddedAuth::signedInAs(const std::optional<std::string>& uid) {
  // With no database, the change is not passed on; a signed-out device sets no auth.
  if (auto database = app_->database()) {
    if (uid) database->setAuth(DatabaseAuth{*uid});
    else database->setAuth(std::nullopt);
  }
}

void EmbeddedAuth::setUserModel(const std::string& modelUniqueId) {
  if (accounts_) accounts_->setUserModel(modelUniqueId);
}

// Answers false when the accounts cannot be used.
bool EmbeddedAuth::waitUntilIdle() { return accounts_ && accounts_->waitUntilIdle(); }
