// Sign-ins and sign-ups of the embedded accounts beside the password
// hashing alone, in alternating rounds of one run:
//
//   auth_bench N ROUNDS DIR
//
//   signin   N sign-ins through FIRAuth, each awaited on the main loop;
//   verify   N crypto_pwhash_str_verify calls on the account's stored hash;
//   signup   N sign-ups through FIRAuth (new addresses), each awaited on the
//            main loop: the hash, the account and the user's record;
//   hash     N crypto_pwhash_str calls at the same (interactive) limits.
//
// Prints the median seconds of each and the ratios signin/verify and
// signup/hash (target <= 1.3 each).
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

using Steady = std::chrono::steady_clock;

// Uses the steady clock, so changes to the wall clock during a run cannot skew a sample.
double secondsSince(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

// Takes the vector by value, so sorting leaves the caller's samples in the order they were taken.
// With an even count it picks the upper of the two middle values: for four samples it returns the
// one at index 2.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs the main loop until the completion stopped it.
void awaitOnMainLoop(bool& done) {
  while (!done) RunLoop::main().run();
}

// Reads the bench account's hash straight from the backend's SQLite file, bypassing FIRAuth. It
// returns an empty string when no row matches, and main treats that as failure.
std::string storedHash(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT password_hash FROM auth_accounts WHERE email = 'bench@example.com'", -1, &statement,
                     nullptr);
  std::string hash;
  // The text pointer is only valid until the statement is finalized, so it is copied into the
  // string first.
  if (sqlite3_step(statement) == SQLITE_ROW) hash = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  // A usage error exits with 2, while failures during the run exit with 1.
  if (argc != 4) {
    std::fprintf(stderr, "usage: auth_bench N ROUNDS DIR\n");
    return 2;
  }
  const int n = std::atoi(argv[1]);
  const int rounds = std::atoi(argv[2]);
  const std::filesystem::path dir = argv[3];
  // Clears the whole directory, so accounts and records from earlier runs do not carry over into
  // this one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "data");
  NSFileManager::defaultManager()->setDataRoot((dir / "data").string());
  FIRApp::setBackendDirectory((dir / "backend").string());
  FIRApp::configureWithNameOptions("bench", FIROptions::optionsWithPropertyListData(
                                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                                                "<dict><key>PROJECT_ID</key><string>bench</string></dict></plist>"));
  auto auth = FIRAuth::authWithApp(FIRApp::appNamed("bench"));
  auth->setUserBackendModelUniqueId("users");
  const std::string password = "bench-password";

  int made = 0;
  // Each call signs up a fresh address (user0, user1, and so on) through the shared counter, so no
  // round reuses an earlier address. A failed sign-up prints the error code, or 0 when there is no
  // error.
  auto signUp = [&] {
    bool done = false;
    auth->createUserWithEmail(
        "user" + std::to_string(made++) + "@example.com", password, [&](Ref<FIRUser> user, Ref<NSError> error) {
          if (!user)
            std::fprintf(stderr, "sign-up failed: %lld\n", error ? static_cast<long long>(error->code()) : 0LL);
          done = true;
          // Stopping the loop returns control to awaitOnMainLoop, which then sees done and exits.
          RunLoop::main().stop();
        });
    awaitOnMainLoop(done);
  };
  {
    // Creates the account that the sign-ins and the hash lookup use. Its result is ignored here
    // because the empty-hash check below catches a failed sign-up.
    bool done = false;
    auth->createUserWithEmail("bench@example.com", password, [&](Ref<FIRUser>, Ref<NSError>) {
      done = true;
      RunLoop::main().stop();
    });
    awaitOnMainLoop(done);
  }
  // Waits for pending account and database work so the hash has been written to backend.sqlite
  // before it is read directly.
  FIRAuth::waitForAccounts();
  FIRApp::waitForDatabases();
  const std::string hash = storedHash((dir / "backend" / "bench" / "backend.sqlite").string());
  if (hash.empty()) {
    std::fprintf(stderr, "no stored hash\n");
    return 1;
  }

  std::vector<double> signin, verify, signup, hashing;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < n; ++i) {
      bool done = false;
      // Signs out and drains pending loop work before the clock starts, so each sample covers only
      // the sign-in.
      auth->signOut();
      FIRAuth::waitForAccounts();
      RunLoop::main().runUntilIdle();
      const auto start = Steady::now();
      auth->signInWithEmail("bench@example.com", password, [&](Ref<FIRUser> user, Ref<NSError>) {
        if (!user) std::fprintf(stderr, "sign-in failed\n");
        done = true;
        RunLoop::main().stop();
      });
      awaitOnMainLoop(done);
      signin.push_back(secondsSince(start));
    }
    for (int i = 0; i < n; ++i) {
      const auto start = Steady::now();
      if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) return 1;
      verify.push_back(secondsSince(start));
    }
    for (int i = 0; i < n; ++i) {
      const auto start = Steady::now();
      signUp();
      signup.push_back(secondsSince(start));
      // Waits for the database outside the timed interval, so the writes of one sign-up are not
      // counted in the next one.
      FIRApp::waitForDatabases();
    }
    for (int i = 0; i < n; ++i) {
      char out[crypto_pwhash_STRBYTES];
      const auto start = Steady::now();
      if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return 1;
      hashing.push_back(secondsSince(start));
    }
  }
  // Each median is taken over N×ROUNDS samples. For example, with N=5 and ROUNDS=4 there are 20
  // samples, and the value at sorted index 10 is used.
  const double mSignin = median(signin), mVerify = median(verify), mSignup = median(signup), mHash = median(hashing);
  // For example, a sign-in median of 0.060 s against a verify median of 0.050 s prints 1.200,
  // which is within the 1.3 target.
  std::printf("signin %.6f s\nverify %.6f s\nsignin/verify %.3f (target <= 1.3)\n", mSignin, mVerify,
              mSignin / mVerify);
  std::printf("signup %.6f s\nhash   %.6f s\nsignup/hash %.3f (target <= 1.3)\n", mSignup, mHash, mSignup / mHash);
  return 0;
}
