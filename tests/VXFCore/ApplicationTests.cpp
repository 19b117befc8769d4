/*
 * Tests how VXApplication is read from and written to app-description JSON through ArchiveHelper.
 * The tests cover a fixture round trip that keeps the eleven archive indexers, backend keys passed
 * through unchanged while nothing reads them, and mistyped keys read as empty. They also cover
 * malformed descriptions that stop with a broken-invariant message, and the fixed order of the
 * five hook protocols. HookedApplication is a subclass whose hooks are added at runtime, once per
 * process, and record each call. The Application fixture gives every test a data root of its own;
 * VXApplicationExtraHelpersEnum slots are tested without it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include "tests/VXFCore/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Tags/VXTagsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationApplicationsSyncDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationBackendDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXApplication/VXApplicationFavoriteElementsDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationPluginsDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationStudioDelegate.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"

namespace ApplicationTests {

namespace fs = std::filesystem;

namespace {

// These are the eleven archive keys a written application holds. Tests use them to compare round
// trips and to check that each indexer reads empty.
constexpr const char* archiveKeys[] = {
    "archivedViewControllersIndexer", "archivedFunctionsIndexer", "archivedModelsIndexer", "archivedProtocolsIndexer",
    "archivedImageAssetsIndexer",     "archivedSeguesIndexer",    "archivedCellsIndexer",  "archivedServersIndexer",
    "archivedRequestsIndexer",        "archivedAPIsIndexer",      "archivedTagsIndexer",
};

std::string fixture(const char* name) {
  // The file is read in binary mode, so its bytes reach the parser unchanged.
  std::ifstream file(std::string(VX_FIXTURES_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

Ref<NSDictionary> json(std::string_view text) {
  // A text whose top level is not a dictionary records a non-fatal failure, and the cast's result
  // is still returned.
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  if (!dictionary) ADD_FAILURE() << "not a JSON object: " << text;
  return dictionary;
}

std::vector<std::string> keysOf(const NSDictionary& dictionary) {
  std::vector<std::string> keys;
  for (const NSDictionary::Entry& entry : dictionary) keys.push_back(*entry.keyText);
  // Sorted so that comparisons do not depend on the order in which the dictionary yields its
  // entries.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// An application whose class adopts all five hook protocols, as the
// deliverables that extend the application do; it records each call.
class HookedApplication : public VXApplication {
  VX_OBJECT(HookedApplication, VXApplication)
 public:
  // Selector names in the order the hooks ran.
  std::vector<std::string> calls;
  // Dictionaries passed to the hooks that take one, in the same order as those calls.
  std::vector<id> arguments;
};

void registerHookedApplication() {
  // The initialiser of a function-local static runs once, so later calls add no protocol or method
  // a second time.
  static const bool done = [] {
    ObjCClass* cls = HookedApplication::staticClass();
    for (ObjCProtocol* protocol :
         {VXApplicationStudioDelegate::protocol(), VXApplicationBackendDelegate::protocol(),
          VXApplicationFavoriteElementsDelegate::protocol(), VXApplicationApplicationsSyncDelegate::protocol(),
          VXApplicationPluginsDelegate::protocol()})
      cls->addProtocol(protocol);
    for (const char* selector :
         {VXApplicationStudioDelegate::applicationInit, VXApplicationBackendDelegate::applicationBackendInit,
          VXApplicationFavoriteElementsDelegate::applicationFavoriteElementsInit,
          VXApplicationApplicationsSyncDelegate::applicationApplicationSyncInit,
          VXApplicationPluginsDelegate::applicationPluginsInit, VXApplicationBackendDelegate::resetDataForBackend}) {
      // Copied into a std::string that each lambda captures by value, so every method records its
      // own selector name.
      std::string name = selector;
      // These hooks take no argument; the init path is expected to call the first five, and
      // resetDataForBackend is added but not checked here.
      cls->addInstanceMethod(name, [name](HookedApplication* self) { self->calls.push_back(name); });
    }
    for (const char* selector :
         {VXApplicationStudioDelegate::applicationInitWithJsonDictionary,
          VXApplicationFavoriteElementsDelegate::applicationFavoriteElementsInitWithJsonDictionary,
          VXApplicationApplicationsSyncDelegate::applicationApplicationSyncInitWithJsonDictionary,
          VXApplicationPluginsDelegate::applicationPluginsInitWithJsonDictionary,
          VXApplicationStudioDelegate::createJsonDictionaryInDict,
          VXApplicationFavoriteElementsDelegate::createFavoriteElementsJsonDictionaryInDict}) {
      std::string name = selector;
      // Hooks that receive a dictionary record it as well, so a test can check which dictionary
      // each one was given.
      cls->addInstanceMethod(name, [name](HookedApplication* self, Ref<NSDictionary> dictionary) {
        self->calls.push_back(name);
        self->arguments.push_back(dictionary);
      });
    }
    // The backend makes its helpers while the application is read, and
    // writes its keys back.
    cls->addInstanceMethod(
        VXApplicationBackendDelegate::applicationBackendInitWithJsonDictionary,
        +[](HookedApplication* self, Ref<NSDictionary> dictionary) {
          self->calls.push_back(VXApplicationBackendDelegate::applicationBackendInitWithJsonDictionary);
          self->arguments.push_back(dictionary);
          // Stores the archived backend models object in the backendRecordsManager slot while the
          // application is being read; the hook test checks that it is still there after
          // initWithJSONDictionary returns.
          VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendRecordsManager)
              .setHelper(dictionary->objectForKey("archivedBackendModelsIndexer"), *self);
        });
    // The writer receives the mutable dictionary being built and overwrites the backend key, so
    // the test can see that the hook's output ends up in the result.
    cls->addInstanceMethod(
        VXApplicationBackendDelegate::createBackendJsonDictionaryInDict,
        +[](HookedApplication* self, Ref<NSMutableDictionary> dictionary) {
          self->calls.push_back(VXApplicationBackendDelegate::createBackendJsonDictionaryInDict);
          self->arguments.push_back(dictionary);
          dictionary->setObject(NSString::stringWithUTF8String("written"), "archivedBackendModelsIndexer");
        });
    // Registered only after every protocol and method has been added.
    objc::registerClasses<HookedApplication>();
    // The returned value only gives the static something to hold; the void cast keeps it from
    // counting as unused.
    return true;
  }();
  (void)done;
}

// The application folder goes to a data root of this test's own.
class Application : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testFolder("application");
    // Application folders are made under the data root, so each test's files stay inside its own
    // folder.
    NSFileManager::defaultManager()->setDataRoot(root.string());
  }
  void TearDown() override {
    // The data root is replaced before the folder is removed, so no later test keeps this path as
    // its root.
    NSFileManager::defaultManager()->setDataRoot("");
    fs::remove_all(root);
  }
  fs::path root;
};

TEST_F(Application, AppDescriptionWrittenBackKeepsItsArchivesAndDropsTheRest) {
  std::string text = fixture("app_round_trip.json");
  Ref<NSDictionary> original = json(text);
  ArchiveHelper helper;
  Ref<VXApplication> application = helper.vxApplication(text);
  EXPECT_EQ(application->archivedModelsIndexer()->numberOfKeys(), 1u);
  EXPECT_EQ(application->applicationInfoHelper()->bundleId(), "app.example.roundtrip");

  std::string written = helper.jsonString(application);
  Ref<NSDictionary> result = json(written);
  // Expected keys: the eleven archives, the identity keys, the information helper and the two
  // backend keys kept as they were read.
  std::vector<std::string> expectedKeys(std::begin(archiveKeys), std::end(archiveKeys));
  expectedKeys.insert(expectedKeys.end(), {"uniqueId", "displayName", "class", "applicationInfoHelper",
                                           "archivedBackendModelsIndexer", "backendModelsSchemaManager"});
  std::sort(expectedKeys.begin(), expectedKeys.end());
  // "customFontsHelper" and unknown keys are not written. The backend's keys
  // (no backend here to read them) go back as they were read.
  EXPECT_EQ(keysOf(*result), expectedKeys);
  // There is no backend to read these two keys, so they have to come back with the same value as
  // the original.
  for (const char* key : {"archivedBackendModelsIndexer", "backendModelsSchemaManager"})
    EXPECT_TRUE(isEqualObjects(result->objectForKey(key), original->objectForKey(key))) << key;
  for (const char* key : archiveKeys)
    EXPECT_TRUE(cast<NSDictionary>(result->objectForKey(key))
                    ->isEqualToDictionary(*cast<NSDictionary>(original->objectForKey(key))))
        << key;
  for (const char* key : {"uniqueId", "displayName", "class"})
    EXPECT_TRUE(isEqualObjects(result->objectForKey(key), original->objectForKey(key))) << key;
  auto info = cast<NSDictionary>(result->objectForKey("applicationInfoHelper"));
  // The information helper is written as a nested dictionary using the archive spellings of its
  // keys.
  EXPECT_EQ(info->objectForKey("CFBundleName")->description(), "Round Trip");
  EXPECT_EQ(info->objectForKey("LaunchSegueVcUniqueId")->description(),
            "VXViewController_00000000000000000000000000000001");

  // Reading the written text and writing it again changes nothing.
  EXPECT_TRUE(json(helper.jsonString(helper.vxApplication(written)))->isEqualToDictionary(*result));
}

TEST_F(Application, BackendKeysGoBackAsReadWhileNoBackendReadsThem) {
  // An app whose backend library is not loaded keeps its backend models and
  // relationships, whatever their form; a key that was not there is not added.
  const std::string models = R"({"VXBackendModel_1": {"class": "VXBackendModel", "uniqueId": "VXBackendModel_1",
      "displayName": "Item", "variablesSet": []}})";
  // Three schema forms are checked: an object, an array, and none at all. The empty string means
  // that the key is left out.
  for (const std::string& schema :
       {std::string(R"({"relationships": [{"relationshipType": "1-M"}]})"), std::string(R"([1, 2])"), std::string()}) {
    std::string text = R"({"uniqueId": "VXApplication_1", "archivedBackendModelsIndexer": )" + models;
    // For example, the array case becomes {"uniqueId": ..., "archivedBackendModelsIndexer": {...},
    // "backendModelsSchemaManager": [1, 2]}.
    if (!schema.empty()) text += R"(, "backendModelsSchemaManager": )" + schema;
    text += "}";
    Ref<NSDictionary> original = json(text);
    ArchiveHelper helper;
    Ref<NSDictionary> written = json(helper.jsonString(helper.vxApplication(text)));
    for (const char* key : {"archivedBackendModelsIndexer", "backendModelsSchemaManager"})
      EXPECT_TRUE(isEqualObjects(written->objectForKey(key), original->objectForKey(key))) << key << " " << schema;
  }
}

TEST_F(Application, MissingOrMistypedKeysReadAsEmpty) {
  std::string uniqueId = "VXApplication_00000000000000000000000000000001";
  // A tags file in the application folder is loaded by the tags manager.
  fs::path folder = fs::path(NSFileManager::defaultManager()->documentsDirectory()) / uniqueId;
  fs::create_directories(folder);
  std::ofstream(folder / "VXTagsManagerData.json") << R"({"VXModel_1": ["VXTag_1"]})";

  // Every key below except uniqueId has the wrong type: "class" names another type, two archives
  // are an array and a string, and both helpers are given non-objects.
  Ref<VXApplication> application = ArchiveHelper().vxApplication(R"({"uniqueId": ")" + uniqueId + R"(",
      "class": "VXTag", "archivedModelsIndexer": [1], "archivedTagsIndexer": "text", "applicationInfoHelper": [],
      "customFontsHelper": 5})");
  // The "class" value does not change the type that is built; it stays VXApplication.
  EXPECT_EQ(application->objcClass(), VXApplication::staticClass());
  EXPECT_EQ(application->uniqueId(), uniqueId);
  for (const char* key : archiveKeys)
    EXPECT_EQ(objc::send<NSInteger>(application->valueForKey(key), "numberOfKeys"), 0) << key;
  // Information read from a non-object keeps nothing, unlike a new application, which gets the
  // defaults.
  EXPECT_EQ(application->applicationInfoHelper()->applicationInfo().count(), 0u);  // no defaults
  // A custom fonts helper is still made although its key held a number.
  EXPECT_TRUE(application->customFontsHelper());
  EXPECT_EQ(application->tagsManager()->objectsTagsDict(),
            (VXTagsManager::ObjectsTagsDict{{"VXModel_1", {"VXTag_1"}}}));
  // Nothing reads the backend key here, so no extra helper is stored.
  EXPECT_TRUE(application->extraHelpersDict().empty());
}

TEST_F(Application, NewApplicationIsEmptyWithDefaultInformation) {
  Ref<VXApplication> application = VXApplication::application();
  // A new id has the VXApplication_ prefix, like the ids the tests read.
  EXPECT_TRUE(application->uniqueId().starts_with("VXApplication_"));
  EXPECT_EQ(application->displayName(), "Application");
  for (const char* key : archiveKeys)
    EXPECT_EQ(objc::send<NSInteger>(application->valueForKey(key), "numberOfKeys"), 0) << key;
  EXPECT_EQ(application->applicationInfoHelper()->bundleVersionNumber(), "1.0");
  EXPECT_TRUE(application->customFontsHelper() && application->tagsManager());
  // Two calls are expected to give the same merged indexer.
  EXPECT_EQ(application->archivedMergedIndexer(), application->archivedMergedIndexer());
}

TEST_F(Application, MalformedAppDescriptionsStopWithAClearMessage) {
  // Each case pairs a description with the start of the message it must stop with.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "App description is not valid JSON"},
      {"{\"uniqueId\": \"VXApplication_1\",", "App description is not valid JSON"},
      {"[{\"uniqueId\": \"VXApplication_1\"}]", "App description is not a JSON object at its top level"},
      {"\"VXApplication_1\"", "App description is not valid JSON"},
      {"{\"displayName\": \"No id\"}", "VXApplication JSON without a \"uniqueId\" text"},
      {"{\"uniqueId\": 12}", "VXApplication JSON without a \"uniqueId\" text"},
      {"{\"uniqueId\": \"..\"}", "The application unique id \"..\" cannot name a folder"},
      {"{\"uniqueId\": \"../../etc\"}", "The application unique id \"../../etc\" cannot name a folder"},
      {"{\"uniqueId\": \"\"}", "The application unique id \"\" cannot name a folder"},
      {std::string("{\"uniqueId\": \"VXApplication_1\\u0000x\"}"), "The application unique id \"VXApplication_1"},
      {"{\"uniqueId\": \"VXApplication_1\", \"archivedModelsIndexer\": {\"VXModel_1\": 3}}",
       "VXFCore.ArchivedVXModelsIndexer: archived object VXModel_1 is not a JSON object"},
  };
  for (const Case& c : cases) {
    // Only the start of the message is compared, so a message may go on with details; for the id
    // with an escaped NUL, the message is matched only up to the text before it.
    std::string message = brokenInvariantMessage([&] { ArchiveHelper().vxApplication(c.text); });
    EXPECT_TRUE(message.starts_with(c.message)) << c.text << " gave: " << message;
  }
}

// A new application runs the five no-argument hooks: studio, backend, favorite elements,
// applications sync, plugins.
TEST_F(Application, HooksAreCalledInTheirFixedOrder) {
  registerHookedApplication();
  // Built first and initialised separately, so the hooks run on an object whose class already has
  // the added methods.
  auto made = std::make_shared<HookedApplication>();
  made->init();
  EXPECT_EQ(made->calls,
            (std::vector<std::string>{"applicationInit", "applicationBackendInit", "applicationFavoriteElementsInit",
                                      "applicationApplicationSyncInit", "applicationPluginsInit"}));

  Ref<NSDictionary> description = json(R"({"uniqueId": "VXApplication_1", "archivedBackendModelsIndexer": {}})");
  auto read = std::make_shared<HookedApplication>();
  // Reading runs the five dictionary hooks in the same order as init, each given the whole
  // top-level dictionary.
  read->initWithJSONDictionary(description);
  EXPECT_EQ(read->calls,
            (std::vector<std::string>{
                "applicationInitWithJsonDictionary:", "applicationBackendInitWithJsonDictionary:",
                "applicationFavoriteElementsInitWithJsonDictionary:",
                "applicationApplicationSyncInitWithJsonDictionary:", "applicationPluginsInitWithJsonDictionary:"}));
  for (const id& argument : read->arguments) EXPECT_EQ(argument, description);  // the whole top level
  // What the backend stored while the application was read is there when the initialiser returns.
  EXPECT_EQ(VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendRecordsManager).getHelper(*read),
            description->objectForKey("archivedBackendModelsIndexer"));

  // The records are cleared so that only the hooks run by writing are counted.
  read->calls.clear();
  read->arguments.clear();
  Ref<NSMutableDictionary> written = read->jsonDictionary();
  // Writing runs three hooks, studio, backend and favorite elements in that order, each with the
  // dictionary that is then returned.
  EXPECT_EQ(read->calls, (std::vector<std::string>{"createJsonDictionaryInDict:", "createBackendJsonDictionaryInDict:",
                                                   "createFavoriteElementsJsonDictionaryInDict:"}));
  for (const id& argument : read->arguments) EXPECT_EQ(argument, written);
  // The value written by the backend hook is what the returned dictionary holds.
  EXPECT_EQ(written->objectForKey("archivedBackendModelsIndexer")->description(), "written");
}

TEST(VXApplicationExtraHelpersEnum, SlotsHoldOneHelperEachPerApplication) {
  using Slot = VXApplicationExtraHelpersEnum;
  auto first = std::make_shared<VXApplication>();
  auto second = std::make_shared<VXApplication>();
  Slot records(Slot::backendRecordsManager);
  // Reading a slot that was never set stops with a message naming the slot.
  EXPECT_EQ(brokenInvariantMessage([&] { records.getHelper(*first); }),
            "The application has no extra helper backendRecordsManager");

  auto helper = NSString::stringWithUTF8String("records");
  auto replacement = NSString::stringWithUTF8String("replacement");
  records.setHelper(helper, *first);
  EXPECT_EQ(records.getHelper(*first), helper);
  EXPECT_EQ(records.getHelperAs<NSString>(*first), helper);
  // Setting a slot again replaces its helper; the application still holds one entry, and the other
  // application holds none.
  records.setHelper(replacement, *first);
  EXPECT_EQ(records.getHelper(*first), replacement);
  EXPECT_EQ(first->extraHelpersDict().size(), 1u);
  EXPECT_TRUE(second->extraHelpersDict().empty());
  // getHelperAs checks the stored helper's type and stops with a message naming both the slot and
  // the expected type.
  EXPECT_EQ(brokenInvariantMessage([&] { records.getHelperAs<VXProtocol>(*first); }),
            "The extra helper backendRecordsManager is not a VXProtocol");

  // initWithRawValue gives an optional slot that compares equal to the one built from the enum
  // value.
  EXPECT_EQ(Slot::initWithRawValue("backendRecordsManager"), records);
  EXPECT_EQ(Slot::initWithRawValue("localNotificationsHelper")->rawValue(), "localNotificationsHelper");
  EXPECT_EQ(Slot(Slot::codeGeneratorIssuesHelper).rawValue(), "codeGeneratorIssuesHelper");
  // Names must match exactly: a capital first letter, or an empty name, gives no slot.
  EXPECT_EQ(Slot::initWithRawValue("BackendRecordsManager"), std::nullopt);
  EXPECT_EQ(Slot::initWithRawValue(""), std::nullopt);
}

}  // namespace

}  // namespace ApplicationTests
