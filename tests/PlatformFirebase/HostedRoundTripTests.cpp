// A hosted app's callables and storage against the loopback server that
// speaks the hosted protocols over an embedded project: what the client
// sends is understood, and what the server answers is read back.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/HostedLoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace HostedRoundTripTests {

namespace {

namespace fs = std::filesystem;

std::string roundTripJSONOf(const id& object) {
  if (!object) return "<none>";
  return NSJSONSerialization::dataWithJSONObject(
             object, NSJSONSerialization::WritingSortedKeys | NSJSONSerialization::WritingFragmentsAllowed)
      .value_or("<not JSON>");
}

class HostedRoundTrip : public ::testing::Test {
 protected:
  HostedRoundTrip() {
    NetworkReachability::setReachable(true);
    // Password hashing is dropped to libsodium's minimum cost so that signing up inside each test
    // stays quick; the destructor hands back 0, 0.
    AuthAccounts::setHashLimitsForTesting(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    FIRApp::resetAppsForTesting();
    // The project folder and its rules file must exist before the server starts on that folder.
    // The rules let anyone read and write, so no call in these tests is refused by rules.
    fs::create_directories(serverFolder.path / "demo-hosted");
    std::ofstream(serverFolder.path / "demo-hosted" / "database.rules.json")
        << R"({"rules": {".read": true, ".write": true}})";
    std::string error;
    // EXPECT rather than ASSERT, so a failed start is reported with the server's own error text
    // while setup carries on.
    EXPECT_TRUE(server.start(serverFolder.path.string(), "demo-hosted", &error)) << error;
    FIRApp::setBackendDirectory((clientFolder.path / "Backend").string());
    // The project id names the server's "demo-hosted" folder. The bucket is the folder name that
    // stored objects land under in the upload test.
    FIRApp::configureWithNameOptions(
        "round-trip", FIROptions::optionsWithPropertyListData(
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                          "<key>API_KEY</key><string>demo-key</string>"
                          "<key>PROJECT_ID</key><string>demo-hosted</string>"
                          "<key>STORAGE_BUCKET</key><string>demo-hosted.appspot.com</string></dict></plist>"));
    app = FIRApp::appNamed("round-trip");
    HostedBackendConfig config;
    config.identityURL = server.baseURL();
    config.secureTokenURL = server.baseURL();
    config.storageURL = server.baseURL();
    // Callables are addressed under project and region, which gives request paths such as
    // "/demo-hosted/us-central1/roundTripEcho".
    config.functionsURL = server.baseURL() + "/demo-hosted/us-central1";
    EXPECT_TRUE(app->configureHosted(config, &error)) << error;
  }
  // Tears down in roughly the reverse order of setup: the server first, then the apps, the backend
  // directory and the hash limits.
  ~HostedRoundTrip() override {
    server.stop();
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    AuthAccounts::setHashLimitsForTesting(0, 0);
  }

  /// Signs a new user up; answers the uid.
  std::string signUp() {
    std::string uid;
    // The callback writes "(failed)" when no user comes back, so the pump below also stops on
    // failure instead of running until it times out.
    FIRAuth::authWithApp(app)->createUserWithEmail(
        "ada@example.com", "secret1", [&](Ref<FIRUser> user, Ref<NSError>) { uid = user ? user->uid() : "(failed)"; });
    EXPECT_TRUE(server.pumpUntil([&] { return !uid.empty(); }));
    EXPECT_NE(uid, "(failed)");
    return uid;
  }

  // Members are built in declaration order, so clientFolder exists before dataRoot reads its path.
  // Because destruction runs in reverse, the server goes away before either folder does.
  ScopedTestFolder serverFolder{"hosted-round-trip-server"};
  ScopedTestFolder clientFolder{"hosted-round-trip-client"};
  ScopedDataRoot dataRoot{clientFolder.path.string()};
  ManualMainLoop loop;
  HostedLoopbackServer server;
  Ref<FIRApp> app;
};

}  // namespace

TEST_F(HostedRoundTrip, ACallableReachesTheFunctionWithTheSignedInUidAndA64BitIntegerComesBackWhole) {
  // Echoes the caller's uid, or an empty value when there is none, next to the data it received,
  // so one answer shows what reached the function.
  FunctionBuiltins::registerBuiltin("roundTripEcho", [](const FunctionCall& call, const FunctionReply& reply) {
    reply(DatabaseValue::object(
        {{"uid", call.uid ? DatabaseValue::string(*call.uid) : DatabaseValue()}, {"data", call.data}}));
  });
  const std::string uid = signUp();

  // 2^62 + 7 = 4611686018427387911. A double spaces its values 512 apart at that size, so any pass
  // through floating point would lose the +7.
  const long long big = (1LL << 62) + 7;
  const id data = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String("big"), NSNumber::numberWithLongLong(big)}});
  std::string answer;
  Ref<NSNumber> echoed;
  FIRFunctions::functionsForApp(app)
      ->HTTPSCallableWithName("roundTripEcho")
      ->callWithObject(data, [&](Ref<FIRHTTPSCallableResult> result, Ref<NSError> error) {
        if (error) {
          answer = error->localizedDescription();
          return;
        }
        // The answer is set on both paths so the pump ends. Keys are sorted so that the uid
        // substring check below is stable.
        answer = roundTripJSONOf(result->data());
        auto dictionary = std::dynamic_pointer_cast<NSDictionary>(result->data());
        // Each cast may yield null; a missing level leaves echoed null, and the assertion then
        // prints the raw answer.
        auto inner = dictionary
                         ? std::dynamic_pointer_cast<NSDictionary>(dictionary->objectForKey(std::string_view("data")))
                         : nullptr;
        echoed = inner ? std::dynamic_pointer_cast<NSNumber>(inner->objectForKey(std::string_view("big"))) : nullptr;
      });
  ASSERT_TRUE(server.pumpUntil([&] { return !answer.empty(); })) << "no answer";
  ASSERT_TRUE(echoed) << answer;
  EXPECT_EQ(echoed->longLongValue(), big);
  EXPECT_NE(answer.find("\"uid\":\"" + uid + "\""), std::string::npos) << answer;

  std::string missing;
  FIRFunctions::functionsForApp(app)
      ->HTTPSCallableWithName("no such function")
      ->callWithObject(nullptr, [&](Ref<FIRHTTPSCallableResult>, Ref<NSError> error) {
        // The numeric error code is mapped back to its status name, so an unknown function name is
        // expected to surface as NOT_FOUND.
        missing = error ? std::string(FIRFunctions::statusOfCode(static_cast<FIRFunctions::ErrorCode>(error->code())))
                        : "(no error)";
      });
  ASSERT_TRUE(server.pumpUntil([&] { return !missing.empty(); }));
  EXPECT_EQ(missing, "NOT_FOUND");

  // A token the server stopped taking before its time: renewed once, and
  // the call goes through with the user's uid.
  server.expireIdTokens();
  // The log is cleared so that only the retry sequence is recorded: the rejected call, one token
  // refresh at /v1/token, then the same call again.
  server.clearRequests();
  // Emptied so the pump waits for this call's answer and not the earlier one.
  answer.clear();
  FIRFunctions::functionsForApp(app)
      ->HTTPSCallableWithName("roundTripEcho")
      ->callWithObject(nullptr, [&](Ref<FIRHTTPSCallableResult> result, Ref<NSError> error) {
        answer = error ? error->localizedDescription() : roundTripJSONOf(result->data());
      });
  ASSERT_TRUE(server.pumpUntil([&] { return !answer.empty(); }));
  EXPECT_NE(answer.find("\"uid\":\"" + uid + "\""), std::string::npos) << answer;
  std::vector<std::string> paths;
  for (const auto& request : server.requests()) paths.push_back(request.method + " " + request.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"POST /demo-hosted/us-central1/roundTripEcho", "POST /v1/token",
                                             "POST /demo-hosted/us-central1/roundTripEcho"}));
}

TEST_F(HostedRoundTrip, AnUploadLandsInTheServersBucketAndIsReadDownloadedAndDeleted) {
  signUp();
  // Sign-up traffic is dropped from the log, so every request checked at the end belongs to
  // storage, and each one must carry a Bearer token.
  server.clearRequests();
  auto reference = FIRStorage::storageForApp(app)->reference()->child("BackendImage/m/r/v 1.png");
  auto metadata = std::make_shared<FIRStorageMetadata>();
  metadata->setCustomMetadata({{"userId", "u1"}});
  // An 8-byte PNG signature plus the 6 bytes of "pixels" makes 14, the size the upload is expected
  // to report. No content type is set on the metadata, yet image/png is expected back.
  const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";
  std::string put, url, read, deleted, after;
  reference->putData(NSData::dataWithBytes(bytes), metadata, [&](Ref<FIRStorageMetadata> m, Ref<NSError> e) {
    put = e ? e->localizedDescription()
            : m->path() + " " + m->contentType().value_or("?") + " " + std::to_string(m->size());
  });
  ASSERT_TRUE(server.pumpUntil([&] { return !put.empty(); }));
  EXPECT_EQ(put, "BackendImage/m/r/v 1.png image/png 14");
  // The server keeps each object as a file under storage/<bucket>/<object path>, with the name's
  // slashes becoming folders.
  EXPECT_TRUE(fs::exists(serverFolder.path / "demo-hosted" / "storage" / "demo-hosted.appspot.com" / "BackendImage" /
                         "m" / "r" / "v 1.png"));

  reference->downloadURL(
      [&](Ref<NSURL> u, Ref<NSError> e) { url = e ? e->localizedDescription() : u->absoluteString(); });
  // Both requests are in flight at once, and the pump waits for both answers.
  reference->dataWithMaxSize(1024,
                             [&](Ref<NSData> d, Ref<NSError> e) { read = e ? e->localizedDescription() : d->bytes(); });
  ASSERT_TRUE(server.pumpUntil([&] { return !url.empty() && !read.empty(); }));
  // In the object name "/" becomes %2F and the space %20. Only the prefix is compared because the
  // token value is the server's own.
  const std::string prefix =
      server.baseURL() + "/v0/b/demo-hosted.appspot.com/o/BackendImage%2Fm%2Fr%2Fv%201.png?alt=media&token=";
  EXPECT_EQ(url.rfind(prefix, 0), 0u) << url;
  EXPECT_EQ(read, bytes);

  reference->deleteObject([&](Ref<NSError> e) { deleted = e ? e->localizedDescription() : "ok"; });
  ASSERT_TRUE(server.pumpUntil([&] { return !deleted.empty(); }));
  EXPECT_EQ(deleted, "ok");
  // After the delete, asking for a download URL must fail with objectNotFound.
  reference->downloadURL([&](Ref<NSURL>, Ref<NSError> e) { after = e ? std::to_string(e->code()) : "(still there)"; });
  ASSERT_TRUE(server.pumpUntil([&] { return !after.empty(); }));
  EXPECT_EQ(after, std::to_string(FIRStorage::objectNotFound));

  // The upload's metadata reached the server as the embedded path records it.
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // The first request after the clear is the upload, and its body carries the custom metadata as
  // JSON.
  EXPECT_NE(requests.front().body.find(R"("metadata":{"userId":"u1"})"), std::string::npos);
  for (const auto& request : requests)
    EXPECT_EQ(request.header("authorization").rfind("Bearer ", 0), 0u) << request.method << " " << request.path;
}

}  // namespace HostedRoundTripTests
