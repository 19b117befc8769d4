// Storage of the hosted backend, on the wire: a loopback server records each
// request and answers in the storage service's formats.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/HostedStorage.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/LoopbackServer.h"
#include "tests/TestScopes.h"

namespace HostedStorageTests {

namespace {

// Sent verbatim after "Bearer " in each request made by a signed-in engine.
constexpr const char* Token = "eyJ.storage-secret-token.sig";
// "BackendImage/m 1/r/é&x=1.png": a space, "/", non-ASCII and query characters.
const std::string ObjectName = "BackendImage/m 1/r/\xC3\xA9&x=1.png";
// "/" becomes %2F, the space %20, the two UTF-8 bytes of é become %C3%A9, "&" becomes %26 and "="
// becomes %3D.
const std::string EncodedName = "BackendImage%2Fm%201%2Fr%2F%C3%A9%26x%3D1.png";

void settleStorage() {
  // Work can pass back and forth between the worker and the main run loop, so three passes of
  // draining both let a chained callback finish before the checks run.
  for (int round = 0; round < 3; ++round) {
    Worker::shared().waitUntilIdle();
    RunLoop::main().runUntilIdle();
  }
}

class HostedStorageTest : public ::testing::Test {
 protected:
  HostedStorageTest() {
    NetworkReachability::setReachable(true);
    // An empty path gives the server's root, which the engine extends with /v0/b/<bucket>/o.
    config.storageURL = server.url("");
    config.storageBucket = "demo-app.appspot.com";
    config.projectId = "demo-app";
  }
  // One test switches the network off, so reachability is put back here for later tests.
  ~HostedStorageTest() override { NetworkReachability::setReachable(true); }

  /// The engine over `settings`, whose signed-in user's ID token is
  /// `token` (none: nobody is signed in).
  static HostedStorage storageWith(const HostedBackendConfig& settings, std::optional<std::string> token) {
    // The token source ignores its flag and always answers with `token` and an empty string. With
    // nullopt, requests go out with no Authorization header, which the server records as "(none)".
    return HostedStorage(settings, [token](bool, const HostedStorage::TokenReply& reply) { reply(token, ""); });
  }

  /// The error's code, or 0 for none.
  static long codeOf(const Ref<NSError>& error) { return error ? error->code() : 0; }

  ManualMainLoop loop;
  LoopbackServer server;
  HostedBackendConfig config;
};

}  // namespace

TEST_F(HostedStorageTest, UploadsTheMetadataAndTheBytesAsOneMultipartRequest) {
  server.record("/v0/b/demo-app.appspot.com/o",
                R"({"name": "BackendImage/m 1/r/\u00e9&x=1.png", "bucket": "demo-app.appspot.com", "size": "4",)"
                R"( "contentType": "image/png", "metadata": {"userId": "u1"}, "downloadTokens": "t1"})");
  // The bytes end in "--\r\n" so that they look like a boundary fragment. The body still checks
  // out exactly because the real boundary comes from the header.
  const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + "--\r\n";
  Ref<FIRStorageMetadata> stored;
  Ref<NSError> error;
  bool answered = false;
  storageWith(config, Token)
      .put(ObjectName, bytes, std::nullopt, {{"userId", "u1"}}, [&](Ref<FIRStorageMetadata> m, Ref<NSError> e) {
        answered = true;
        stored = m;
        error = e;
      });
  settleStorage();
  ASSERT_TRUE(answered);
  ASSERT_FALSE(error) << error->localizedDescription();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->path(), ObjectName);
  EXPECT_EQ(stored->bucket(), "demo-app.appspot.com");
  // The server's reply says "4" as a string, and the 4 read back comes from that reply rather than
  // from the 12 bytes sent.
  EXPECT_EQ(stored->size(), 4);
  EXPECT_EQ(stored->contentType(), "image/png");
  EXPECT_EQ(stored->customMetadata(), (FIRStorageMetadata::CustomMetadata{{"userId", "u1"}}));

  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  const auto& request = received[0];
  EXPECT_EQ(request.method, "POST");
  // The object name travels percent-encoded in the query, not in the path.
  EXPECT_EQ(request.target, "/v0/b/demo-app.appspot.com/o?name=" + EncodedName);
  EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + Token);
  EXPECT_EQ(request.header("X-Goog-Upload-Protocol"), "multipart");
  const std::string contentType = request.header("Content-Type");
  const std::string prefix = "multipart/related; boundary=";
  ASSERT_EQ(contentType.rfind(prefix, 0), 0u) << contentType;
  // The boundary is generated by the engine, so it is taken from the header before the body is
  // rebuilt.
  const std::string boundary = contentType.substr(prefix.size());
  // The JSON part holds é as raw UTF-8, then the media part with its own content type, then the
  // closing boundary with its trailing "--".
  EXPECT_EQ(request.body, "--" + boundary + "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" +
                              R"({"name":"BackendImage/m 1/r/é&x=1.png","contentType":"image/png",)" +
                              R"("metadata":{"userId":"u1"}})" + "\r\n--" + boundary +
                              "\r\nContent-Type: image/png\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n");
}

TEST_F(HostedStorageTest, TheDownloadURLCarriesTheFirstDownloadTokenAndDeleteSendsNoBodyWithoutAUser) {
  // The ".*" pattern answers for any object name under the bucket.
  server.record("/v0/b/demo-app.appspot.com/o/.*",
                R"({"name": "x", "downloadTokens": "tok-1,tok-2", "contentType": "image/png"})");
  Ref<NSURL> url;
  // Starts as a non-null error so the test can see the callback clear it.
  Ref<NSError> error = NSError::errorWithDomain("none", 0, nullptr);
  storageWith(config, Token).downloadURL(ObjectName, [&](Ref<NSURL> u, Ref<NSError> e) {
    url = u;
    error = e;
  });
  settleStorage();
  ASSERT_FALSE(error) << error->localizedDescription();
  ASSERT_TRUE(url);
  // "tok-1,tok-2" is a comma-separated list, and only the first token goes into the URL.
  EXPECT_EQ(url->absoluteString(),
            server.url("/v0/b/demo-app.appspot.com/o/" + EncodedName + "?alt=media&token=tok-1"));

  error = NSError::errorWithDomain("none", 0, nullptr);
  storageWith(config, std::nullopt).remove(ObjectName, [&](Ref<NSError> e) { error = e; });
  settleStorage();
  EXPECT_FALSE(error);

  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].target, "/v0/b/demo-app.appspot.com/o/" + EncodedName);
  EXPECT_EQ(received[0].header("Authorization"), std::string("Bearer ") + Token);
  EXPECT_EQ(received[1].method, "DELETE");
  EXPECT_EQ(received[1].target, "/v0/b/demo-app.appspot.com/o/" + EncodedName);
  EXPECT_EQ(received[1].header("Authorization"), "(none)");
}

TEST_F(HostedStorageTest, MapsRefusalsAndServerAnswersToTheStorageErrorCodes) {
  server.record("/v0/b/demo-app.appspot.com/o/missing", R"({"error": {"code": 404, "message": "Not Found."}})", 404);
  server.record("/v0/b/demo-app.appspot.com/o/denied", R"({"error": {"code": 403, "message": "Permission denied."}})",
                403);
  server.record("/v0/b/demo-app.appspot.com/o/bad", "oops", 400, "text/plain");
  server.record("/v0/b/demo-app.appspot.com/o/tokenless", R"({"name": "tokenless"})");
  server.serve("/v0/b/demo-app.appspot.com/o/big", std::string(64, 'x'), "application/octet-stream");

  struct Case {
    std::string name;
    long code;
    std::string inMessage;
  };
  // Status 404 maps to objectNotFound and 403 to unknown, each carrying the server's message. A
  // non-JSON 400 maps to invalidArgument with "HTTP 400", and a reply without downloadTokens maps
  // to unknown. The names "a//b" and "" are refused locally, so 4 of these 6 reach the server.
  const std::vector<Case> urlCases = {
      {"missing", FIRStorage::objectNotFound, "Not Found."},
      {"denied", FIRStorage::unknown, "Permission denied."},
      {"bad", FIRStorage::invalidArgument, "HTTP 400"},
      {"tokenless", FIRStorage::unknown, "has no download token"},
      {"a//b", FIRStorage::invalidArgument, ""},
      {"", FIRStorage::invalidArgument, ""},
  };
  for (const Case& c : urlCases) {
    Ref<NSError> error;
    bool answered = false;
    storageWith(config, std::nullopt).downloadURL(c.name, [&](Ref<NSURL> url, Ref<NSError> e) {
      answered = true;
      EXPECT_FALSE(url) << c.name;
      error = e;
    });
    // Even a name refused locally must be answered later, never from inside the call.
    EXPECT_FALSE(answered) << "answered inside the call: " << c.name;
    settleStorage();
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->domain(), FIRStorage::ErrorDomain);
    EXPECT_EQ(codeOf(error), c.code) << c.name << ": " << error->localizedDescription();
    EXPECT_NE(error->localizedDescription().find(c.inMessage), std::string::npos) << error->localizedDescription();
  }
  // The refused names were never sent.
  EXPECT_EQ(server.received().size(), 4u);

  // A download past the size asked for.
  Ref<NSError> error;
  Ref<NSData> data;
  // The object is 64 bytes, so a limit of 16 fails with downloadSizeExceeded. A limit of exactly
  // 64 succeeds, so the limit is inclusive.
  storageWith(config, std::nullopt).read("big", 16, [&](Ref<NSData> d, Ref<NSError> e) {
    data = d;
    error = e;
  });
  settleStorage();
  EXPECT_EQ(codeOf(error), FIRStorage::downloadSizeExceeded);
  storageWith(config, std::nullopt).read("big", 64, [&](Ref<NSData> d, Ref<NSError> e) {
    data = d;
    error = e;
  });
  settleStorage();
  ASSERT_TRUE(data) << (error ? error->localizedDescription() : "");
  EXPECT_EQ(data->bytes(), std::string(64, 'x'));

  // No bucket in the settings; the network off.
  HostedBackendConfig noBucket = config;
  // With the bucket cleared, the remove fails with bucketUnavailable.
  noBucket.storageBucket.clear();
  storageWith(noBucket, std::nullopt).remove("a", [&](Ref<NSError> e) { error = e; });
  settleStorage();
  EXPECT_EQ(codeOf(error), FIRStorage::bucketUnavailable);
  NetworkReachability::setReachable(false);
  // With the network off, the error is unknown with "cannot be reached", not the objectNotFound
  // that the "missing" route would otherwise give.
  storageWith(config, std::nullopt).remove("missing", [&](Ref<NSError> e) { error = e; });
  settleStorage();
  EXPECT_EQ(codeOf(error), FIRStorage::unknown);
  EXPECT_NE(error->localizedDescription().find("cannot be reached"), std::string::npos);
}

}  // namespace HostedStorageTests
