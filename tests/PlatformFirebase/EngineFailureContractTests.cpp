// How the accounts', storage's and messaging's engines fail, whichever
// engine the app's mode picks (BackendEngines): the embedded one on this
// machine, and the hosted one talking to a loopback server over an embedded
// project. Each failing call answers exactly once, later on the main loop,
// with its client's code and message.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Firebase/Accounts/AuthBackend.h"
#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Messaging/MessagingBackend.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/StorageBackend.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "tests/PlatformFirebase/EngineContract.h"

namespace EngineFailureContractTests {

namespace {

// The project the app is configured for and, through EngineContract, the name of each test's data
// folder; in the hosted mode the loopback server serves this project as well.
constexpr const char* Project = "contract-failures";
// Handed to EngineContract as the STORAGE_BUCKET of the app's options, so the storage engine built
// below has a bucket to hold its objects.
constexpr const char* Bucket = "contract-failures.appspot.com";

/// What a call answered, and how often.
struct Answer {
  // Raised on every call of the completion, with or without an error, so a second answer shows up
  // as 2 rather than overwriting the first.
  int count = 0;
  // Domain, code and message are set only from an error; an answer without one leaves them empty
  // and 0, which is how the tests below read a success.
  std::string domain;
  long long code = 0;
  std::string message;
};

/// One failing call: it is started with a completion taking the error, and
/// answers `code` with the message of the app's engine.
template <class Backend> struct FailureCase {
  // Streamed after every expectation of the case, so a failure names the call that broke the
  // contract.
  const char* name;
  // Receives the engine under test and the completion; it has to hand `done` to exactly one engine
  // call, whose answer then reaches answerOf.
  std::function<void(Backend& engine, std::function<void(Ref<NSError>)> done)> start;
  // The code both modes must answer with; only the message may differ between them.
  long long code;
  // expectFailures compares against this text in the embedded mode and against hostedMessage in
  // the hosted one.
  std::string embeddedMessage;
  std::string hostedMessage;
};

// Each instance is built for the one project and bucket above; GetParam picks the mode, so every
// test runs once embedded and once hosted.
class EngineFailureContract : public EngineContract {
 protected:
  // Passing the bucket puts a storage bucket into the app's options, which the storage test needs.
  EngineFailureContract() : EngineContract(Project, Bucket) {}

  // The factories the app's mode selects; each test builds its own engine from them, given the
  // app.
  const BackendEngines::Factories& engines() const { return BackendEngines::forApp(app.get()); }

  /// Starts the call, checks that it did not answer inside it, then turns
  /// the loop until it answered and a while after, to catch a second answer.
  Answer answerOf(const std::function<void(std::function<void(Ref<NSError>)>)>& start) {
    // Held by a shared pointer that the completion captures by value, so the Answer stays alive
    // for any answer that arrives after this method has returned.
    auto answer = std::make_shared<Answer>();
    start([answer](Ref<NSError> error) {
      ++answer->count;
      // A null error still counts as an answer but leaves the other fields untouched.
      if (!error) return;
      answer->domain = error->domain();
      answer->code = error->code();
      answer->message = error->localizedDescription();
    });
    // The contract wants the answer later on the main loop; a count above 0 here means the engine
    // called back synchronously.
    EXPECT_EQ(0, answer->count) << "answered inside the call";
    // Turns the loop and waits for the accounts, the databases and the server until the first
    // answer is in.
    pumpUntil([&] { return answer->count > 0; });
    // Three more turns, each with a condition already met, give a second answer the chance to
    // arrive and raise the count before the copy is returned.
    for (int round = 0; round < 3; ++round) pumpUntil([] { return true; });
    // Returns a copy, so later answers no longer reach what the caller checks.
    return *answer;
  }

  // Runs the cases in order against one engine, so state that earlier calls leave behind, such as
  // accounts or objects, is still there for later ones.
  template <class Backend>
  void expectFailures(Backend& engine, const char* domain, const std::vector<FailureCase<Backend>>& cases) {
    for (const auto& c : cases) {
      // Adapts the case's two-argument start to the one-argument form answerOf expects, binding
      // the engine.
      const Answer answer = answerOf([&](std::function<void(Ref<NSError>)> done) { c.start(engine, std::move(done)); });
      // Exactly one answer: 0 means the call never completed, 2 means it completed twice.
      EXPECT_EQ(1, answer.count) << c.name;
      EXPECT_EQ(domain, answer.domain) << c.name;
      EXPECT_EQ(c.code, answer.code) << c.name;
      // The message is chosen by mode, since the hosted engine words some refusals differently.
      EXPECT_EQ(isHosted() ? c.hostedMessage : c.embeddedMessage, answer.message) << c.name;
    }
  }
};

/// The engine's answer as the error alone (its value is not asked for).
template <class Value> std::function<void(Value, Ref<NSError>)> errorOnly(std::function<void(Ref<NSError>)> done) {
  // Turns an engine completion of a value and an error into one of the error alone, dropping the
  // value; `done` is moved into the lambda, which owns it from then on.
  return [done = std::move(done)](Value, Ref<NSError> error) { done(std::move(error)); };
}

}  // namespace

TEST_P(EngineFailureContract, AccountsRefuseWithTheAccountsCodes) {
  // Built from the factory of the app's mode, so the same test body drives either the embedded or
  // the hosted accounts engine.
  std::unique_ptr<AuthBackend> auth = engines().auth(app);
  ASSERT_TRUE(auth);
  // A usable engine reports no unavailable error; with one, every case below would fail with that
  // error instead of its own code.
  ASSERT_FALSE(auth->unavailableError());
  // An account to collide with and to sign in to.
  const Answer made = answerOf([&](std::function<void(Ref<NSError>)> done) {
    // Creates the account the cases need: the in-use sign-up collides with it and the
    // wrong-password sign-in finds it.
    auth->createAccount("ada@example.com", "secret1", errorOnly<AuthBackend::Answer>(std::move(done)));
  });
  ASSERT_EQ(1, made.count);
  // An empty message means the completion came with no error, so the account exists.
  ASSERT_EQ("", made.message);

  using Case = FailureCase<AuthBackend>;
  // Seven refusals, each in the accounts domain; both modes give the same text for every one of
  // them.
  expectFailures<AuthBackend>(
      *auth, FIRAuth::ErrorDomain,
      {
          Case{"sign-up with a bad address",
               [](AuthBackend& a, auto done) {
                 // An address without an @ part, refused before any account is looked at.
                 a.createAccount("not-an-address", "secret1", errorOnly<AuthBackend::Answer>(std::move(done)));
               },
               FIRAuth::InvalidEmail, "The e-mail address is not valid.", "The e-mail address is not valid."},
          Case{"sign-up with a short password",
               [](AuthBackend& a, auto done) {
                 // "five5" has 5 characters, one fewer than the 6 the message requires.
                 a.createAccount("bob@example.com", "five5", errorOnly<AuthBackend::Answer>(std::move(done)));
               },
               FIRAuth::WeakPassword, "The password must have at least 6 characters.",
               "The password must have at least 6 characters."},
          Case{"sign-up with an address in use",
               [](AuthBackend& a, auto done) {
                 // The address made above with another password, so the engine must report the
                 // collision rather than create a second account.
                 a.createAccount("ada@example.com", "secret2", errorOnly<AuthBackend::Answer>(std::move(done)));
               },
               FIRAuth::EmailAlreadyInUse, "An account already uses this e-mail address.",
               "An account already uses this e-mail address."},
          Case{"sign-in with a wrong password",
               [](AuthBackend& a, auto done) {
                 // The account exists, so a password other than "secret1" is WrongPassword rather
                 // than UserNotFound.
                 a.signIn("ada@example.com", "wrong-1", errorOnly<AuthBackend::Answer>(std::move(done)));
               },
               FIRAuth::WrongPassword, "The password is wrong.", "The password is wrong."},
          Case{"sign-in to an unknown address",
               [](AuthBackend& a, auto done) {
                 // No account was made for this address, so the sign-in finds no user.
                 a.signIn("nobody@example.com", "secret1", errorOnly<AuthBackend::Answer>(std::move(done)));
               },
               FIRAuth::UserNotFound, "No account has this e-mail address.", "No account has this e-mail address."},
          Case{"a reset mail to an unknown address",
               [](AuthBackend& a, auto done) {
                 // A reset mail is refused for the same reason as the sign-in above, with the same
                 // code and message.
                 a.sendPasswordReset("nobody@example.com", errorOnly<AuthBackend::Answer>(std::move(done)));
               },
               FIRAuth::UserNotFound, "No account has this e-mail address.", "No account has this e-mail address."},
          Case{"a reset with an unknown code",
               [](AuthBackend& a, auto done) {
                 // A code no reset mail issued, reported the same way as a used or expired one.
                 a.confirmPasswordReset("no-such-code", "secret9", errorOnly<AuthBackend::Answer>(std::move(done)));
               },
               FIRAuth::InvalidActionCode, "The code is unknown, used or expired.",
               "The code is unknown, used or expired."},
      });
}

TEST_P(EngineFailureContract, StorageRefusesWithTheStorageCodes) {
  // The storage engine of the app's mode, which uses the bucket given to the fixture.
  std::unique_ptr<StorageBackend> storage = engines().storage(app);
  ASSERT_TRUE(storage);
  // An object larger than a read below allows.
  const Answer stored = answerOf([&](std::function<void(Ref<NSError>)> done) {
    // Stores 64 bytes as text/plain, so the read limited to 16 bytes below must fail with 64 > 16.
    storage->put("files/big.txt", std::string(64, 'x'), std::string("text/plain"), {},
                 errorOnly<Ref<FIRStorageMetadata>>(std::move(done)));
  });
  ASSERT_EQ(1, stored.count);
  // An empty message means the put succeeded and files/big.txt exists for the size case.
  ASSERT_EQ("", stored.message);

  using Case = FailureCase<StorageBackend>;
  // The missing-object text differs by mode; the hosted one carries the server's status, 404.
  const std::string missingEmbedded = "Object files/missing.txt does not exist.";
  const std::string missingHosted = "no object files/missing.txt: Not Found. (HTTP 404)";
  // Both modes refuse the malformed name with this same text.
  const std::string badName = "the object name 'files//x.txt' has an empty, \".\" or \"..\" part";
  // Five refusals in the storage domain; read, downloadURL and remove all answer objectNotFound
  // for the same missing name.
  expectFailures<StorageBackend>(
      *storage, FIRStorage::ErrorDomain,
      {
          Case{"a read of a missing object",
               [](StorageBackend& s, auto done) { s.read("files/missing.txt", 100, errorOnly<Ref<NSData>>(done)); },
               FIRStorage::objectNotFound, missingEmbedded, missingHosted},
          Case{"the URL of a missing object",
               [](StorageBackend& s, auto done) { s.downloadURL("files/missing.txt", errorOnly<Ref<NSURL>>(done)); },
               FIRStorage::objectNotFound, missingEmbedded, missingHosted},
          Case{"a delete of a missing object",
               [](StorageBackend& s, auto done) { s.remove("files/missing.txt", done); }, FIRStorage::objectNotFound,
               missingEmbedded, missingHosted},
          Case{"a read past the size asked",
               [](StorageBackend& s, auto done) { s.read("files/big.txt", 16, errorOnly<Ref<NSData>>(done)); },
               FIRStorage::downloadSizeExceeded, "Object files/big.txt has 64 bytes, more than the 16 allowed.",
               "the object files/big.txt is larger than the size asked for"},
          Case{"a name that cannot name an object",
               [](StorageBackend& s, auto done) {
                 // The double slash leaves an empty part between "files" and "x.txt", the case
                 // badName describes; no content type is given.
                 s.put("files//x.txt", "x", std::nullopt, {}, errorOnly<Ref<FIRStorageMetadata>>(done));
               },
               FIRStorage::invalidArgument, badName, badName},
      });
}

TEST_P(EngineFailureContract, MessagingAnswersWhatItCannotDo) {
  // The messaging engine of the app's mode.
  std::unique_ptr<MessagingBackend> messaging = engines().messaging(app);
  ASSERT_TRUE(messaging);
  using Case = FailureCase<MessagingBackend>;
  // The modes differ in code only for the first case: embedded asks for a device token first,
  // hosted says messaging is not available; both refuse the bad subscription token and the
  // 901-character topic with NotAvailableErrorCode, hosted because it has no topics at all.
  // isHosted() is read when the case list is built, inside the test, where GetParam is valid.
  expectFailures<MessagingBackend>(
      *messaging, FIRMessaging::ErrorDomain,
      {
          Case{"a token before the APNs token",
               [](MessagingBackend& m, auto done) { m.registrationToken("", errorOnly<Ref<NSString>>(done)); },
               isHosted() ? FIRMessaging::NotAvailableErrorCode : FIRMessaging::NoAPNSTokenErrorCode,
               "No APNs token has been handed over; the app must register for remote notifications first.",
               "not available on this platform"},
          Case{"a subscription with a bad token",
               [](MessagingBackend& m, auto done) { m.subscribe("bad token!", "app_news", done); },
               FIRMessaging::NotAvailableErrorCode, "subscribing to \"app_news\" failed: not a device token",
               "topics are not available on the hosted backend: \"app_news\" is not subscribed"},
          Case{"an unsubscription from a bad topic",
               [](MessagingBackend& m, auto done) { m.unsubscribe("token-0123456789", std::string(901, 't'), done); },
               FIRMessaging::NotAvailableErrorCode,
               "unsubscribing from \"" + std::string(901, 't') + "\" failed: not a topic name",
               "topics are not available on the hosted backend: \"" + std::string(901, 't') + "\" is not unsubscribed"},
      });
}

// Two instances, named "Embedded" and "Hosted" by engineTestName, one for each mode that
// bothEngines lists.
INSTANTIATE_TEST_SUITE_P(Engines, EngineFailureContract, bothEngines(), engineTestName);

}  // namespace EngineFailureContractTests
