// Record images uploaded to the embedded storage: sizes, formats, paths,
// the uploader's metadata, and one completion per call whatever fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/Images/BackendImagesManager.h"
#include "VXFBackend/Managers/Images/BackendSignedInUserSource.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendImagesManagerTests {

namespace fs = std::filesystem;
using Error = BackendImagesManager::DatabaseError;

namespace {

// Wraps a picture filled with one colour; an alpha below 1 makes every pixel partly transparent,
// and that decides the stored format.
Ref<VXBackendImage> picture(int width, int height, double alpha = 1) {
  return VXBackendImage::imageWithImage(
      UIImage::imageWithSize({double(width), double(height)}, UIColor::colorWithRed(0.2, 0.4, 0.6, alpha)));
}

/// What the completions of one call gave.
struct Completions {
  // count must end at exactly 1 for each upload call; error keeps what the last completion
  // reported.
  int count = 0;
  std::optional<Error> error;
};

class ImagesManagerTest : public BackendProjectFixture::BackendProjectTest {
 protected:
  // Every upload in these tests is for the record reference r1 of model m1, so its files land
  // under BackendImage/m1/r1/.
  ImagesManagerTest() {
    app = applicationWithBucket();
    manager = BackendImagesManager::managerWithApplication(app);
    reference = VXBackendRecordReference::referenceWithFirebaseUniqueId("r1", "Ann", "m1");
  }
  // Clears the fault hook and the signed-in uid, both set through static calls, so neither reaches
  // the next test.
  ~ImagesManagerTest() override {
    StorageBucket::setFaultForTesting(nullptr);
    BackendImagesManager::setSignedInUserUidForTesting(std::nullopt);
  }

  // The Firebase configuration is a base64-encoded plist naming project pictures and bucket
  // pictures-bucket; bucketFolder below follows from these two names.
  static Ref<VXApplication> applicationWithBucket() {
    auto made = VXApplication::application();
    made->applicationInfoHelper()->setFirebaseConfigDataStr(
        Base64::encode("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                       "<key>PROJECT_ID</key><string>pictures</string>"
                       "<key>STORAGE_BUCKET</key><string>pictures-bucket</string></dict></plist>"));
    made->applicationInfoHelper()->setFirebaseProjectFullyCreated(true);
    return made;
  }
  // Reached through the app's Firebase app on each call, to read the stored objects' content type
  // and metadata.
  std::shared_ptr<StorageBucket> bucket() const {
    return FIRStorage::storageForApp(BackendFirebaseAppsManager::firebaseAppForVXApplication(app))->bucket();
  }
  fs::path bucketFolder() const { return folder.path / "Backend" / "pictures" / "storage" / "pictures-bucket"; }

  /// Uploads, checks that nothing completes inside the call, and lets the
  /// main loop run.
  Completions upload(const BackendImagesManager::UpdatedImages& images) {
    // The completion captures this local by reference, so it is counted only while settle runs
    // inside this function.
    Completions completions;
    manager->uploadBackendImages(reference, images, [&](const BackendImagesManager::UploadResult& uploaded) {
      ++completions.count;
      completions.error = uploaded.error();
    });
    // A count above 0 here would mean the manager completed synchronously; completions have to
    // come from the main loop.
    EXPECT_EQ(completions.count, 0) << "a completion inside the call";
    settle();
    return completions;
  }
  static Ref<UIImage> storedPicture(const fs::path& file) { return UIImage::imageWithContentsOfFile(file.string()); }

  Ref<VXApplication> app;
  Ref<BackendImagesManager> manager;
  Ref<VXBackendRecordReference> reference;
};

}  // namespace

// Opaque pictures are fitted to 1600 pixels on the longest side: 4000 by 3000 scales by 0.4 to
// 1600 by 1200, while 800 by 600 is already within that and kept.
TEST_F(ImagesManagerTest, LargeOpaquePicturesBecomeFittedJpegsAndTransparentOnesPngs) {
  auto large = picture(4000, 3000);
  auto small = picture(800, 600);
  auto transparent = picture(120, 90, 0.5);
  // Three images in one call still give exactly one completion.
  Completions done = upload({{"large", large}, {"small", small}, {"see-through", transparent}});
  EXPECT_EQ(done.count, 1);
  EXPECT_EQ(done.error, std::nullopt);

  const struct {
    Ref<VXBackendImage> image;
    const char* file;
    const char* contentType;
    int width, height;
  } expected[] = {
      {large, "large.jpg", "image/jpeg", 1600, 1200},
      {small, "small.jpg", "image/jpeg", 800, 600},  // never enlarged
      {transparent, "see-through.png", "image/png", 120, 90},
  };
  for (const auto& e : expected) {
    const fs::path file = bucketFolder() / "BackendImage" / "m1" / "r1" / e.file;
    Ref<UIImage> stored = storedPicture(file);
    ASSERT_TRUE(stored) << file;
    EXPECT_EQ(stored->pixelWidth(), e.width) << e.file;
    EXPECT_EQ(stored->pixelHeight(), e.height) << e.file;
    ASSERT_TRUE(e.image->downloadUrl()) << e.file;
    // The value's download URL becomes the file URL of the stored file in the bucket folder.
    EXPECT_EQ(e.image->downloadUrl()->absoluteString(), NSURL::fileURLWithPath(file.string())->absoluteString());
    EXPECT_TRUE(e.image->image()) << "the picture stays in the value";
    StorageBucket::Object object;
    ASSERT_TRUE(bucket()->find(std::string("BackendImage/m1/r1/") + e.file, &object));
    EXPECT_EQ(object.contentType, e.contentType);
    EXPECT_TRUE(object.customMetadata.empty()) << "nobody is signed in";
  }
  // The half alpha of the transparent picture survives: 0.5 of 255 is 127.5, stored as 128.
  EXPECT_EQ(storedPicture(bucketFolder() / "BackendImage/m1/r1/see-through.png")->pixelAt(3, 3)[3], 128);
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Debug, "BackendImagesManager - upload - m1 - r1 - 3"));
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Verbose, "BackendImagesManager - image has alpha - r1 - see-through"));
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Verbose, "Upload Backend Image - all success - r1 - large"));

  // Uploaded values are not uploaded again.
  fs::remove_all(bucketFolder() / "BackendImage");
  EXPECT_EQ(upload({{"large", large}, {"small", small}}).error, std::nullopt);
  EXPECT_FALSE(fs::exists(bucketFolder() / "BackendImage"));
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Verbose, "BackendImagesManager - image uploaded - r1 - large"));
}

TEST_F(ImagesManagerTest, TheFormatFollowsTheAlphaChannelNotTheOpacityOfThePixels) {
  const auto file = [](const char* name) {
    Ref<UIImage> image = UIImage::imageWithContentsOfFile(std::string(VX_FIXTURES_DIR) + "/images/" + name);
    EXPECT_TRUE(image) << name;
    return VXBackendImage::imageWithImage(image);
  };
  // A picture decoded from JPEG data has no alpha channel, so it stays a JPEG.
  auto jpeg = VXBackendImage::imageWithImage(
      UIImage::imageWithData(UIImage::imageWithSize({6, 4}, UIColor::redColor())->JPEGRepresentation(0.8)));
  // Every pixel of each is opaque; only the first has an alpha channel.
  Completions done = upload({{"screenshot", file("opaque-rgba.png")}, {"rgb", file("rgb.png")}, {"photo", jpeg}});
  EXPECT_EQ(done.error, std::nullopt);
  // The extension and the content type follow the same choice: PNG for the image with an alpha
  // channel, JPEG for the other two.
  for (const auto& [name, contentType] : {std::pair{"screenshot.png", "image/png"}, std::pair{"rgb.jpg", "image/jpeg"},
                                          std::pair{"photo.jpg", "image/jpeg"}}) {
    StorageBucket::Object object;
    EXPECT_TRUE(bucket()->find(std::string("BackendImage/m1/r1/") + name, &object)) << name;
    EXPECT_EQ(object.contentType, contentType) << name;
  }
  Ref<UIImage> stored = storedPicture(bucketFolder() / "BackendImage/m1/r1/screenshot.png");
  ASSERT_TRUE(stored);
  // PNG is lossless, so the first pixel of the fixture compares exactly.
  EXPECT_EQ(stored->pixelAt(0, 0), (UIImage::Pixel{200, 30, 30, 255}));
}

TEST_F(ImagesManagerTest, TheSignedInUsersUidIsTheObjectsUserId) {
  // The uid set here becomes the object's only custom metadata entry, userId.
  BackendImagesManager::setSignedInUserUidForTesting("uid-42");
  ASSERT_EQ(upload({{"photo", picture(10, 10)}}).error, std::nullopt);
  StorageBucket::Object object;
  ASSERT_TRUE(bucket()->find("BackendImage/m1/r1/photo.jpg", &object));
  EXPECT_EQ(object.customMetadata, (std::vector<std::pair<std::string, std::string>>{{"userId", "uid-42"}}));
}

// The user manager's slot answers who is signed in; whatever holds it is
// asked through the signed-in user interface.
class SignedInAs : public NSObject, public BackendSignedInUserSource {
 public:
  // Built with null, it answers that nobody is signed in.
  explicit SignedInAs(Ref<FIRUser> user) : user_(std::move(user)) {}
  Ref<FIRUser> currentFirebaseUser() const override { return user_; }

 private:
  Ref<FIRUser> user_;
};

TEST_F(ImagesManagerTest, TheUserManagersSignedInUserTagsTheUploadAndNobodyLeavesItUntagged) {
  // The backend user auth manager slot of the application holds the helper that the manager asks
  // at upload time.
  const auto slot = VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendUserAuthManager);
  StorageBucket::Object object;
  slot.setHelper(std::make_shared<SignedInAs>(FIRUser::make("uid-7", "ann@example.com")), *app);
  ASSERT_EQ(upload({{"photo", picture(10, 10)}}).error, std::nullopt);
  ASSERT_TRUE(bucket()->find("BackendImage/m1/r1/photo.jpg", &object));
  EXPECT_EQ(object.customMetadata, (std::vector<std::pair<std::string, std::string>>{{"userId", "uid-7"}}));

  // Replacing the helper with one that has no user uploads the same name again, and the
  // overwritten object carries no metadata.
  slot.setHelper(std::make_shared<SignedInAs>(nullptr), *app);
  ASSERT_EQ(upload({{"photo", picture(10, 10)}}).error, std::nullopt);
  ASSERT_TRUE(bucket()->find("BackendImage/m1/r1/photo.jpg", &object));
  EXPECT_TRUE(object.customMetadata.empty());
}

TEST_F(ImagesManagerTest, OneFailureCompletesOnceAfterEveryUploadAndTheOthersKeepTheirUrls) {
  // A put failure is general and leaves no bad.jpg; a download URL failure comes after the file is
  // stored, so bad.jpg exists but the value is not marked uploaded.
  const struct {
    const char* operation;  // the storage operation that fails for "bad"
    Error error;
    bool badStored;
  } cases[] = {
      {"put", Error::general, false},
      {"downloadURL", Error::generateDownloadUrlFailed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    // Cleared each round so the file checks see only this case's uploads.
    fs::remove_all(bucketFolder() / "BackendImage");
    // The hook returns an error text only for the chosen operation on bad.jpg; none lets every
    // other operation through.
    StorageBucket::setFaultForTesting(
        [operation = std::string(c.operation)](const std::string& op, const std::string& name) {
          return op == operation && name == "BackendImage/m1/r1/bad.jpg" ? std::optional<std::string>("refused by test")
                                                                         : std::nullopt;
        });
    auto good = picture(20, 10);
    auto bad = picture(20, 10);
    Completions done = upload({{"bad", bad}, {"good", good}});
    // Even with one failure, the call completes once, after good has also been uploaded.
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(done.error, c.error);
    EXPECT_TRUE(good->isUploaded());
    EXPECT_FALSE(bad->isUploaded());
    EXPECT_TRUE(fs::exists(bucketFolder() / "BackendImage/m1/r1/good.jpg"));
    EXPECT_EQ(fs::exists(bucketFolder() / "BackendImage/m1/r1/bad.jpg"), c.badStored);
  }
  // Checked after both rounds, since each round logs its own failure; the put message carries the
  // reason twice.
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error,
                            "Upload Backend Image - upload failed - refused by test - r1 - bad - refused by test"));
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "Create Download url for Backend Image failed - refused by test"));
}

TEST_F(ImagesManagerTest, NothingToUploadSucceedsLaterAndBrokenValuesFailWithGeneral) {
  // An empty map still completes, later and without error; each upload call is a separate request.
  EXPECT_EQ(upload({}).count, 1);
  EXPECT_EQ(upload({}).error, std::nullopt);

  // A value with neither URL nor picture fails the call; the others upload.
  auto empty = std::make_shared<VXBackendImage>();
  auto fine = picture(5, 5);
  Completions done = upload({{"empty", empty}, {"fine", fine}});
  EXPECT_EQ(done.count, 1);
  EXPECT_EQ(done.error, Error::general);
  EXPECT_TRUE(fine->isUploaded());
  EXPECT_TRUE(
      log->contains(VXFLog::LogLevel::Error, "Not able to not have downloadUrl and also no image - r1 - empty"));

  // An application whose project has no storage bucket.
  manager = BackendImagesManager::managerWithApplication(application("nobucket"));
  Completions noStorage = upload({{"photo", picture(5, 5)}});
  EXPECT_EQ(noStorage.count, 1);
  EXPECT_EQ(noStorage.error, Error::general);
}

// The record overload uploads each image-typed variable that holds a value; the path uses the
// model's unique id, the record id passed in, and the variable's unique id as the file name.
TEST_F(ImagesManagerTest, ARecordUploadsItsImageFieldsThatHoldAValue) {
  auto model = VXBackendModel::backendModel();
  model->setDisplayName("Person");
  auto field = [&](const std::string& name) {
    auto variable = VXVariable::variableWithClass(VXBackendImage::staticClass());
    variable->setDisplayName(name);
    model->setVariable(variable);
    return variable;
  };
  auto photo = field("photo");
  field("avatar");  // left without a value: nothing to upload
  // Made without values, so only photo gets one below.
  auto record = VXBackendRecord::recordWithBackendModelWithoutValues(*model);
  auto image = picture(30, 20);
  record->getVariableWithUniqueId(photo->uniqueId())->setValue(image);

  Completions done;
  // Called directly rather than through upload, so the in-call count is not checked here.
  manager->uploadBackendImages(*record, "rec-9", [&](const BackendImagesManager::UploadResult& uploaded) {
    ++done.count;
    done.error = uploaded.error();
  });
  settle();
  EXPECT_EQ(done.count, 1);
  EXPECT_EQ(done.error, std::nullopt);
  EXPECT_TRUE(image->isUploaded());
  // Listing by prefix finds a single object: the avatar field with no value wrote nothing.
  const auto stored = bucket()->list("BackendImage/");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "BackendImage/" + model->uniqueId() + "/rec-9/" + photo->uniqueId() + ".jpg");
}

}  // namespace BackendImagesManagerTests
