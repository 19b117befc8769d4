/*
 * Tests how ApplicationInfoHelper reads a JSON dictionary, keeps it as an in-memory dictionary
 * with typed accessors, and writes it back through jsonDictionary. The tests cover the defaults of
 * a new helper, an exact round trip, keys spelled differently in memory, and keys that exclude one
 * another. They also check what happens to values of the wrong type, updates and completion blocks
 * sent through the runtime, and the description text. The fixture tests resolve launch segues,
 * models and the logo through the current application and an image-asset indexer.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include "tests/VXFCore/TestSupport.h"

#include <filesystem>
#include <functional>

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViewController/VXSegue.h"

namespace ApplicationInfoTests {

namespace fs = std::filesystem;

namespace {

using Info = ApplicationInfoHelper;
using Orientation = ApplicationInfoHelper::DeviceOrientation;

// Parses the text and keeps it only if the top level is a dictionary; otherwise it records a
// non-fatal failure and still returns the cast's result, so the test goes on and fails at its own
// checks.
Ref<NSDictionary> json(std::string_view text) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  if (!dictionary) ADD_FAILURE() << "not a JSON object: " << text;
  return dictionary;
}

// Parsing and building happen in one step, so a text that is not an object reaches
// helperWithJSONDictionary as a null dictionary.
Ref<Info> read(std::string_view text) { return Info::helperWithJSONDictionary(json(text)); }

// Turns an absent value into "(none)" so that comparing it with an expected string fails with a
// readable message instead of dereferencing null.
std::string text(const id& value) { return value ? value->description() : "(none)"; }

// A data root and a main bundle of their own, and no current application
// around each test.
class ApplicationInfoWithApplication : public ::testing::Test {
 protected:
  // Runs after every member has been built, so the main bundle already points at root/main when
  // that folder is created here.
  void SetUp() override { fs::create_directories(root / "main"); }
  // The description holds only a uniqueId, so the application starts with empty archives; it is
  // returned so a test can reach its indexers.
  static Ref<VXApplication> makeCurrentApplication() {
    auto application = VXApplication::applicationWithJSONDictionary(
        json(R"({"uniqueId":"VXApplication_0123456789ABCDEF0123456789ABCDEF"})"));
    VXApplication::setCurrent(application);
    return application;
  }

  // Declaration order matters: root is copied from folder_.path, and the bundle and data root are
  // built from root, so folder_ has to stay declared first.
  ScopedTestFolder folder_{"appinfo"};
  const fs::path root = folder_.path;
  ScopedMainBundle mainBundle_{(root / "main").string()};
  ScopedDataRoot dataRoot_{(root / "data").string()};
  CurrentApplication noApplication_;
};

TEST(ApplicationInfoHelper, NewInformationArchivesItsDefaultsAndNothingElse) {
  auto info = Info::helper();
  auto expected = json(R"({
    "CFBundleDevelopmentRegion": "en",
    "CFBundleIdentifier": "app.vexlune.{CFBundleName}",
    "CFBundleName": "",
    "CFBundleShortVersionString": "1.0",
    "CFBundleVersion": "1",
    "UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"],
    "UISupportedInterfaceOrientations~ipad": ["UIInterfaceOrientationPortrait"],
    "LaunchSegueInitNavController": false,
    "firebaseProjectFullyCreated": false})");
  // The archive must equal the nine default keys exactly; optional keys with no value, such as the
  // launch ids or TeamId, are left out rather than written as null.
  auto written = info->jsonDictionary();
  EXPECT_TRUE(written->isEqual(expected.get())) << written->description();
  // A separate check that each flag is stored as a boolean number and not only as a value that
  // compares equal to false.
  for (const char* key : {"LaunchSegueInitNavController", "firebaseProjectFullyCreated"})
    EXPECT_TRUE(cast<NSNumber>(written->objectForKey(key))->isBoolean()) << key;
  EXPECT_EQ(info->launchSegue(), nullptr);
  // The default bundle name is the default identifier with its placeholder left in braces, not
  // filled from CFBundleName.
  EXPECT_EQ(Info::defaultBundleName(), "app.vexlune.{CFBundleName}");
}

TEST(ApplicationInfoHelper, FullArchiveReadsAndWritesBackUnchanged) {
  const char* archive = R"({
    "CFBundleDevelopmentRegion": "fr",
    "CFBundleIdentifier": "com.example.shop",
    "CFBundleName": "Shop",
    "CFBundleShortVersionString": "2.4",
    "CFBundleVersion": "17",
    "UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationPortrait"],
    "UISupportedInterfaceOrientations~ipad": ["UIInterfaceOrientationPortraitUpsideDown", "UIInterfaceOrientationLandscapeLeft"],
    "LaunchSegueVcUniqueId": "VXViewController_1",
    "LaunchSegueInitNavController": true,
    "LogoVXImageAssetUniqueId": "VXImageAsset_1",
    "AppStoreId": "123456",
    "TeamId": "TEAM42",
    "firebaseConfigData": "PGRpY3Q+PC9kaWN0Pg==",
    "firebaseIosAppId": "1:2:ios:3",
    "firebaseProjectId": "shop-project",
    "firebaseUserBackendModelUniqueId": "VXBackendModel_1",
    "firebaseProjectFullyCreated": true,
    "pushNotificationsHandleVXModelUniqueId": "VXModel_1"})";
  auto info = read(archive);
  EXPECT_EQ(info->bundleName(), "Shop");
  EXPECT_EQ(info->bundleVersionNumber(), "2.4");
  EXPECT_EQ(info->bundleBuildNumber(), "17");
  // Orientation lists keep their archived order: landscapeRight comes before portrait because the
  // archive lists it first.
  EXPECT_EQ(info->supportedInterfaceOrientations(),
            (std::vector<Orientation>{Orientation::landscapeRight, Orientation::portrait}));
  EXPECT_EQ(info->supportedInterfaceOrientationsForIpad(),
            (std::vector<Orientation>{Orientation::portraitUpsideDown, Orientation::landscapeLeft}));
  EXPECT_TRUE(info->launchSegueInitNavController());
  EXPECT_TRUE(info->firebaseProjectFullyCreated());
  auto written = info->jsonDictionary();
  // Every key read, including the base64 configuration text and the ids, has to come back with the
  // same value and type.
  EXPECT_TRUE(written->isEqual(json(archive).get())) << written->description();
}

TEST(ApplicationInfoHelper, RenamedKeysAreTranslatedBothWays) {
  struct Case {
    const char* archiveKey;
    const char* memoryKey;
    // A std::function lets each member function pointer be called with the helper as its first
    // argument.
    std::function<std::optional<std::string>(const Info&)> property;
  };
  const Case cases[] = {
      {"AppStoreId", "AppStoreID", &Info::appStoreId},
      {"TeamId", "TeamID", &Info::teamId},
      {"pushNotificationsHandleVXModelUniqueId", "PushNotificationsHandleVXModelUniqueId",
       &Info::pushNotificationsHandleVXModelUniqueId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archiveKey);
    // For the first case this builds {"AppStoreId": "the value"}.
    auto info = read(std::string(R"({")") + c.archiveKey + R"(": "the value"})");
    EXPECT_EQ(c.property(*info), "the value");
    // In memory the value sits only under the other spelling (AppStoreID, TeamID, or the key with
    // a capital P), and writing turns it back into the archive spelling.
    EXPECT_EQ(text(info->applicationInfo().objectForKey(c.memoryKey)), "the value");
    EXPECT_EQ(info->applicationInfo().objectForKey(c.archiveKey), nullptr);
    auto written = info->jsonDictionary();
    EXPECT_EQ(text(written->objectForKey(c.archiveKey)), "the value");
    EXPECT_EQ(written->objectForKey(c.memoryKey), nullptr);
  }
}

TEST(ApplicationInfoHelper, OnlyOneLaunchIdIsEverKept) {
  // When both launch ids are present, the segue id wins and the view-controller id is dropped on
  // reading.
  auto both = read(R"({"LaunchSegueVcUniqueId": "VXViewController_1", "LaunchSegueUniqueId": "VXSegue_1"})");
  EXPECT_EQ(both->launchSegueUniqueId(), "VXSegue_1");
  EXPECT_EQ(both->launchSegueVcUniqueId(), std::nullopt);
  auto written = both->jsonDictionary();
  EXPECT_EQ(text(written->objectForKey("LaunchSegueUniqueId")), "VXSegue_1");
  EXPECT_EQ(written->objectForKey("LaunchSegueVcUniqueId"), nullptr);

  auto info = Info::helper();
  info->setLaunchSegueUniqueId("VXSegue_1");
  // Setting the view-controller id removes the segue id set just before, so at most one of the two
  // keys is stored at a time.
  info->setLaunchSegueVcUniqueId("VXViewController_1");
  EXPECT_EQ(info->launchSegueUniqueId(), std::nullopt);
  info->setLaunchSegueUniqueId(std::nullopt);  // removes only its own key
  EXPECT_EQ(info->launchSegueVcUniqueId(), "VXViewController_1");
  info->setLaunchSegueVcUniqueId(std::nullopt);
  EXPECT_EQ(info->launchSegueVcUniqueId(), std::nullopt);
  EXPECT_EQ(info->launchSegueUniqueId(), std::nullopt);
}

TEST(ApplicationInfoHelper, ProjectFullyCreatedReadsOnlyBooleansAndOneOrZero) {
  // Only true and false and the numbers 1 and 0 count; the string "true" and the number 2 both
  // read as false.
  const std::pair<const char*, bool> cases[] = {
      {"{}", false},
      {R"({"firebaseProjectFullyCreated": "true"})", false},
      {R"({"firebaseProjectFullyCreated": true})", true},
      {R"({"firebaseProjectFullyCreated": false})", false},
      {R"({"firebaseProjectFullyCreated": 1})", true},
      {R"({"firebaseProjectFullyCreated": 0})", false},
      {R"({"firebaseProjectFullyCreated": 2})", false},
  };
  for (const auto& [archive, expected] : cases) {
    auto info = read(archive);
    EXPECT_EQ(info->firebaseProjectFullyCreated(), expected) << archive;
    auto written = cast<NSNumber>(info->jsonDictionary()->objectForKey("firebaseProjectFullyCreated"));
    // Whatever form the input took, including a missing key, the flag is written back as a boolean
    // equal to what was read.
    ASSERT_TRUE(written && written->isBoolean()) << archive;
    EXPECT_EQ(written->boolValue(), expected) << archive;
  }
}

TEST(ApplicationInfoHelper, OptionalKeysOfAnotherKindReadAbsentAndAbsentKeysClear) {
  for (const char* key : {"TeamId", "AppStoreId", "LogoVXImageAssetUniqueId", "firebaseConfigData",
                          "LaunchSegueUniqueId", "pushNotificationsHandleVXModelUniqueId"}) {
    for (const char* value : {"7", "[\"a\"]", "null"}) {
      // Builds archives such as {"TeamId": 7}, {"TeamId": ["a"]} and {"TeamId": null}; none of
      // these is text, so the key reads as absent and is not written.
      auto info = read(std::string(R"({")") + key + "\": " + value + "}");
      EXPECT_EQ(info->jsonDictionary()->objectForKey(key), nullptr) << key << " " << value;
    }
  }
  auto info = Info::helper();
  info->setTeamId("TEAM");
  info->setFirebaseProjectId("project");
  // updateWith replaces instead of merging: an optional key missing from the new dictionary clears
  // the value set before. A null completion block is accepted.
  info->updateWith(json("{}"), nullptr);
  EXPECT_EQ(info->teamId(), std::nullopt);
  EXPECT_EQ(info->firebaseProjectId(), std::nullopt);
}

TEST(ApplicationInfoHelper, RequiredKeysThatCannotBeReadKeepTheirValues) {
  auto info = Info::helper();
  // Each required key here has the wrong type, so the value stays as it was, which in a new helper
  // is the default.
  info->updateWith(json(R"({
      "CFBundleName": 5,
      "CFBundleIdentifier": ["x"],
      "UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeLeft", "Sideways", 3],
      "LaunchSegueInitNavController": "yes"})"),
                   nullptr);
  EXPECT_EQ(info->bundleName(), "");
  // The identifier keeps its default, which equals defaultBundleName() as checked in the first
  // test.
  EXPECT_EQ(info->bundleId(), Info::defaultBundleName());
  // Readable orientation entries are kept and the rest dropped: "Sideways" and 3 are skipped,
  // leaving only landscapeLeft, which replaces the default portrait.
  EXPECT_EQ(info->supportedInterfaceOrientations(), std::vector<Orientation>{Orientation::landscapeLeft});
  // The iPad key is absent from the update, so its default portrait remains.
  EXPECT_EQ(info->supportedInterfaceOrientationsForIpad(), std::vector<Orientation>{Orientation::portrait});
  EXPECT_FALSE(info->launchSegueInitNavController());
}

TEST(ApplicationInfoHelper, InformationReadWithoutDictionaryIsEmptyButArchivesReadably) {
  auto info = Info::helperWithJSONDictionary(nullptr);
  // Reading without a dictionary stores nothing at all, not even defaults; accessors fall back to
  // their defaults when asked.
  EXPECT_EQ(info->applicationInfo().count(), 0u);
  EXPECT_EQ(info->appStoreId(), std::nullopt);
  EXPECT_EQ(info->logoVXImageAssetUniqueId(), std::nullopt);
  EXPECT_EQ(info->firebaseConfigDataStr(), std::nullopt);
  EXPECT_FALSE(info->firebaseProjectFullyCreated());
  EXPECT_EQ(info->launchSegue(), nullptr);
  // Its archive holds the defaults, and reads back to the same archive.
  auto written = info->jsonDictionary();
  EXPECT_TRUE(written->isEqual(Info::helper()->jsonDictionary().get())) << written->description();
  // Reading that archive and writing it again gives the same dictionary, so the defaults survive a
  // second round trip.
  EXPECT_TRUE(Info::helperWithJSONDictionary(written)->jsonDictionary()->isEqual(written.get()));
}

TEST(ApplicationInfoHelper, BundleNameIsOnlyFilledWhileEmpty) {
  auto info = Info::helper();
  // The first call fills the empty default name; the second finds it set and leaves it unchanged.
  info->updateBundleNameIfEmpty("First");
  EXPECT_EQ(info->bundleName(), "First");
  info->updateBundleNameIfEmpty("Second");
  EXPECT_EQ(info->bundleName(), "First");
}

TEST(ApplicationInfoHelper, UpdateThroughTheRuntimeCallsItsBlockOnceBeforeReturning) {
  auto info = Info::helper();
  int calls = 0;
  // The update goes through the selector, as runtime callers send it, rather than through the C++
  // method.
  objc::send<void>(info, "updateWith:completionBlock:", json(R"({"CFBundleName": "Runtime"})"),
                   NSBlock::make([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(info->bundleName(), "Runtime");
  EXPECT_TRUE(objc::send<Ref<NSDictionary>>(info, "JSONDictionary")->isEqual(info->jsonDictionary().get()));
  // The helper conforms to ArchivableHelper, which lets it be handled through that protocol.
  EXPECT_TRUE(info->conformsToProtocol(objc::protocol("ArchivableHelper")));
}

TEST(ApplicationInfoHelper, BackendConfigurationNeverShowsInItsDescription) {
  auto info = read(R"({"firebaseConfigData": "c2VjcmV0LWFwaS1rZXk=", "CFBundleIdentifier": "com.example"})");
  // The description leaves out the firebaseConfigData value but still shows ordinary keys such as
  // the identifier.
  EXPECT_EQ(info->description().find("c2VjcmV0LWFwaS1rZXk="), std::string::npos) << info->description();
  EXPECT_NE(info->description().find("com.example"), std::string::npos);
}

TEST_F(ApplicationInfoWithApplication, LaunchSegueToAScreenIsBuiltAnewOnEveryRead) {
  // The fixture leaves no current application, so a segue to a screen needs no lookup; it is built
  // from the stored id.
  auto info = Info::helper();
  info->setLaunchSegueVcUniqueId("VXViewController_1");
  info->setLaunchSegueInitNavController(true);
  Ref<VXSegue> first = info->launchSegue();
  Ref<VXSegue> second = info->launchSegue();
  ASSERT_TRUE(first && second);
  // Each read builds a fresh segue object, so changing a returned segue does not affect the next
  // one.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->className(), "VXSegue");
  EXPECT_EQ(first->destinationViewControllerUniqueId(), "VXViewController_1");
  // The built segue replaces the root controller without animation and copies the
  // navigation-controller flag set above.
  EXPECT_EQ(first->presentationStyle(), VXSeguePresentationStyle::setRoot);
  EXPECT_FALSE(first->animated());
  EXPECT_TRUE(first->initNavigationController());
}

TEST_F(ApplicationInfoWithApplication, NamesOfMissingObjectsGiveNone) {
  auto info = Info::helper();
  info->setLaunchSegueUniqueId("VXSegue_MISSING");
  info->setPushNotificationsHandleVXModelUniqueId("VXModel_MISSING");
  // No current application.
  EXPECT_EQ(info->launchSegue(), nullptr);
  // With no current application, neither id can be looked up, so both give null instead of
  // failing.
  EXPECT_EQ(info->pushNotificationsHandleVXModel(), nullptr);
  // A current application whose archives lack them.
  makeCurrentApplication();
  // With a current application that has empty archives, both lookups still give null.
  EXPECT_EQ(info->launchSegue(), nullptr);
  EXPECT_EQ(info->pushNotificationsHandleVXModel(), nullptr);
}

TEST_F(ApplicationInfoWithApplication, LogoComesFromTheImageAssetArchive) {
  auto application = makeCurrentApplication();
  auto& assets = *application->archivedImageAssetsIndexer();
  // The asset is put into the current application's image-asset indexer; the helper later finds it
  // only through that indexer.
  auto logo = VXImageAsset::assetWithName("Logo", VXImageAsset::Source::file);
  assets.setImageAsset(logo);

  auto info = Info::helper();
  // With no logo id set, the lookup gives null even though the indexer holds an asset.
  EXPECT_EQ(info->getLogoImageAsset(assets), nullptr);
  info->setLogoVXImageAssetUniqueId(logo->uniqueId());
  auto found = info->getLogoImageAsset(assets);
  ASSERT_TRUE(found);
  EXPECT_NE(found, logo);  // a fresh object built from the archive
  EXPECT_EQ(found->uniqueId(), logo->uniqueId());
  EXPECT_EQ(found->displayName(), "Logo");
  info->setLogoVXImageAssetUniqueId("VXImageAsset_MISSING");
  // An id missing from the indexer gives null as well.
  EXPECT_EQ(info->getLogoImageAsset(assets), nullptr);
}

}  // namespace

}  // namespace ApplicationInfoTests
