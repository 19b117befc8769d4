/*
 * Keeps the project's e-mail accounts in the store's SQLite file through a connection of its own,
 * guarded by dbMutex_. Most calls check their input on the caller's thread, then queue the slow
 * work (password hashing, writes, mail files) for one worker thread that runs one job at a time.
 * Each Done answer is posted to the main run loop. Sign-up hashes on the worker, then goes to the
 * main loop and writes the account, its first session and the user record in one store
 * transaction. The destructor lets the queue drain before it closes the connection.
 */
#include "Platform/Firebase/Accounts/AuthAccounts.h"

#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Firebase/Values/SqliteStatement.h"
#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

// Seconds between 1970-01-01 and 2001-01-01.
constexpr double AccountsEpochOffset = 978307200;
// Thrown inside the sign-up's transaction when the address has an account.
constexpr const char* AccountsEmailTaken = "The e-mail address already has an account";

const char* const AccountsSchema = R"(
CREATE TABLE IF NOT EXISTS auth_accounts(
  uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS auth_sessions(
  token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, created REAL NOT NULL);
CREATE TABLE IF NOT EXISTS auth_reset_codes(
  code_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, expires REAL NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS auth_failures(email TEXT NOT NULL, at REAL NOT NULL);
CREATE INDEX IF NOT EXISTS auth_failures_email ON auth_failures(email, at);
)";

// Each byte goes to std::tolower as an unsigned char, which keeps negative char values out of its
// range.
std::string accountsLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Two lowercase hex digits per byte, high nibble first: 0xA5 gives "a5", so n bytes give 2n
// characters.
std::string accountsHex(const unsigned char* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// 32 bytes give a 64-character refresh token; 4 bytes give the 8-character suffix of a mail file
// name.
std::string accountsRandomHex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  randombytes_buf(buffer.data(), buffer.size());
  return accountsHex(buffer.data(), buffer.size());
}

// Each character is picked with randombytes_uniform, which has no modulo bias. The uid alphabet
// has 62 characters and the reset-code alphabet 32.
std::string accountsRandomText(const std::string_view alphabet, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
  return text;
}

// Tokens and codes are long random texts: a fast hash keeps them unreadable.
std::string accountsTokenHash(std::string_view token) {
  // Unkeyed BLAKE2b of crypto_generichash_BYTES (32) bytes gives a 64-character hex key. A lookup
  // hashes the presented token the same way and compares the results.
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  return accountsHex(hash, sizeof hash);
}

/// The owner's statements: failures read "accounts: ...".
struct AccountsStatement : SqliteStatement {
  AccountsStatement(sqlite3* db, const char* sql) : SqliteStatement(db, sql, "accounts") {}
};

void accountsExec(sqlite3* db, const char* sql) { SqliteStatement::exec(db, sql, "accounts"); }

}  // namespace

std::shared_ptr<AuthAccounts> AuthAccounts::open(std::shared_ptr<EmbeddedDatabase> database, std::string* error) {
  // The reason is stored only when the caller passed a pointer.
  auto fail = [&](const std::string& why) -> std::shared_ptr<AuthAccounts> {
    if (error) *error = why;
    return nullptr;
  };
  if (!database) return fail("no database");
  // libsodium must be initialised before randombytes and crypto_pwhash are used.
  if (sodium_init() < 0) return fail("the password hashing cannot start");
  std::string why;
  sqlite3* db = database->openConnection(&why);
  if (!db) return fail(why);
  try {
    accountsExec(db, AccountsSchema);
  } catch (const std::exception& e) {
    // Closed here, because no AuthAccounts exists yet to own the connection.
    sqlite3_close(db);
    return fail(e.what());
  }
  // The mail folder sits beside the database file: for /d/p1/backend.sqlite it is /d/p1/mail.
  const std::string mail = std::filesystem::path(database->file()).parent_path().string() + "/" + MailFolderName;
  // Built with new because the constructor is private, which make_shared cannot reach.
  return std::shared_ptr<AuthAccounts>(new AuthAccounts(std::move(database), db, mail));
}

// projectId_ reads database_, which is declared earlier and so already holds the moved pointer
// when projectId_ is initialised.
AuthAccounts::AuthAccounts(std::shared_ptr<EmbeddedDatabase> database, sqlite3* db, std::string mailFolder)
    : database_(std::move(database)),
      db_(db),
      mailFolder_(std::move(mailFolder)),
      // The store's file is <backend dir>/<project id>/backend.sqlite.
      projectId_(std::filesystem::path(database_->file()).parent_path().filename().string()) {
  // The worker starts last, once every member it touches is set; loop() then runs until the
  // destructor stops it.
  thread_ = std::thread([this] { loop(); });
}

AuthAccounts::~AuthAccounts() {
  {
    std::lock_guard lock(mutex_);
    // stopping_ is set under mutex_ so the worker cannot miss it between testing its predicate and
    // waiting.
    stopping_ = true;
  }
  wake_.notify_all();
  // loop() returns only on an empty queue, so join waits for every queued job; the connection is
  // closed only after that, while no job can use it.
  thread_.join();
  sqlite3_close(db_);
}

bool AuthAccounts::isValidEmail(std::string_view email) {
  // Bytes at or below space and DEL are refused; bytes above 127 pass.
  if (email.empty() || email.size() > 254) return false;
  for (unsigned char c : email)
    if (c <= ' ' || c == 0x7f) return false;
  const size_t at = email.find('@');
  if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view domain = email.substr(at + 1);
  const size_t dot = domain.find('.');
  return dot != std::string_view::npos && dot > 0 && domain.back() != '.';
}

bool AuthAccounts::isStrongEnough(std::string_view password) {
  size_t characters = 0;
  for (unsigned char c : password)
    if ((c & 0xC0) != 0x80) ++characters;
  return characters >= MinPasswordLength;
}

void AuthAccounts::setHashLimitsForTesting(unsigned long long opsLimit, size_t memLimit) {
  // Static atomics, so the limits hold for every instance and may be set from any thread.
  testOpsLimit_ = opsLimit;
  testMemLimit_ = memLimit;
}

std::string AuthAccounts::hashPassword(const std::string& password) {
  // Zero means unset, so the interactive limits apply.
  const unsigned long long ops = testOpsLimit_ ? testOpsLimit_.load() : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t mem = testMemLimit_ ? testMemLimit_.load() : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  char hash[crypto_pwhash_STRBYTES];
  // The output string records the algorithm, limits and salt; crypto_pwhash_str_verify and
  // crypto_pwhash_str_needs_rehash read them back from it later.
  if (crypto_pwhash_str(hash, password.data(), password.size(), ops, mem) != 0)
    throw std::runtime_error("the password cannot be hashed (out of memory)");
  return hash;
}

const std::string& AuthAccounts::dummyHash() {
  const unsigned long long ops = testOpsLimit_ ? testOpsLimit_.load() : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  // Made again when the ops limit has changed, so a test with lower limits does not pay the old
  // cost. Only signIn's worker jobs call this, so dummyHash_ is used from one thread.
  if (dummyHash_.empty() || dummyOps_ != ops) {
    dummyHash_ = hashPassword(accountsRandomHex(16));
    dummyOps_ = ops;
  }
  return dummyHash_;
}

void AuthAccounts::enqueue(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    // The job is pushed under mutex_; the notify comes after the lock is released.
    queue_.push_back(std::move(work));
  }
  wake_.notify_all();
}

void AuthAccounts::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Wakes on work or on stop. Jobs still queued after stopping_ is set still run: the loop
    // returns only when the queue is empty.
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    auto work = std::move(queue_.front());
    queue_.pop_front();
    // busy_ covers the job while it runs unlocked, so waitUntilIdle cannot take an empty queue for
    // idle while a job is running.
    busy_ = true;
    // The lock is released during the job so that enqueue and waitUntilIdle are not held up by
    // slow hashing.
    lock.unlock();
    work();
    lock.lock();
    busy_ = false;
    // Idle waiters are woken only when nothing is left to run.
    if (queue_.empty()) idle_.notify_all();
  }
}

bool AuthAccounts::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  // Read before waiting, so the answer tells whether a job was queued or running at the call, even
  // if it ends during the wait.
  const bool hadWork = !queue_.empty() || busy_;
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  return hadWork;
}

void AuthAccounts::post(Done done, Result result) {
  // The Result is moved into the main loop's task; an empty done drops the answer.
  RunLoop::main().post([done = std::move(done), result = std::move(result)]() mutable {
    if (done) done(std::move(result));
  });
}

std::optional<std::pair<std::string, std::string>> AuthAccounts::findAccount(const std::string& email) {
  // Takes dbMutex_ itself, and std::mutex is not recursive, so callers must not hold it already.
  std::lock_guard lock(dbMutex_);
  AccountsStatement find(db_, "SELECT uid, password_hash FROM auth_accounts WHERE email = ?");
  find.bind(1, email);
  if (!find.step()) return std::nullopt;
  return std::pair{find.text(0), find.text(1)};
}

bool AuthAccounts::isLocked(const std::string& email, double now) {
  std::lock_guard lock(dbMutex_);
  // Reads at most MaxFailures times, newest first, so front() is the newest failure and back() the
  // oldest.
  AccountsStatement last(db_, "SELECT at FROM auth_failures WHERE email = ? ORDER BY at DESC LIMIT ?");
  last.bind(1, email).bind(2, static_cast<int64_t>(MaxFailures));
  std::vector<double> times;
  while (last.step()) times.push_back(sqlite3_column_double(last.raw(), 0));
  // All 10 rows must exist. Example: failures at 1000, 1010, ... 1090 give 1090 - 1000 = 90 <=
  // 300; at now 1200, 1200 - 1090 = 110 < 300, so the address is locked until now reaches 1390.
  return static_cast<int>(times.size()) == MaxFailures && times.front() - times.back() <= FailureWindow &&
         now - times.front() < FailureWindow;
}

void AuthAccounts::createAccount(const std::string& email, const std::string& password, double now, Done done) {
  // Input errors are posted too, so done always runs on the main loop, never inside this call.
  if (!isValidEmail(email)) return post(std::move(done), failed(Failure::InvalidEmail));
  if (!isStrongEnough(password)) return post(std::move(done), failed(Failure::WeakPassword));
  // The job holds the database only weakly, so a queued sign-up does not keep the store alive.
  std::weak_ptr<EmbeddedDatabase> weakDatabase = database_;
  // Seconds since 2001 become milliseconds since 1970: now = 0 gives 978307200000.
  const int64_t createdAt = static_cast<int64_t>((now + AccountsEpochOffset) * 1000);
  // The address is lowered before the job, so the stored e-mail and the taken check match signIn's
  // lower-case lookup.
  enqueue([this, weakDatabase, email = accountsLower(email), password, now, createdAt, done = std::move(done)] {
    Result result;
    std::string hash;
    try {
      hash = hashPassword(password);
    } catch (const std::exception& e) { return post(done, failed(Failure::Internal, e.what())); }
    // 28 characters picked from 62.
    result.uid = accountsRandomText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 28);
    result.email = email;
    // The plain token goes only to the caller; the tables keep its hash.
    result.refreshToken = accountsRandomHex(32);
    // The account, its first sign-in and the user's record are written
    // together by the store's thread.
    RunLoop::main().post([weakDatabase, hash, now, createdAt, result, done] {
      auto database = weakDatabase.lock();
      // The store closed between the hash and this step, so the answer is Internal.
      if (!database) return done(failed(Failure::Internal, "the database is closed"));
      auto inTransaction = [hash, now, createdAt, result](DatabaseStore& store) {
        sqlite3* db = store.connection();
        {
          AccountsStatement taken(db, "SELECT 1 FROM auth_accounts WHERE email = ?");
          taken.bind(1, result.email);
          // Checked inside the transaction. The thrown text aborts it and is matched in the
          // completion below.
          if (taken.step()) throw std::runtime_error(AccountsEmailTaken);
        }
        AccountsStatement insert(db, "INSERT INTO auth_accounts(uid, email, password_hash, created) VALUES(?,?,?,?)");
        insert.bind(1, result.uid).bind(2, result.email).bind(3, hash).bind(4, createdAt).step();
        AccountsStatement session(db, "INSERT INTO auth_sessions(token_hash, uid, created) VALUES(?,?,?)");
        session.bind(1, accountsTokenHash(result.refreshToken)).bind(2, result.uid).bind(3, now).step();
        const DatabaseValue model = store.read(*DatabasePath::parse(UserModelPath));
        // The model must be a non-empty string that can be a path key.
        const bool named = model.kind() == DatabaseValue::Kind::String && !model.stringValue().empty() &&
                           !DatabasePath::keyError(model.stringValue());
        if (!named) {
          std::fprintf(stderr, "Backend accounts: %s names no user model: the new account has no record\n",
                       UserModelPath);
          // Returning normally still commits the account and its session; only the record is left
          // out.
          return;
        }
        // With model "User" and uid U, the record goes at data/User/U.
        const DatabasePath path(std::vector<std::string>{"data", model.stringValue(), result.uid});
        // createdAt and updatedAt both get the account's creation milliseconds.
        const DatabaseValue stamp = DatabaseValue::number(static_cast<double>(createdAt));
        store.set(path, DatabaseValue::object({{"id", DatabaseValue::string(result.uid)},
                                               {"class", DatabaseValue::string(model.stringValue())},
                                               {"name", DatabaseValue::string("")},
                                               {"createdAt", stamp},
                                               {"updatedAt", stamp}}));
        store.recordChange(path);
      };
      database->writeInTransaction(
          {},
          [result, done](const DatabaseResult& written) {
            // An empty result means the transaction committed; the answer carries the uid, the
            // e-mail and the token.
            if (!written) return done(result);
            // Matched by text because the rejection comes back as the transaction's error message.
            if (written->message.find(AccountsEmailTaken) != std::string::npos)
              return done(failed(Failure::EmailAlreadyInUse));
            done(failed(Failure::Internal, written->message));
          },
          inTransaction);
    });
  });
}

void AuthAccounts::signIn(const std::string& email, const std::string& password, double now, Done done) {
  if (!isValidEmail(email)) return post(std::move(done), failed(Failure::InvalidEmail));
  enqueue([this, email = accountsLower(email), password, now, done = std::move(done)] {
    try {
      // Checked before any hashing, so a locked address is refused even with the right password.
      if (isLocked(email, now)) return post(done, failed(Failure::TooManyAttempts));
      // An unknown address is checked against the dummy hash, so that it
      // takes as long. The dummy is made at the first sign-in, whatever its
      // address, so that the first one takes no longer for either kind; a
      // launch that signs nobody in never makes it.
      const std::string& dummy = dummyHash();
      auto account = findAccount(email);
      // An unknown address is checked against the dummy, so both kinds of address run one
      // crypto_pwhash_str_verify.
      const std::string& hash = account ? account->second : dummy;
      const bool matches = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
      // A wrong password and an unknown address both record a failure under the lower-case
      // address, so unknown addresses can be locked too.
      if (!account || !matches) {
        std::lock_guard lock(dbMutex_);
        AccountsStatement failure(db_, "INSERT INTO auth_failures(email, at) VALUES(?, ?)");
        failure.bind(1, email).bind(2, now).step();
        return post(done, failed(account ? Failure::WrongPassword : Failure::UserNotFound));
      }
      Result result;
      result.uid = account->first;
      result.email = email;
      result.refreshToken = accountsRandomHex(32);
      const unsigned long long ops = testOpsLimit_ ? testOpsLimit_.load() : crypto_pwhash_OPSLIMIT_INTERACTIVE;
      const size_t mem = testMemLimit_ ? testMemLimit_.load() : crypto_pwhash_MEMLIMIT_INTERACTIVE;
      std::string rehashed;
      // A stored hash made at other limits is replaced by one at the current limits. It is
      // computed before dbMutex_ is taken.
      if (crypto_pwhash_str_needs_rehash(hash.c_str(), ops, mem) != 0) rehashed = hashPassword(password);
      std::lock_guard lock(dbMutex_);
      // BEGIN IMMEDIATE takes the write lock at once, so the writes below commit or roll back
      // together.
      accountsExec(db_, "BEGIN IMMEDIATE");
      try {
        // Clears this address's failures and removes every address's failures at or before now -
        // FailureWindow.
        AccountsStatement(db_, "DELETE FROM auth_failures WHERE email = ? OR at <= ?")
            .bind(1, email)
            .bind(2, now - FailureWindow)
            .step();
        AccountsStatement(db_, "INSERT INTO auth_sessions(token_hash, uid, created) VALUES(?,?,?)")
            .bind(1, accountsTokenHash(result.refreshToken))
            .bind(2, result.uid)
            .bind(3, now)
            .step();
        if (!rehashed.empty())
          AccountsStatement(db_, "UPDATE auth_accounts SET password_hash = ? WHERE uid = ?")
              .bind(1, rehashed)
              .bind(2, result.uid)
              .step();
        accountsExec(db_, "COMMIT");
      } catch (...) {
        // The rollback's own result is ignored; rethrowing sends the error to the outer catch,
        // which answers Internal.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
      post(done, std::move(result));
    } catch (const std::exception& e) { post(done, failed(Failure::Internal, e.what())); }
  });
}

void AuthAccounts::sendPasswordReset(const std::string& email, double now, Done done) {
  if (!isValidEmail(email)) return post(std::move(done), failed(Failure::InvalidEmail));
  enqueue([this, email = accountsLower(email), now, done = std::move(done)] {
    try {
      auto account = findAccount(email);
      // An unknown address answers UserNotFound and writes no code.
      if (!account) return post(done, failed(Failure::UserNotFound));
      // Ten characters from a 32-character alphabet. Only the code's hash is stored, valid for
      // ResetCodeLifetime (3600 s).
      const std::string code = accountsRandomText("ABCDEFGHJKLMNPQRSTUVWXYZ23456789", 10);
      {
        std::lock_guard lock(dbMutex_);
        AccountsStatement(db_, "INSERT INTO auth_reset_codes(code_hash, uid, expires) VALUES(?,?,?)")
            .bind(1, accountsTokenHash(code))
            .bind(2, account->first)
            .bind(3, now + ResetCodeLifetime)
            .step();
      }
      std::error_code ec;
      // Errors go into ec instead of being thrown.
      std::filesystem::create_directories(mailFolder_, ec);
      // Back to Unix seconds so that gmtime_r can split the time into UTC fields.
      const auto unixTime = static_cast<std::time_t>(now + AccountsEpochOffset);
      char date[64];
      std::tm utc{};
      gmtime_r(&unixTime, &utc);
      // The mail's Date header in UTC. The compact stamp below starts the file name, so names sort
      // by time.
      std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
      const std::string project = projectId_;
      // Header lines end in CRLF, and an empty line separates them from the body.
      const std::string text = "From: noreply@" + project + ".backend.local\r\nTo: " + email + "\r\nDate: " + date +
                               "\r\nSubject: Reset your password\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
                               "Someone asked to reset the password of " + email + ".\r\n\r\n" +
                               "Your one-time code: " + code + "\r\n\r\n" +
                               "It can be used once, within an hour. If you did not ask for it, ignore this mail.\r\n";
      // File name: the stamp, "-", 8 random hex characters and ".eml", so two mails in the same
      // second get different names.
      AtomicFileWriter file(mailFolder_ + "/" + stamp + "-" + accountsRandomHex(4) + ".eml");
      // If any step fails the job throws and answers Internal.
      if (!file.open(0600) || !file.write(text) || !file.commit())
        throw std::runtime_error("the reset mail cannot be written in " + mailFolder_);
      // A reset answer carries no refresh token.
      Result result;
      result.uid = account->first;
      result.email = email;
      post(done, std::move(result));
    } catch (const std::exception& e) { post(done, failed(Failure::Internal, e.what())); }
  });
}

void AuthAccounts::confirmPasswordReset(const std::string& code, const std::string& newPassword, double now,
                                        Done done) {
  // The new password is checked before queueing; the code is checked on the worker as given,
  // without lowering.
  if (!isStrongEnough(newPassword)) return post(std::move(done), failed(Failure::WeakPassword));
  enqueue([this, code, newPassword, now, done = std::move(done)] {
    try {
      const std::string codeHash = accountsTokenHash(code);
      std::string uid;
      {
        std::lock_guard lock(dbMutex_);
        AccountsStatement find(db_,
                               "SELECT uid FROM auth_reset_codes WHERE code_hash = ? AND used = 0 AND expires > ?");
        find.bind(1, codeHash).bind(2, now);
        if (!find.step()) return post(done, failed(Failure::InvalidCode));
        uid = find.text(0);
      }
      // Hashed between the two locked sections, so dbMutex_ is not held during the slow hash.
      const std::string hash = hashPassword(newPassword);
      Result result;
      result.uid = uid;
      std::lock_guard lock(dbMutex_);
      accountsExec(db_, "BEGIN IMMEDIATE");
      try {
        // Checked again in the transaction: a code is used once.
        AccountsStatement use(db_, "UPDATE auth_reset_codes SET used = 1 WHERE code_hash = ? AND used = 0");
        use.bind(1, codeHash).step();
        // Zero changed rows mean the code was used after the first check; the transaction is
        // rolled back and the answer is InvalidCode.
        if (sqlite3_changes(db_) != 1) {
          accountsExec(db_, "ROLLBACK");
          return post(done, failed(Failure::InvalidCode));
        }
        AccountsStatement(db_, "UPDATE auth_accounts SET password_hash = ? WHERE uid = ?")
            .bind(1, hash)
            .bind(2, uid)
            .step();
        // Every session of the account ends, so its earlier refresh tokens no longer pass
        // emailOfSignIn.
        AccountsStatement(db_, "DELETE FROM auth_sessions WHERE uid = ?").bind(1, uid).step();
        AccountsStatement email(db_, "SELECT email FROM auth_accounts WHERE uid = ?");
        email.bind(1, uid);
        if (email.step()) result.email = email.text(0);
        // Clears the lockout of the account's address, which is read inside the same transaction.
        AccountsStatement(db_, "DELETE FROM auth_failures WHERE email = ?").bind(1, result.email).step();
        accountsExec(db_, "COMMIT");
      } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
      post(done, std::move(result));
    } catch (const std::exception& e) { post(done, failed(Failure::Internal, e.what())); }
  });
}

void AuthAccounts::endSignIn(const std::string& refreshToken) {
  // The token is hashed on the caller's thread, so only the hash is captured. There is no answer,
  // and a failed delete is only logged.
  enqueue([this, tokenHash = accountsTokenHash(refreshToken)] {
    try {
      std::lock_guard lock(dbMutex_);
      AccountsStatement(db_, "DELETE FROM auth_sessions WHERE token_hash = ?").bind(1, tokenHash).step();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Backend accounts: a sign-out was not stored: %s\n", e.what());
    }
  });
}

// Runs on the caller's thread under dbMutex_, so it may wait while a worker job holds the
// connection. The join needs the token's session to belong to uid: a good token with another uid,
// and any error, both answer nothing.
std::optional<std::string> AuthAccounts::emailOfSignIn(const std::string& uid, const std::string& refreshToken) {
  try {
    std::lock_guard lock(dbMutex_);
    AccountsStatement find(db_,
                           "SELECT a.email FROM auth_sessions s JOIN auth_accounts a ON a.uid = s.uid "
                           "WHERE s.token_hash = ? AND s.uid = ?");
    find.bind(1, accountsTokenHash(refreshToken)).bind(2, uid);
    if (find.step()) return find.text(0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Backend accounts: the sign-in cannot be checked: %s\n", e.what());
  }
  return std::nullopt;
}

std::vector<AuthAccounts::Account> AuthAccounts::accounts() {
  std::vector<Account> all;
  std::lock_guard lock(dbMutex_);
  // Sorting by uid as well gives a fixed order to accounts made in the same millisecond.
  AccountsStatement list(db_, "SELECT uid, email, created FROM auth_accounts ORDER BY created, uid");
  while (list.step()) all.push_back({list.text(0), list.text(1), list.integer(2)});
  return all;
}

void AuthAccounts::setUserModel(const std::string& modelUniqueId) {
  // Empty or invalid keys are ignored with no message; the same check decides at sign-up whether a
  // record is made.
  if (modelUniqueId.empty() || DatabasePath::keyError(modelUniqueId)) return;
  std::weak_ptr<EmbeddedDatabase> weak = database_;
  // Read first, so an unchanged value causes no write; the callback holds the database weakly and
  // stops if it has closed or the read failed.
  database_->read(*DatabasePath::parse(UserModelPath), DatabaseQuery(),
                  [weak, modelUniqueId](const DatabaseValue& stored, const DatabaseResult& error) {
                    auto database = weak.lock();
                    if (!database || error) return;
                    if (stored == DatabaseValue::string(modelUniqueId)) return;
                    database->write({{*DatabasePath::parse(UserModelPath), DatabaseValue::string(modelUniqueId)}},
                                    [](const DatabaseResult& written) {
                                      // Only a failed write is reported, on stderr.
                                      if (written)
                                        std::fprintf(stderr, "Backend accounts: the user model was not stored: %s\n",
                                                     written->message.c_str());
                                    });
                  });
}
