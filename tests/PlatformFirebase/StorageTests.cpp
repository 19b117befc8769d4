// The embedded storage: objects as files with metadata rows, name checks,
// no way out of the bucket folder, leftovers of dead processes, and the
// client classes through the runtime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Platform/Firebase/App/AppClients.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace StorageTests {

namespace fs = std::filesystem;

namespace {

// Wraps a std::string as an NSString object, for the dictionary keys and values passed through the
// runtime.
id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

// Reads the whole file as raw bytes. A missing or unreadable file yields an empty string.
std::string fileContent(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What an operation's completion gave.
struct Outcome {
  bool called = false;
  Ref<NSError> error;
  Ref<FIRStorageMetadata> metadata;
  Ref<NSURL> url;
  Ref<NSData> data;
};

// Each test gets its own test folder as the backend directory and a manual main loop. The
// destructor clears the fault hook and the app registry.
class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory(folder.path.string());
  }
  ~StorageTest() override {
    StorageBucket::setFaultForTesting(nullptr);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
  }
  // Configures, once per name, an app of the project photos whose STORAGE_BUCKET is `bucket`,
  // leaving the key out when `bucket` is empty. It then returns that app's storage client.
  static Ref<FIRStorage> storage(const std::string& bucket = "photos-bucket") {
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>PROJECT_ID</key>"
        "<string>photos</string>";
    if (!bucket.empty()) plist += "<key>STORAGE_BUCKET</key><string>" + bucket + "</string>";
    plist += "</dict></plist>";
    // For example, the default gives "storage-app-photos-bucket", the name the runtime test looks
    // up, and a 256-byte bucket gives an app of its own.
    const std::string name = "storage-app-" + bucket;
    if (!FIRApp::appNamed(name)) FIRApp::configureWithNameOptions(name, FIROptions::optionsWithPropertyListData(plist));
    return FIRStorage::storageForApp(FIRApp::appNamed(name));
  }
  /// Lets the buckets' threads and the main loop finish what they were
  /// asked, as the host does after each command.
  static void settle() {
    // Four rounds of waiting on the database threads and then running the main loop. Unlike the
    // backend test, no shared worker is waited on here.
    for (int round = 0; round < 4; ++round) {
      FIRApp::waitForDatabases();
      RunLoop::main().runUntilIdle();
    }
  }
  // The bucket's folder is the backend directory, then the project, then "storage", then the
  // bucket name. This holds only for the default bucket.
  fs::path bucketFolder() const { return folder.path / "photos" / "storage" / "photos-bucket"; }

  static Outcome put(const Ref<FIRStorageReference>& reference, const std::string& bytes,
                     const Ref<FIRStorageMetadata>& metadata = nullptr) {
    Outcome outcome;
    // The completion writes into a local by reference, so it must run during settle(), before the
    // helper returns.
    reference->putData(NSData::dataWithBytes(bytes), metadata, [&](Ref<FIRStorageMetadata> stored, Ref<NSError> error) {
      outcome = {true, error, stored, nullptr, nullptr};
    });
    // put and downloadURL also require that the completion did not run inside the call; read and
    // remove do not check this.
    EXPECT_FALSE(outcome.called) << "a completion inside the call";
    settle();
    // Only put requires that the completion ran. The other helpers leave this to the caller's
    // checks on the outcome.
    EXPECT_TRUE(outcome.called);
    return outcome;
  }
  static Outcome downloadURL(const Ref<FIRStorageReference>& reference) {
    Outcome outcome;
    reference->downloadURL([&](Ref<NSURL> url, Ref<NSError> error) { outcome = {true, error, nullptr, url, nullptr}; });
    EXPECT_FALSE(outcome.called) << "a completion inside the call";
    settle();
    return outcome;
  }
  // maxSize is a byte limit. A stored object larger than it fails with downloadSizeExceeded: for
  // example, the 14 bytes of "second version" against a limit of 5.
  static Outcome read(const Ref<FIRStorageReference>& reference, int64_t maxSize) {
    Outcome outcome;
    reference->dataWithMaxSize(maxSize, [&](Ref<NSData> data, Ref<NSError> error) {
      outcome = {true, error, nullptr, nullptr, data};
    });
    settle();
    return outcome;
  }
  static Outcome remove(const Ref<FIRStorageReference>& reference) {
    Outcome outcome;
    reference->deleteObject([&](Ref<NSError> error) { outcome = {true, error, nullptr, nullptr, nullptr}; });
    settle();
    return outcome;
  }

  ScopedTestFolder folder{"storage"};
  ManualMainLoop loop;
};

}  // namespace

TEST_F(StorageTest, ObjectsRoundTripThroughTheRuntimeSelectors) {
  ASSERT_TRUE(storage()->bucket());
  // The client is fetched through the class selector "storageForApp:", for the app that storage()
  // configured.
  Ref<FIRStorage> client = objc::send<Ref<FIRStorage>>(FIRStorage::staticClass()->self(),
                                                       "storageForApp:", FIRApp::appNamed("storage-app-photos-bucket"));
  auto root = objc::send<Ref<FIRStorageReference>>(client, "reference");
  // Each child: argument holds slashes of its own. The full path joins the two with one slash.
  auto file = objc::send<Ref<FIRStorageReference>>(
      objc::send<Ref<FIRStorageReference>>(root, "child:", std::string("BackendImage/m1")),
      "child:", std::string("r1/v1.png"));
  EXPECT_EQ(file->fullPath(), "BackendImage/m1/r1/v1.png");

  // The metadata object is built through createInstance and initWithDictionary: with an empty
  // dictionary, and then given custom metadata through its setter.
  auto metadata = objc::send<Ref<FIRStorageMetadata>>(
      FIRStorageMetadata::staticClass()->createInstance(),
      "initWithDictionary:", std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{}));
  ASSERT_TRUE(metadata);
  objc::send<void>(metadata, "setCustomMetadata:",
                   std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{{text("userId"), text("u-7")}}));
  // A leading signature followed by text. The metadata names no content type, so the expected type
  // below must come from these bytes.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";
  Outcome stored;
  objc::send<void>(file, "putData:metadata:completion:", NSData::dataWithBytes(png), metadata,
                   NSBlock::make([&](Ref<FIRStorageMetadata> answer, Ref<NSError> error) {
                     stored = {true, error, answer, nullptr, nullptr};
                   }));
  EXPECT_FALSE(stored.called);
  settle();
  ASSERT_TRUE(stored.called);
  // The streamed description is evaluated only when the assertion fails, that is, when an error is
  // present.
  ASSERT_FALSE(stored.error) << stored.error->localizedDescription();
  EXPECT_EQ(stored.metadata->size(), int64_t(png.size()));
  EXPECT_EQ(stored.metadata->contentType(), "image/png");  // none given: from the bytes
  EXPECT_EQ(stored.metadata->customMetadata(), (FIRStorageMetadata::CustomMetadata{{"userId", "u-7"}}));

  // Each segment of the object's name becomes a nested folder under the bucket folder, and the
  // last segment becomes the file.
  const fs::path onDisk = bucketFolder() / "BackendImage" / "m1" / "r1" / "v1.png";
  EXPECT_EQ(fileContent(onDisk), png);
  // The ".uploads" folder sits beside the bucket folders and must be empty once the put has
  // finished.
  EXPECT_TRUE(fs::is_empty(folder.path / "photos" / "storage" / ".uploads"));

  Outcome url;
  objc::send<void>(file, "downloadURLWithCompletion:", NSBlock::make([&](Ref<NSURL> answer, Ref<NSError> error) {
                     url = {true, error, nullptr, answer, nullptr};
                   }));
  settle();
  ASSERT_TRUE(url.url);
  // The embedded backend's download URL is the file URL of the object's path on disk.
  EXPECT_EQ(url.url->absoluteString(), NSURL::fileURLWithPath(onDisk.string())->absoluteString());

  Outcome data;
  // The limit of 100 is above the 14 bytes stored, so the read succeeds.
  objc::send<void>(file, "dataWithMaxSize:completion:", (long long)100,
                   NSBlock::make([&](Ref<NSData> answer, Ref<NSError> error) {
                     data = {true, error, nullptr, nullptr, answer};
                   }));
  settle();
  ASSERT_TRUE(data.data);
  EXPECT_EQ(data.data->bytes(), png);

  // Listing returns the stored rows, including the custom metadata given at put.
  const auto listed = client->bucket()->list("BackendImage/");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "BackendImage/m1/r1/v1.png");
  EXPECT_EQ(listed[0].customMetadata, (FIRStorageMetadata::CustomMetadata{{"userId", "u-7"}}));

  Outcome removed;
  objc::send<void>(file, "deleteWithCompletion:", NSBlock::make([&](Ref<NSError> error) {
                     removed = {true, error, nullptr, nullptr, nullptr};
                   }));
  settle();
  ASSERT_TRUE(removed.called);
  EXPECT_FALSE(removed.error);
  EXPECT_FALSE(fs::exists(onDisk));
  EXPECT_TRUE(client->bucket()->list("").empty());
  // After removal, looking up the object again reports objectNotFound.
  EXPECT_EQ(downloadURL(file).error->code(), FIRStorage::objectNotFound);
}

TEST_F(StorageTest, ReplacingAndReadingLimitsAndListingByPrefix) {
  auto root = storage()->reference();
  ASSERT_FALSE(put(root->child("a/one.txt"), "first").error);
  // A second put to the same name replaces the content; the reads below see only the second
  // version.
  ASSERT_FALSE(put(root->child("a/one.txt"), "second version").error);
  ASSERT_FALSE(put(root->child("ab.txt"), "x").error);
  ASSERT_FALSE(put(root->child("b/two.txt"), "y").error);

  EXPECT_EQ(read(root->child("a/one.txt"), 100).data->bytes(), "second version");
  Outcome tooLarge = read(root->child("a/one.txt"), 5);
  ASSERT_TRUE(tooLarge.error);
  EXPECT_EQ(tooLarge.error->code(), FIRStorage::downloadSizeExceeded);
  EXPECT_EQ(read(root->child("a/missing.txt"), 100).error->code(), FIRStorage::objectNotFound);
  // Removing an object that does not exist fails with the same objectNotFound as reading it.
  EXPECT_EQ(remove(root->child("a/missing.txt")).error->code(), FIRStorage::objectNotFound);

  std::vector<std::string> names;
  // The prefix "a" is matched as plain text, not as a folder. "ab.txt" is listed after
  // "a/one.txt", and "b/two.txt" is not listed.
  for (const auto& object : storage()->bucket()->list("a")) names.push_back(object.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a/one.txt", "ab.txt"}));
  // With "a/" only the folder's object is listed. Its size is the 14 bytes of the replacement, not
  // the 5 of the first put.
  EXPECT_EQ(storage()->bucket()->list("a/")[0].size, int64_t(std::string("second version").size()));
}

TEST_F(StorageTest, NamesThatCannotNameAnObjectAreRefusedAndWriteNothing) {
  auto root = storage()->reference();
  // Segments of 200 bytes, each under the 255 a folder name can take, are added while another
  // would keep the name under 1024. This gives 5 segments and 1005 bytes.
  const std::string longSegment(200, 's');
  std::string longest;  // 1024 bytes in segments a folder can hold
  while (longest.size() + longSegment.size() + 1 < 1024) longest += longSegment + "/";
  // The remaining 19 bytes are filled with 't', so the name is exactly 1024 bytes. Adding one more
  // byte, as one case does, must be refused.
  longest += std::string(1024 - longest.size(), 't');
  ASSERT_EQ(longest.size(), 1024u);
  // A refused name must fail with invalidArgument. Any other name must be stored.
  const struct {
    std::string name;
    bool refused;
  } cases[] = {
      {"", true},
      {".", true},
      {"..", true},
      {"../outside.txt", true},
      {"a/../../outside.txt", true},
      {"a/./b", true},
      {"a//b", true},
      {"/a", true},
      {"a/", true},
      {std::string("a\0b", 3), true},
      {longest + "u", true},
      {longest, false},
      {"..hidden/...", false},
      {"space and ümlaut.png", false},
  };
  for (const auto& c : cases) {
    // The reference is made directly from the raw name, so the name reaches the bucket as written.
    Outcome outcome = put(FIRStorageReference::make(storage(), c.name), "bytes");
    if (c.refused) {
      ASSERT_TRUE(outcome.error) << c.name;
      EXPECT_EQ(outcome.error->code(), FIRStorage::invalidArgument) << c.name;
    } else {
      // The description is streamed only on failure, when an error is present.
      EXPECT_FALSE(outcome.error) << c.name << ": " << outcome.error->localizedDescription();
    }
  }
  // These are the two places where the names climbing out of the bucket would have written.
  EXPECT_FALSE(fs::exists(folder.path / "photos" / "storage" / "outside.txt"));
  EXPECT_FALSE(fs::exists(folder.path / "photos" / "outside.txt"));
  // Only the three accepted names are stored: the 1024-byte name, "..hidden/..." and the name with
  // a space and an umlaut.
  EXPECT_EQ(storage()->bucket()->list("").size(), 3u);
}

TEST_F(StorageTest, LinksInsideTheBucketAreNotFollowed) {
  auto client = storage();
  const fs::path outside = folder.path / "outside";
  fs::create_directories(outside);
  // A folder link inside the bucket points outside it.
  fs::create_symlink(outside, bucketFolder() / "linked");
  // A put whose path passes through the link must fail and leave nothing in the linked folder.
  Outcome throughLink = put(client->reference()->child("linked/planted.txt"), "x");
  ASSERT_TRUE(throughLink.error);
  EXPECT_FALSE(fs::exists(outside / "planted.txt"));

  // A stored object whose file was swapped for a link is not read through it.
  ASSERT_FALSE(put(client->reference()->child("secret.txt"), "mine").error);
  std::ofstream(outside / "theirs.txt") << "theirs";
  // The stored file is removed but its metadata row is left, and a link to an outside file takes
  // its place.
  fs::remove(bucketFolder() / "secret.txt");
  fs::create_symlink(outside / "theirs.txt", bucketFolder() / "secret.txt");
  Outcome read = StorageTest::read(client->reference()->child("secret.txt"), 100);
  // The read must fail and return no data.
  EXPECT_TRUE(read.error);
  EXPECT_FALSE(read.data);
}

TEST_F(StorageTest, TempFilesOfGoneProcessesAreRemovedWhenTheBucketOpens) {
  const fs::path uploads = folder.path / "photos" / "storage" / ".uploads";
  fs::create_directories(uploads);
  // A pid above the system's limit belongs to no process.
  const fs::path dead = uploads / "2147483646-1-77";
  // A leftover named with this process's own pid must survive the sweep.
  const fs::path alive = uploads / (std::to_string(::getpid()) + "-9-5");
  std::ofstream(dead) << "half an upload";
  std::ofstream(alive) << "an upload in progress";
  // Opening the bucket through storage() is what runs the sweep of leftovers.
  ASSERT_TRUE(storage()->bucket());
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive));
}

TEST_F(StorageTest, InjectedFaultsAndAMissingBucketFailThroughTheCompletion) {
  auto root = storage()->reference();
  ASSERT_FALSE(put(root->child("kept.txt"), "kept").error);
  // The fault refuses only a put of "fails.txt", with the reason "disk full"; every other
  // operation runs.
  StorageBucket::setFaultForTesting([](const std::string& operation, const std::string& name) {
    return operation == "put" && name == "fails.txt" ? std::optional<std::string>("disk full") : std::nullopt;
  });
  Outcome failed = put(root->child("fails.txt"), "lost");
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->localizedDescription(), "disk full");
  EXPECT_FALSE(fs::exists(bucketFolder() / "fails.txt"));
  EXPECT_FALSE(put(root->child("other.txt"), "fine").error);
  // Only "kept.txt" and "other.txt" are stored; the refused put left no row.
  EXPECT_EQ(storage()->bucket()->list("").size(), 2u);

  // No bucket, and one too long to be a folder's name: no storage, and
  // every operation fails.
  const std::string unusable = "the project photos names no storage bucket that can be used";
  // There are two unusable buckets: one not named, and one of 256 bytes. The second's reason
  // extends the first's with the length.
  for (const auto& [bucket, reason] :
       {std::pair{std::string(), unusable},
        std::pair{std::string(256, 'b'), unusable + ": its name is longer than a folder's (256 bytes, 255 at most)"}}) {
    SCOPED_TRACE(bucket.size());
    // Each bucket string gives an app of its own, since the app's name includes it.
    const Ref<FIRStorage> none = storage(bucket);
    // A storage client still exists without a bucket, and it carries the reason instead.
    EXPECT_FALSE(none->bucket());
    EXPECT_EQ(none->unavailableReason(), reason);
    Outcome noBucket = put(none->reference()->child("a.txt"), "x");
    ASSERT_TRUE(noBucket.error);
    // A put on a storage client without a bucket fails through its completion with
    // bucketUnavailable.
    EXPECT_EQ(noBucket.error->code(), FIRStorage::bucketUnavailable);
  }
  // A bucket name of 255 bytes opens a bucket.
  EXPECT_TRUE(storage(std::string(255, 'b'))->bucket()) << "the longest name a folder takes";
}

TEST_F(StorageTest, ABucketFolderTheSystemRefusesIsAReasonNotAStop) {
  std::string reason;
  // The app's embedded database store is fetched with a reason on failure, and then handed to
  // StorageBucket::open directly.
  const auto store = storage()->app()->embeddedDatabase(&reason);
  ASSERT_TRUE(store) << reason;
  const fs::path tooLong = folder.path / "photos" / "storage" / std::string(300, 'b');
  // A 300-byte folder name is refused by the file system. open returns null, and the reason
  // includes the system's own message.
  EXPECT_FALSE(StorageBucket::open(tooLong, store, &reason));
  EXPECT_NE(reason.find("cannot be made: File name too long"), std::string::npos) << reason;
  // A plain file already stands where the bucket folder would be made.
  std::ofstream(folder.path / "photos" / "storage" / "taken") << "a file";
  EXPECT_FALSE(StorageBucket::open(folder.path / "photos" / "storage" / "taken", store, &reason));
  EXPECT_NE(reason.find("cannot be made"), std::string::npos) << reason;
}

// A client whose set-up fails is not kept: the next call sets one up anew.
struct SetUpClient {
  // Counts how many set-up calls have run on this client.
  int setUps = 0;
};

TEST_F(StorageTest, AClientWhoseSetUpThrowsIsNotKept) {
  // Called only to configure the app that the next line looks up.
  storage();  // configures an app
  const Ref<FIRApp> app = FIRApp::appNamed("storage-app-photos-bucket");
  ASSERT_TRUE(app);
  // An exception from the set-up passes out of AppClients::of.
  EXPECT_THROW(AppClients<SetUpClient>::of(
                   app, "clientForApp:", [](SetUpClient&) { throw std::runtime_error("set-up failed"); }),
               std::runtime_error);
  // After the throw, no client remains registered for the app.
  EXPECT_FALSE(AppClients<SetUpClient>::made().contains(app.get()));
  // The next call makes a new client and sets it up once.
  const Ref<SetUpClient> client = AppClients<SetUpClient>::of(app, "clientForApp:", [](SetUpClient& c) { ++c.setUps; });
  EXPECT_EQ(client->setUps, 1);
  // A later call returns the same client without running its set-up again.
  EXPECT_EQ(AppClients<SetUpClient>::of(app, "clientForApp:", [](SetUpClient& c) { ++c.setUps; }), client);
  EXPECT_EQ(client->setUps, 1);
  // The registry of made clients outlives the test, so it is emptied here.
  AppClients<SetUpClient>::made().clear();
}

}  // namespace StorageTests
