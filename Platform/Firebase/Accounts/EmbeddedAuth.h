#pragma once
// The accounts client's engine on the embedded backend: the accounts of the
// app's project (AuthAccounts), in its database file.
#include <memory>
#include <optional>
#include <string>

#include "Platform/Firebase/Accounts/AuthBackend.h"
#include "Platform/Runtime/ObjCClass.h"

class AuthAccounts;
class FIRApp;
class NSError;

/// The embedded accounts of the app's project.
class EmbeddedAuth : public AuthBackend {
 public:
  /// Opens the accounts of the app's database; when they cannot be used,
  /// every call answers the reason (InternalError).
  explicit EmbeddedAuth(const Ref<FIRApp>& app);

  const std::shared_ptr<AuthAccounts>& accounts() const { return accounts_; }

  Ref<NSError> unavailableError() const override;
  void createAccount(const std::string& email, const std::string& password, Done done) override;
  void signIn(const std::string& email, const std::string& password, Done done) override;
  void sendPasswordReset(const std::string& email, Done done) override;
  void confirmPasswordReset(const std::string& code, const std::string& newPassword, Done done) override;
  /// The embedded backend hands out no ID tokens: answers an error.
  void refreshIdToken(const std::string& refreshToken, Done done) override;
  void endSignIn(const std::string& refreshToken) override;
  std::optional<std::string> emailOfKeptSignIn(const std::string& uid, const std::string& refreshToken,
                                               const std::optional<std::string>& storedEmail) override;
  void signedInAs(const std::optional<std::string>& uid) override;
  void setUserModel(const std::string& modelUniqueId) override;
  bool waitUntilIdle() override;
  bool keepsEmail() const override { return false; }

 private:
  Ref<FIRApp> app_;
  std::shared_ptr<AuthAccounts> accounts_;
  std::string unavailableReason_;
};
