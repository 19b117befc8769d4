#pragma once
// The embedded accounts of one project, in the project's database file
// beside the tree, in tables of their own:
//
//   auth_accounts(uid, email, password_hash, created)
//   auth_sessions(token_hash, uid, created)      sign-ins (refresh tokens)
//   auth_reset_codes(code_hash, uid, expires, used)
//   auth_failures(email, at)                      failed sign-ins
//
// Passwords are kept as argon2id hashes (libsodium's crypto_pwhash_str, at
// its interactive limits); refresh tokens and reset codes only as hashes
// (BLAKE2b), so the file alone signs nobody in. E-mail addresses are
// compared in lower case.
//
// An account is made in the same transaction as its user's record,
// "data/<user model>/<uid>" = {"id", "class", "name": "", "createdAt",
// "updatedAt"}, the user model being "info/userBackendModelUniqueId" (none:
// no record). Hashing and checking passwords run on the unit's worker
// thread; every answer comes on the main loop.
//
// Ten failed sign-ins of one address within FailureWindow seconds refuse
// its sign-ins (TooManyAttempts, the right password too) for FailureWindow
// seconds from the last of them; a success forgets them. An unknown address is checked against a hash as well, so that
// it takes as long as a known one.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class EmbeddedDatabase;
struct sqlite3;

class AuthAccounts {
 public:
  enum class Failure {
    None,
    EmailAlreadyInUse,
    InvalidEmail,
    WrongPassword,
    TooManyAttempts,
    UserNotFound,
    WeakPassword,
    InvalidCode,
    Internal,
  };
  struct Result {
    Failure failure = Failure::None;
    /// What went wrong, for Internal.
    std::string message;
    std::string uid;
    std::string email;
    /// A new sign-in's token (sign-up and sign-in only).
    std::string refreshToken;
  };
  static Result failed(Failure failure, std::string message = {}) {
    Result result;
    result.failure = failure;
    result.message = std::move(message);
    return result;
  }
  using Done = std::function<void(Result)>;
  struct Account {
    std::string uid;
    std::string email;
    /// Milliseconds since 1970.
    int64_t created = 0;
  };

  static constexpr size_t MinPasswordLength = 6;
  static constexpr int MaxFailures = 10;
  static constexpr double FailureWindow = 5 * 60;
  static constexpr double ResetCodeLifetime = 60 * 60;
  static constexpr const char* UserModelPath = "info/userBackendModelUniqueId";
  static constexpr const char* MailFolderName = "mail";

  /// The accounts of the embedded store's project, their tables made when
  /// missing; none, with the reason in `error`, when the file cannot be
  /// used.
  static std::shared_ptr<AuthAccounts> open(std::shared_ptr<EmbeddedDatabase> database, std::string* error = nullptr);
  /// Finishes the work asked for, then stops the worker.
  ~AuthAccounts();
  AuthAccounts(const AuthAccounts&) = delete;
  AuthAccounts& operator=(const AuthAccounts&) = delete;

  /// A plausible address: one "@", something before it, a domain with a
  /// dot after it, no spaces or controls, at most 254 bytes.
  static bool isValidEmail(std::string_view email);
  /// At least MinPasswordLength characters (not bytes).
  static bool isStrongEnough(std::string_view password);

  // Each takes the calendar time of the call (`now`, seconds since 2001,
  // the main loop's clock) and answers `done` on the main loop.
  void createAccount(const std::string& email, const std::string& password, double now, Done done);
  void signIn(const std::string& email, const std::string& password, double now, Done done);
  /// Writes a mail with a one-time code to mailFolder().
  void sendPasswordReset(const std::string& email, double now, Done done);
  /// Sets the password of the code's account, uses the code up and ends
  /// the account's sign-ins.
  void confirmPasswordReset(const std::string& code, const std::string& newPassword, double now, Done done);
  /// Forgets a sign-in (sign-out).
  void endSignIn(const std::string& refreshToken);

  /// The e-mail of the account signed in with this token, if the token is
  /// still the account's. Main thread.
  std::optional<std::string> emailOfSignIn(const std::string& uid, const std::string& refreshToken);
  /// Every account, oldest first (never the hashes).
  std::vector<Account> accounts();

  /// Sets "info/userBackendModelUniqueId" when it holds something else.
  void setUserModel(const std::string& modelUniqueId);

  const std::string& mailFolder() const { return mailFolder_; }
  /// Waits until the worker has nothing to do (its answers are on the main
  /// loop by then; the store's writes may still run). For tests and the
  /// host. Answers whether there was anything to wait for.
  bool waitUntilIdle();

  /// Lower hash limits, for tests only; 0 restores the interactive ones.
  static void setHashLimitsForTesting(unsigned long long opsLimit, size_t memLimit);

 private:
  AuthAccounts(std::shared_ptr<EmbeddedDatabase> database, sqlite3* db, std::string mailFolder);
  void enqueue(std::function<void()> work);
  void loop();
  static void post(Done done, Result result);
  /// The account's uid and password hash, by lower-case e-mail.
  std::optional<std::pair<std::string, std::string>> findAccount(const std::string& email);
  /// Whether the last MaxFailures failures of the address came within
  /// FailureWindow, the last of them less than FailureWindow ago.
  bool isLocked(const std::string& email, double now);
  std::string hashPassword(const std::string& password);
  /// A hash of a password nobody has, made once per limits.
  const std::string& dummyHash();

  std::shared_ptr<EmbeddedDatabase> database_;
  sqlite3* db_;  // this unit's own connection to the file, under dbMutex_
  std::mutex dbMutex_;
  std::string mailFolder_;
  std::string projectId_;
  std::string dummyHash_;
  unsigned long long dummyOps_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;

  static inline std::atomic<unsigned long long> testOpsLimit_{0};
  static inline std::atomic<size_t> testMemLimit_{0};
};
