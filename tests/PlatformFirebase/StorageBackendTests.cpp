// The two storage backends held to the same answers through their one
// interface where they cannot serve: each operation fails through its
// completion, later, with the storage error domain's code and the reason.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Storage/EmbeddedStorage.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/HostedStorage.h"
#include "Platform/Firebase/Storage/StorageBackend.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/LoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace StorageBackendTests {

namespace {

/// What one operation's completion gave.
struct Answer {
  int calls = 0;
  bool value = false;  // metadata, a URL or bytes came with it
  long code = 0;       // 0: no error
  std::string message;
};

// Each test gets its own test folder as the backend directory, a manual main loop, a loopback
// server for the hosted backend and hosted settings that point at it. The destructor clears the
// test fault and the app registry, so neither reaches the next test.
class StorageBackendTest : public ::testing::Test {
 protected:
  StorageBackendTest() {
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory(folder.path.string());
    // The hosted backend's storage URL is the loopback server's root, so any request the hosted
    // engine sends lands there and shows in server.received().
    hosted.storageURL = server.url("");
    hosted.storageBucket = "demo-app.appspot.com";
    hosted.projectId = "demo-app";
    // Requests under /v0/ would be answered with "{}". The test asserts the server received
    // nothing, so this answer matters only if a backend reaches it.
    server.record("/v0/.*", "{}");
  }
  ~StorageBackendTest() override {
    // The fault is cleared first because a case installs it inside its factory, and a failing
    // assertion could leave it set.
    StorageBucket::setFaultForTesting(nullptr);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
  }

  /// An app of the project "photos" on the embedded backend; `bucket` empty
  /// names none.
  static FIRApp& embeddedApp(const std::string& bucket) {
    // The property list always names the project photos. STORAGE_BUCKET is added only for a
    // non-empty `bucket`, so "" gives an app with no bucket at all.
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>PROJECT_ID</key>"
        "<string>photos</string>";
    if (!bucket.empty()) plist += "<key>STORAGE_BUCKET</key><string>" + bucket + "</string>";
    plist += "</dict></plist>";
    // The app name follows the bucket: "" gives "backend-app-" and "photos-bucket" gives
    // "backend-app-photos-bucket", the name the final listing looks up.
    const std::string name = "backend-app-" + bucket;
    // An app is configured only once per name; later calls in the same test reuse it.
    if (!FIRApp::appNamed(name)) FIRApp::configureWithNameOptions(name, FIROptions::optionsWithPropertyListData(plist));
    return *FIRApp::appNamed(name);
  }
  /// A token source that answers later, as the signed-in user's would.
  static HostedStorage::IdTokenSource tokenAnswering(std::optional<std::string> token, std::string error) {
    // The reply is posted to the main run loop instead of being called at once, so the token or
    // error arrives only when runEach pumps the loop. The bool argument is ignored.
    return [token, error](bool, HostedStorage::TokenReply reply) {
      RunLoop::main().post([reply = std::move(reply), token, error] { reply(token, error); });
    };
  }

  /// Runs each operation on the object "a/b.txt" and answers what each
  /// completion gave, by the name the test fault knows it by.
  static std::map<std::string, Answer> runEach(StorageBackend& backend) {
    std::map<std::string, Answer> answers;
    // Records one completion under its operation's name: whether a value came, the error's code (0
    // when there is none) and its description. Any error must also carry FIRStorage's error
    // domain.
    const auto note = [&answers](const std::string& operation, bool value, const Ref<NSError>& error) {
      Answer& answer = answers[operation];
      ++answer.calls;
      answer.value = value;
      answer.code = error ? error->code() : 0;
      answer.message = error ? error->localizedDescription() : "";
      if (error) { EXPECT_EQ(error->domain(), FIRStorage::ErrorDomain) << operation; }
    };
    backend.put("a/b.txt", "bytes", std::nullopt, {{"userId", "u1"}},
                [&](Ref<FIRStorageMetadata> m, Ref<NSError> e) { note("put", m != nullptr, e); });
    backend.downloadURL("a/b.txt", [&](Ref<NSURL> u, Ref<NSError> e) { note("downloadURL", u != nullptr, e); });
    backend.read("a/b.txt", 100, [&](Ref<NSData> d, Ref<NSError> e) { note("read", d != nullptr, e); });
    // Removal yields no value, so its flag is always false. Its key is "delete", the name the test
    // fault receives.
    backend.remove("a/b.txt", [&](Ref<NSError> e) { note("delete", false, e); });
    // Every call must return before its completion runs; an answer already present means a
    // completion ran inside the call.
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    // Four rounds of waiting on the database threads, the shared worker and the main loop let work
    // that passes between these queues several times reach its completion.
    for (int round = 0; round < 4; ++round) {
      FIRApp::waitForDatabases();
      Worker::shared().waitUntilIdle();
      RunLoop::main().runUntilIdle();
    }
    return answers;
  }

  ScopedTestFolder folder{"storage-backend"};
  ManualMainLoop loop;
  LoopbackServer server;
  HostedBackendConfig hosted;
};

}  // namespace

TEST_F(StorageBackendTest, EachOperationFailsThroughItsCompletionOnBothEnginesWhenTheyCannotServe) {
  // A copy of the fixture's hosted settings with the bucket cleared, captured by value by the last
  // case.
  HostedBackendConfig noBucket = hosted;
  noBucket.storageBucket.clear();
  // Each case pairs a backend factory with the code and message every operation must fail with.
  // With namesOperation set, the operation's name is appended, so the fault case expects "refused
  // a/b.txt on put" and so on.
  const struct {
    const char* what;
    std::function<std::unique_ptr<StorageBackend>()> make;
    long code;
    std::string message;  // followed by the operation's name when `namesOperation`
    bool namesOperation = false;
  } cases[] = {
      {"embedded, no bucket named", [] { return std::make_unique<EmbeddedStorage>(embeddedApp(""), ""); },
       FIRStorage::bucketUnavailable,
       "the storage cannot be used: the project photos names no storage bucket that can be used"},
      {"embedded, a test fault on every operation",
       [] {
         // The fault refuses every operation on every object, with a reason naming both. It is
         // installed inside the factory so it is in place before the backend runs.
         StorageBucket::setFaultForTesting([](const std::string& operation, const std::string& name) {
           return std::optional<std::string>("refused " + name + " on " + operation);
         });
         return std::make_unique<EmbeddedStorage>(embeddedApp("photos-bucket"), "photos-bucket");
       },
       FIRStorage::unknown, "refused a/b.txt on ", true},
      {"hosted, no ID token to be had",
       [this] { return std::make_unique<HostedStorage>(hosted, tokenAnswering(std::nullopt, "offline")); },
       FIRStorage::unknown, "the signed-in user's ID token cannot be had: offline"},
      {"hosted, no bucket in the settings",
       [noBucket] { return std::make_unique<HostedStorage>(noBucket, tokenAnswering("id-token", "")); },
       FIRStorage::bucketUnavailable, "the storage cannot be used: the project demo-app names no storage bucket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh backend is made for each case and destroyed at the end of the iteration.
    std::unique_ptr<StorageBackend> backend = c.make();
    const std::map<std::string, Answer> answers = runEach(*backend);
    // The fault is cleared right after the run, so later cases and the final listing run without
    // it.
    StorageBucket::setFaultForTesting(nullptr);
    for (const char* operation : {"put", "downloadURL", "read", "delete"}) {
      const auto found = answers.find(operation);
      // ASSERT stops the case when an operation never answered, because the lookup below would be
      // invalid.
      ASSERT_NE(found, answers.end()) << operation << " never answered";
      const Answer& answer = found->second;
      EXPECT_EQ(answer.calls, 1) << operation;
      EXPECT_FALSE(answer.value) << operation;
      // The message is streamed in so that a wrong code shows the reason that came with it.
      EXPECT_EQ(answer.code, c.code) << operation << ": " << answer.message;
      EXPECT_EQ(answer.message, c.namesOperation ? c.message + operation : c.message) << operation;
    }
  }
  // Nothing reached the server, and nothing was stored.
  EXPECT_TRUE(server.received().empty());
  // The embedded bucket of the fault case is listed with no fault set. An empty list means its
  // refused put wrote no object.
  EXPECT_TRUE(FIRStorage::storageForApp(FIRApp::appNamed("backend-app-photos-bucket"))->bucket()->list("").empty());
}

}  // namespace StorageBackendTests
