// The client classes of an app on the hosted backend: callable functions,
// storage references and messaging reach the hosted service (a loopback
// server here) instead of the embedded backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/HostedFunctions.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/LoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace HostedClientsTests {

namespace {

std::string hostedJSONOf(const id& object) {
  if (!object) return "<none>";
  return NSJSONSerialization::dataWithJSONObject(
             object, NSJSONSerialization::WritingSortedKeys | NSJSONSerialization::WritingFragmentsAllowed)
      .value_or("<not JSON>");
}

class HostedClients : public ::testing::Test {
 protected:
  HostedClients() {
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory((folder.path / "Backend").string());
    FIRApp::configureWithNameOptions(
        "hosted-app", FIROptions::optionsWithPropertyListData(
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                          "<key>API_KEY</key><string>demo-key</string>"
                          "<key>PROJECT_ID</key><string>demo-app</string>"
                          "<key>STORAGE_BUCKET</key><string>demo-app.appspot.com</string></dict></plist>"));
    app = FIRApp::appNamed("hosted-app");
    HostedBackendConfig config;
    config.functionsURL = server.url("/demo-app/us-central1");
    config.storageURL = server.url("");
    config.identityURL = server.url("/identity");
    config.secureTokenURL = server.url("/securetoken");
    std::string error;
    EXPECT_TRUE(app->configureHosted(config, &error)) << error;
  }
  ~HostedClients() override {
    settle();
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    NetworkReachability::setReachable(true);
  }
  static void settle() {
    for (int round = 0; round < 3; ++round) {
      Worker::shared().waitUntilIdle();
      RunLoop::main().runUntilIdle();
    }
  }

  ScopedTestFolder folder{"hosted-clients"};
  ScopedDataRoot dataRoot{folder.path.string()};
  ManualMainLoop loop;
  LoopbackServer server;
  Ref<FIRApp> app;
};

}  // namespace

TEST_F(HostedClients, ACallableGoesToTheHostedFunctionWithoutATokenWhileNobodyIsSignedIn) {
  server.record("/demo-app/us-central1/sendPush", R"({"result": {"success": true}})");
  server.record("/demo-app/us-central1/refuse",
                R"({"error": {"status": "FAILED_PRECONDITION", "message": "No user", "details": ["x"]}})", 400);
  auto functions = FIRFunctions::functionsForApp(app);
  const id data = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String("n"), NSNumber::numberWithLongLong(1LL << 60)}});

  std::string result = "pending";
  functions->HTTPSCallableWithName("sendPush")
      ->callWithObject(data, [&](Ref<FIRHTTPSCallableResult> r, Ref<NSError> e) {
        result = e ? e->localizedDescription() : hostedJSONOf(r->data());
      });
  EXPECT_EQ(result, "pending") << "answered inside the call";
  settle();
  EXPECT_EQ(result, R"({"success":true})");

  Ref<NSError> error;
  functions->HTTPSCallableWithName("refuse")->callWithObject(
      nullptr, [&](Ref<FIRHTTPSCallableResult>, Ref<NSError> e) { error = e; });
  settle();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), FIRFunctions::ErrorDomain);
  EXPECT_EQ(error->code(), FIRFunctions::failedPrecondition);
  EXPECT_EQ(error->localizedDescription(), "No user");
  ASSERT_TRUE(error->userInfo());
  EXPECT_EQ(hostedJSONOf(error->userInfo()->objectForKey(std::string_view(FIRFunctions::ErrorDetailsKey))), R"(["x"])");

  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(
      received[0].body,
      R"({"data":{"n":{"@type":"type.googleapis.com/google.protobuf.Int64Value","value":"1152921504606846976"}}})");
  EXPECT_EQ(received[0].header("Authorization"), "(none)");
  // Nothing of the embedded backend was made.
  EXPECT_FALSE(std::filesystem::exists(folder.path / "Backend" / "demo-app"));
}

TEST_F(HostedClients, AStorageReferenceUploadsToTheHostedBucketAndMakesNoLocalOne) {
  server.record("/v0/b/demo-app.appspot.com/o",
                R"({"name": "BackendImage/a b.png", "bucket": "demo-app.appspot.com", "size": "3",)"
                R"( "contentType": "text/plain", "metadata": {"userId": "u1"}})");
  server.record("/v0/b/demo-app.appspot.com/o/.*", R"({"downloadTokens": "t-1"})");
  auto reference = FIRStorage::storageForApp(app)->reference()->child("BackendImage/a b.png");
  auto metadata = std::make_shared<FIRStorageMetadata>();
  metadata->setContentType("text/plain");
  metadata->setCustomMetadata({{"userId", "u1"}});
  std::string put = "pending", url = "pending";
  reference->putData(NSData::dataWithBytes("abc"), metadata, [&](Ref<FIRStorageMetadata> m, Ref<NSError> e) {
    put = e ? e->localizedDescription() : m->path() + " " + std::to_string(m->size());
  });
  reference->downloadURL(
      [&](Ref<NSURL> u, Ref<NSError> e) { url = e ? e->localizedDescription() : u->absoluteString(); });
  EXPECT_EQ(put, "pending");
  settle();
  EXPECT_EQ(put, "BackendImage/a b.png 3");
  EXPECT_EQ(url, server.url("/v0/b/demo-app.appspot.com/o/BackendImage%2Fa%20b.png?alt=media&token=t-1"));
  // The upload and the metadata read go out together, in either order.
  const auto received = server.received();
  const auto upload = std::find_if(received.begin(), received.end(), [](const auto& r) { return r.method == "POST"; });
  ASSERT_NE(upload, received.end());
  EXPECT_EQ(upload->target, "/v0/b/demo-app.appspot.com/o?name=BackendImage%2Fa%20b.png");
  EXPECT_NE(
      upload->body.find(R"({"name":"BackendImage/a b.png","contentType":"text/plain","metadata":{"userId":"u1"}})"),
      std::string::npos)
      << upload->body;
  EXPECT_FALSE(std::filesystem::exists(folder.path / "Backend" / "demo-app"));
}

TEST_F(HostedClients, TheSignedInUsersIdTokenGoesAsABearerTokenAndIntoNoLogLine) {
  server.record("/identity/v1/accounts:signInWithPassword",
                R"({"localId":"uid-1","email":"ada@example.com","idToken":"id-token-secret-1",)"
                R"("refreshToken":"refresh-token-1","expiresIn":"3600"})");
  server.record("/demo-app/us-central1/whoami", R"({"result": "uid-1"})");
  server.record("/v0/b/demo-app.appspot.com/o/.*", "", 204);
  bool signedIn = false;
  FIRAuth::authWithApp(app)->signInWithEmail("ada@example.com", "secret-pw",
                                             [&](Ref<FIRUser> user, Ref<NSError>) { signedIn = user != nullptr; });
  settle();
  ASSERT_TRUE(signedIn);
  server.clearReceived();

  ::testing::internal::CaptureStderr();
  std::string result = "pending";
  FIRFunctions::functionsForApp(app)->HTTPSCallableWithName("whoami")->callWithObject(
      nullptr, [&](Ref<FIRHTTPSCallableResult> r, Ref<NSError> e) {
        result = e ? e->localizedDescription() : hostedJSONOf(r->data());
      });
  std::string deleted = "pending";
  FIRStorage::storageForApp(app)->reference()->child("a/b.png")->deleteObject(
      [&](Ref<NSError> e) { deleted = e ? e->localizedDescription() : "ok"; });
  settle();
  // A server that is gone: the failure is logged without the token.
  HostedBackendConfig gone = *app->hostedConfig();
  {
    LoopbackServer stopped;
    gone.functionsURL = stopped.url("");
  }
  std::string unreachable = "pending";
  HostedFunctions::post(HostedFunctions::callableURL(gone.functionsURL, "", "", "whoami"), nullptr, "id-token-secret-1",
                        [&](HostedFunctions::Answer a) { unreachable = a.message; });
  settle();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, R"("uid-1")");
  EXPECT_EQ(deleted, "ok");
  EXPECT_NE(unreachable.find("cannot be reached"), std::string::npos) << unreachable;
  EXPECT_EQ(log.find("id-token-secret"), std::string::npos) << log;

  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  for (const auto& request : received)
    EXPECT_EQ(request.header("Authorization"), "Bearer id-token-secret-1") << request.target;
}

TEST_F(HostedClients, MessagingHasNoTokenAndTopicsAreLoggedNoOps) {
  ASSERT_EQ(FIRApp::defaultApp(), app);
  std::optional<std::string> failure;
  FIRMessaging::messaging()->tokenWithCompletion([&](Ref<NSString> token, Ref<NSError> error) {
    EXPECT_FALSE(token);
    failure = error ? error->localizedDescription() : "no error";
  });
  EXPECT_FALSE(failure) << "answered inside the call";
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(failure, "not available on this platform");

  ::testing::internal::CaptureStderr();
  FIRMessaging::messaging()->subscribeToTopic("news");
  FIRMessaging::messaging()->unsubscribeFromTopic("news");
  RunLoop::main().runUntilIdle();  // the backend answers later, and the client tells it
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("\"news\" is not subscribed"), std::string::npos) << log;
  EXPECT_NE(log.find("\"news\" is not unsubscribed"), std::string::npos) << log;
  EXPECT_TRUE(FIRMessaging::messaging()->subscribedTopics().empty());
  EXPECT_FALSE(std::filesystem::exists(FIRMessaging::topicsFilePath()));
}

}  // namespace HostedClientsTests
