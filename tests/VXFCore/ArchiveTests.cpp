/*
 * Tests how objects are written to and read from JSON archive texts. ArchiveHelper turns one
 * object into pretty-printed JSON and back. The archived indexers keep a JSON text under each
 * unique id for one kind of object, and build fresh objects from those texts on lookup.
 * registerStandIns gives the runtime names VXModel, VXViewController, VXVariable and VXFunction
 * classes to build, and registers a StudioApplication that records the save and delete reports the
 * archives send to the editor hook. Malformed input is expected to raise a broken invariant, and
 * the tests compare its message.
 */
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <filesystem>
#include <optional>

#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/JSON/ReaderMadeJSON.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedBackendModelsIndexerGettersProtocol.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Tags/VXTag.h"
#include "VXFCore/Models/Tags/VXTagsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXApplication/VXApplicationStudioDelegate.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"

namespace ArchiveTests {

namespace fs = std::filesystem;

namespace {

// Stand-ins for classes of later subsystems, registered under their runtime
// names only while no real class holds the name. The fixtures give them
// envelope-only objects, which the real classes read as well.
class StandInModel : public VXObject {
  VX_OBJECT_NAMED(StandInModel, VXObject, "VXModel")
};
class StandInViewController : public VXObject {
  VX_OBJECT_NAMED(StandInViewController, VXObject, "VXViewController")
};
class StandInVariable : public VXObject {
  VX_OBJECT_NAMED(StandInVariable, VXObject, "VXVariable")
};
class StandInFunction : public VXObject {
  VX_OBJECT_NAMED(StandInFunction, VXObject, "VXFunction")
 public:
  // Read and written through the runtime methods that registerStandIns adds, so a cached function
  // can be marked as run with objc::send.
  bool hasBeenInvoked = false;
};

// An application whose class adopts the editor hook, recording what the
// archives report to it.
class StudioApplication : public VXApplication {
  VX_OBJECT(StudioApplication, VXApplication)
 public:
  // One entry per hook call, in call order: "save <key>[ sync] <text length>" or "delete <key>[
  // sync]".
  std::vector<std::string> reports;
};

// The backend's models archive, as the backend deliverable provides it.
class BackendModelsArchive : public ArchivedGeneralObjectsIndexer, public ArchivedBackendModelsIndexerGettersProtocol {
  VX_OBJECT(BackendModelsArchive, ArchivedGeneralObjectsIndexer)
 public:
  // Builds models from this archive's own texts, so merged lookups of backend ids land here once
  // the archive is installed as the application's extra helper.
  Ref<VXObject> getModelWithKey(std::string_view key) const override {
    return buildObject(key, NSClassFromStringVexluneSafe("VXModel"), true);
  }
  std::vector<std::string> getAllKeys() const override { return allKeys(); }
};

void registerStandIns() {
  // The static initializer runs the registration only once per process, so no class or method is
  // added twice although every fixture calls this from SetUp.
  static const bool done = [] {
    ObjCClass* function = StandInFunction::staticClass();
    // The runtime messages hasBeenInvoked and setHasBeenInvoked: map onto the field, so tests can
    // reach it as they would on a built function.
    function->addInstanceMethod(
        "hasBeenInvoked", +[](StandInFunction* self) { return self->hasBeenInvoked; });
    function->addInstanceMethod(
        "setHasBeenInvoked:", +[](StandInFunction* self, bool invoked) { self->hasBeenInvoked = invoked; });
    ObjCClass* studio = StudioApplication::staticClass();
    // The class adopts the protocol and gets every hook method; only the save and delete methods
    // record anything.
    studio->addProtocol(VXApplicationStudioDelegate::protocol());
    studio->addInstanceMethod(
        VXApplicationStudioDelegate::applicationInit, +[](StudioApplication*) {});
    studio->addInstanceMethod(
        VXApplicationStudioDelegate::applicationInitWithJsonDictionary, +[](StudioApplication*, Ref<NSDictionary>) {});
    studio->addInstanceMethod(
        VXApplicationStudioDelegate::createJsonDictionaryInDict, +[](StudioApplication*, Ref<NSMutableDictionary>) {});
    studio->addInstanceMethod(
        VXApplicationStudioDelegate::didSaveJsonString,
        +[](StudioApplication* self, id, std::string text, std::string key, bool sync) {
          // For example, saving "{}" under VXModel_B without sync records "save VXModel_B 2", the
          // number being the text's length.
          self->reports.push_back("save " + key + (sync ? " sync " : " ") + std::to_string(text.size()));
        });
    studio->addInstanceMethod(
        VXApplicationStudioDelegate::didDeleteObject, +[](StudioApplication* self, id, std::string key, bool sync) {
          self->reports.push_back("delete " + key + (sync ? " sync" : ""));
        });
    objc::registerClasses<StandInModel, StandInViewController, StandInVariable, StandInFunction, StudioApplication,
                          BackendModelsArchive>();
    return true;
  }();
  (void)done;
}

// If the text is not a JSON object, this records a test failure but still returns the cast's
// result, so the current test goes on.
Ref<NSDictionary> json(std::string_view text) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  if (!dictionary) ADD_FAILURE() << "not a JSON object: " << text;
  return dictionary;
}

// Builds a new archive of the given type from a dictionary that maps ids to objects, as an
// application description holds it.
template <class Archive> Ref<Archive> archive(std::string_view members) {
  auto result = std::make_shared<Archive>();
  result->initWithJSONDictionary(json(members));
  return result;
}

// The merged indexer picks an archive by the id's prefix, so each id starts with its class name
// and an underscore.
constexpr const char* modelId = "VXModel_00000000000000000000000000000001";
constexpr const char* screenId = "VXViewController_00000000000000000000000000000002";
constexpr const char* assetId = "VXImageAsset_00000000000000000000000000000003";
constexpr const char* functionId = "VXFunction_00000000000000000000000000000004";

// Tests that make applications: the application folder goes to a data root
// of their own, and no application stays current.
class ArchiveWithApplication : public ::testing::Test {
 protected:
  // Registration must come first, because archives build objects by their runtime class name.
  void SetUp() override { registerStandIns(); }

  ScopedTestFolder root_{"archive"};
  // Declared after root_ so that it is built from root_'s path and destroyed before the folder
  // goes, since members are destroyed in reverse order.
  ScopedDataRoot dataRoot_{root_.path.string()};
  CurrentApplication noApplication_;
};

TEST(ArchiveHelper, ObjectWrittenAndReadBackPostingOneNotification) {
  auto tag = VXTag::tagWithDisplayName("Favourite");
  std::vector<id> posted;
  auto center = NSNotificationCenter::defaultCenter();
  // The observer keeps the vxObject of each post. It is removed before the checks because it
  // captures posted by reference, and a later post would otherwise write through a dead reference.
  id token = center->addObserverForName(
      ArchiveHelper::DidCreateJSONStringForVXObjectNotificationName(), nullptr,
      [&](const Ref<NSNotification>& note) { posted.push_back(note->userInfo()->objectForKey("vxObject")); });
  ArchiveHelper helper;
  std::string text = helper.jsonString(Ref<VXObject>(tag));
  helper.jsonString(VXApplication::application());  // an application posts nothing
  center->removeObserver(token);

  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], tag);
  // A member on its own line, indented by two spaces, shows the text is pretty-printed rather than
  // compact.
  EXPECT_NE(text.find("\n  \"uniqueId\""), std::string::npos) << "pretty-printed: " << text;
  Ref<VXObject> read = helper.vxObject(text);
  EXPECT_EQ(read->objcClass(), VXTag::staticClass());  // the class the text names
  // Reading builds a new object that is equal to the written one but is not the same pointer.
  EXPECT_NE(read, tag);
  EXPECT_TRUE(read->isEqual(tag));
  EXPECT_EQ(read->displayName(), "Favourite");
}

TEST(ArchiveHelper, MalformedObjectTextsAreBrokenInvariants) {
  // Each case is one way an object text can fail. The VXObjectPlaceholder case shows that this
  // class is refused as unknown even though it exists.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\"class\":", "Archived object is not valid JSON"},
      {"[1, 2]", "Archived object is not a JSON object at its top level"},
      {R"({"uniqueId":"VXTag_1"})", "Archived object without a \"class\" text"},
      {R"({"uniqueId":"VXTag_1","class":7})", "Archived object without a \"class\" text"},
      {R"({"uniqueId":"X_1","class":"NoSuchClass"})", "Archived object of unknown class \"NoSuchClass\""},
      {R"({"uniqueId":"X_1","class":"NSString"})", "Archived object of class \"NSString\", which is not a VXObject"},
      {R"({"uniqueId":"X_1","class":"VXObjectPlaceholder"})", "unknown class \"VXObjectPlaceholder\""},
      {R"({"class":"VXTag"})", "VXTag JSON without a \"uniqueId\" text"},
  };
  for (const Case& c : cases) {
    // A find is used, not equality, because the messages carry more context than the fragment
    // checked.
    std::string message = brokenInvariantMessage([&] { ArchiveHelper().vxObject(c.text); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " gave: " << message;
  }
}

TEST_F(ArchiveWithApplication, ArchiveKeepsItsMembersInOrderAndWritesThemBack) {
  const char* members = R"({
    "VXModel_B": {"class": "VXModel", "uniqueId": "VXModel_B", "displayName": "Beta", "extra": [1, {"x": null}]},
    "VXModel_A": {"class": "VXModel", "uniqueId": "VXModel_A"}
  })";
  auto models = archive<ArchivedVXModelsIndexer>(members);
  // allKeys keeps the members in the order the JSON text gives them, B before A.
  EXPECT_EQ(models->allKeys(), (std::vector<std::string>{"VXModel_B", "VXModel_A"}));
  EXPECT_EQ(models->numberOfKeys(), 2u);
  // keyAtIndex counts through the keys in sorted order, so index 0 is VXModel_A.
  EXPECT_EQ(models->keyAtIndex(0), "VXModel_A");
  EXPECT_EQ(models->keyAtIndex(1), "VXModel_B");
  EXPECT_EQ(models->displayName("VXModel_B"), "Beta");
  // displayName answers none both for a member without a display name and for a key that is not
  // stored.
  EXPECT_EQ(models->displayName("VXModel_A"), std::nullopt);
  EXPECT_EQ(models->displayName("VXModel_C"), std::nullopt);
  // The whole members dictionary is written back unchanged, including the unknown "extra" value
  // with its nested null.
  EXPECT_TRUE(models->jsonDictionary()->isEqualToDictionary(*json(members)));

  // The texts are the objects' pretty-printed JSON, and read back the same.
  std::optional<std::string> text = models->archivedObjectJSONString("VXModel_B");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find('\n'), std::string::npos);
  EXPECT_TRUE(json(*text)->isEqualToDictionary(*cast<NSDictionary>(json(members)->objectForKey("VXModel_B"))));
  EXPECT_EQ(models->archivedObjectJSONString("VXModel_C"), std::nullopt);

  // A copy made from the id-to-text dictionary alone rebuilds the same members. init sets the copy
  // up empty before the texts go in.
  auto copy = std::make_shared<ArchivedVXModelsIndexer>();
  copy->init();
  copy->setJsonStringsDict(*models->jsonStringsDict());
  EXPECT_TRUE(copy->jsonDictionary()->isEqualToDictionary(*json(members)));

  // An index equal to the count is out of range; the message names the class, the index and the
  // key count.
  EXPECT_EQ(brokenInvariantMessage([&] { models->keyAtIndex(2); }),
            "VXFCore.ArchivedVXModelsIndexer: key index 2 out of range (2 keys)");
  EXPECT_EQ(archive<ArchivedVXModelsIndexer>("{}")->numberOfKeys(), 0u);
}

TEST_F(ArchiveWithApplication, ArchiveDoesNotShareADictionaryThatMayChange) {
  // Also while an app description is being read: only the description's
  // own members are known to be immutable, not equal dictionaries.
  const Ref<NSDictionary> description =
      json(R"({"archivedModelsIndexer": {"VXModel_A": {"uniqueId": "VXModel_A", "displayName": "Before"}}})");
  // Runs once outside and once inside a ReaderMadeJSON scope over description. Either way, the
  // archive must not keep the caller's mutable dictionary.
  for (bool reading : {false, true}) {
    std::optional<ReaderMadeJSON> readerMade;
    // While readerMade lives, description's members count as members of the root, which the check
    // at the end of the loop body confirms.
    if (reading) readerMade.emplace(*description);
    auto member = NSMutableDictionary::dictionary();
    member->setObject(NSString::stringWithUTF8String("VXModel_A"), "uniqueId");
    member->setObject(NSString::stringWithUTF8String("Before"), "displayName");
    auto members = NSMutableDictionary::dictionary();
    members->setObject(member, "VXModel_A");
    auto models = std::make_shared<ArchivedVXModelsIndexer>();
    models->initWithJSONDictionary(members);

    // Changing the caller's dictionary after init must not change what the archive answers.
    member->setObject(NSString::stringWithUTF8String("After"), "displayName");
    EXPECT_EQ(models->displayName("VXModel_A"), "Before") << reading;
    EXPECT_EQ(ReaderMadeJSON::isMemberOfRoot(*cast<NSDictionary>(description->objectForKey("archivedModelsIndexer"))),
              reading);
  }
  // readerMade is destroyed at the end of each iteration, so once the loop is over the
  // description's members are no longer known.
  EXPECT_FALSE(ReaderMadeJSON::isMemberOfRoot(*cast<NSDictionary>(description->objectForKey("archivedModelsIndexer"))));
}

TEST_F(ArchiveWithApplication, MalformedArchivesAreBrokenInvariants) {
  // A member that is not an object is refused while the archive is being built.
  EXPECT_EQ(brokenInvariantMessage([] { archive<ArchivedVXModelsIndexer>(R"({"VXModel_A": [1]})"); }),
            "VXFCore.ArchivedVXModelsIndexer: archived object VXModel_A is not a JSON object");

  auto models = archive<ArchivedVXModelsIndexer>("{}");
  // The text is stored without being parsed. displayName then answers none instead of failing, and
  // only building the object or writing the whole dictionary parses it and raises.
  models->setArchivedObjectJSONString("{not json", "VXModel_A");
  EXPECT_EQ(models->displayName("VXModel_A"), std::nullopt);
  EXPECT_NE(brokenInvariantMessage([&] {
              models->getModelWithKey("VXModel_A");
            }).find("Archived object VXModel_A is not valid JSON"),
            std::string::npos);
  EXPECT_NE(brokenInvariantMessage([&] { models->jsonDictionary(); }).find("not valid JSON"), std::string::npos);
}

TEST_F(ArchiveWithApplication, MembersMustBeStoredUnderTheirOwnUniqueId) {
  // Lookups trust the key: an object under another id's key would answer
  // for that id (a call of one function would run the other).
  struct Case {
    const char* members;
    const char* message;
  } cases[] = {
      {R"({"VXModel_A": {"class": "VXModel", "uniqueId": "VXModel_B"},
           "VXModel_B": {"class": "VXModel", "uniqueId": "VXModel_A"}})",
       "The archived object under \"VXModel_A\" has the unique id \"VXModel_B\": an object must be stored under its "
       "own unique id"},
      {R"({"VXModel_A": {"class": "VXModel"}})", "The archived object under \"VXModel_A\" has no \"uniqueId\" text"},
      {R"({"VXModel_A": {"class": "VXModel", "uniqueId": 1}})",
       "The archived object under \"VXModel_A\" has no \"uniqueId\" text"},
  };
  // The first case shows that two members with swapped ids are refused. A missing uniqueId and a
  // uniqueId that is not text give the same message.
  for (const Case& c : cases)
    EXPECT_EQ(brokenInvariantMessage([&] { archive<ArchivedVXModelsIndexer>(c.members); }), c.message) << c.members;

  // A text stored under another key is refused when it is first read.
  auto models = archive<ArchivedVXModelsIndexer>("{}");
  // setArchivedObjectJSONString stores the text without checking its id; the check happens when
  // the text is first read.
  models->setArchivedObjectJSONString(R"({"class": "VXModel", "uniqueId": "VXModel_B"})", "VXModel_A");
  EXPECT_EQ(
      brokenInvariantMessage([&] { models->getModelWithKey("VXModel_A"); }),
      "The archived object under \"VXModel_A\" has the unique id \"VXModel_B\": an object must be stored under its "
      "own unique id");
}

TEST_F(ArchiveWithApplication, TypedLookupsBuildFreshObjectsOfTheirClassOnly) {
  auto tag = VXTag::tagWithDisplayName("Old");
  auto tags = archive<ArchivedVXTagsIndexer>("{}");
  tags->setTag(tag);

  // Each lookup builds a new object from the stored text, so two lookups give objects that are
  // equal but distinct.
  Ref<VXTag> first = tags->getTagWithUniqueId(tag->uniqueId());
  Ref<VXTag> second = tags->getTagWithUniqueId(tag->uniqueId());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isEqual(second));
  first->setDisplayName("New");  // a copy: the archive keeps its text until set again
  EXPECT_EQ(tags->getTagWithUniqueId(tag->uniqueId())->displayName(), "Old");
  tags->setTag(first);
  EXPECT_EQ(tags->getTagWithUniqueId(tag->uniqueId())->displayName(), "New");
  // An id that is not stored answers nullptr rather than failing.
  EXPECT_EQ(tags->getTagWithUniqueId("VXTag_missing"), nullptr);

  // An archive whose class allows no other answers none for another class;
  // the protocols archive holds protocols only.
  auto assets = archive<ArchivedVXImageAssetsIndexer>("{}");
  // A tag's text stored in the image assets archive answers nullptr there. The protocols archive
  // instead raises with the class it found and the class it wanted.
  assets->setArchivedObjectJSONString(*tags->archivedObjectJSONString(tag->uniqueId()), tag->uniqueId());
  EXPECT_EQ(assets->getImageAsset(tag->uniqueId()), nullptr);
  auto protocols = archive<ArchivedVXProtocolsIndexer>("{}");
  protocols->setArchivedObjectJSONString(*tags->archivedObjectJSONString(tag->uniqueId()), tag->uniqueId());
  EXPECT_EQ(brokenInvariantMessage([&] { protocols->getProtocolWithKey(tag->uniqueId()); }),
            "VXFCore.ArchivedVXProtocolsIndexer: archived object " + tag->uniqueId() + " is a VXTag, not a VXProtocol");

  // Deleting the text removes the key, leaving the archive empty.
  tags->deleteArchivedObject(tag->uniqueId());
  EXPECT_EQ(tags->numberOfKeys(), 0u);
}

TEST_F(ArchiveWithApplication, ChangesAreReportedToTheStudioHookOnce) {
  auto application = std::make_shared<StudioApplication>();
  application->init();
  // The hook is found on the current application, so the application is made current before the
  // archive reports anything.
  VXApplication::setCurrent(application);
  auto models = archive<ArchivedVXModelsIndexer>(R"({"VXModel_A": {"class": "VXModel", "uniqueId": "VXModel_A"}})");

  // The text read with the archive is the one a set of the same object makes.
  std::string same = *models->archivedObjectJSONString("VXModel_A");
  // Setting the identical text again reports nothing.
  models->setArchivedObjectJSONString(same, "VXModel_A");
  // The third argument is the sync flag the hook receives. It defaults to true, as the report for
  // the later delete of VXModel_B shows.
  models->setArchivedObjectJSONString("{}", "VXModel_B", false);
  // The text is unchanged from the previous call, so only one save of VXModel_B is reported.
  models->setArchivedObjectJSONString("{}", "VXModel_B");
  models->deleteArchivedObject("VXModel_B");
  // A delete of an id that was never stored is still reported.
  models->deleteArchivedObject("VXModel_missing", false);

  EXPECT_EQ(application->reports,
            (std::vector<std::string>{"save VXModel_B 2", "delete VXModel_B sync", "delete VXModel_missing"}));
  // Only VXModel_A remains: VXModel_B was deleted, and the delete of the missing id changed
  // nothing.
  EXPECT_EQ(models->allKeys(), std::vector<std::string>{"VXModel_A"});
}

TEST_F(ArchiveWithApplication, FunctionIsSharedUntilItHasRun) {
  auto functions = archive<ArchivedVXFunctionsIndexer>(
      R"({"VXFunction_A": {"class": "VXFunction", "uniqueId": "VXFunction_A", "displayName": "first",
                         "objectClass": "VXObject", "functionName": "run"}})");
  Ref<VXObject> function = functions->getFunctionWithKey("VXFunction_A");
  ASSERT_TRUE(function);
  EXPECT_EQ(function->className(), "VXFunction");
  // Until the function has run, lookups answer the same cached object.
  EXPECT_EQ(functions->getFunctionWithKey("VXFunction_A"), function);

  // Once it is marked as invoked, the next lookup builds a fresh function and caches that one in
  // its place.
  objc::send<void>(function, "setHasBeenInvoked:", true);
  Ref<VXObject> fresh = functions->getFunctionWithKey("VXFunction_A");
  EXPECT_NE(fresh, function);
  EXPECT_FALSE(objc::send<bool>(fresh, "hasBeenInvoked"));
  EXPECT_EQ(functions->cachedFunctions().at("VXFunction_A"), fresh);

  // Setting the function drops its cached copy; the next lookup reads the new text.
  fresh->setDisplayName("second");
  functions->setFunction(fresh);
  Ref<VXObject> afterSet = functions->getFunctionWithKey("VXFunction_A");
  EXPECT_NE(afterSet, fresh);
  EXPECT_EQ(afterSet->displayName(), "second");

  // Without a text: none, and the cache stays as it was.
  objc::send<void>(afterSet, "setHasBeenInvoked:", true);
  // Deleting the text leaves the cache entry in place: the lookup answers nullptr while
  // cachedFunctions still holds afterSet, and only deleteFunction empties the cache.
  functions->deleteArchivedObject("VXFunction_A");
  EXPECT_EQ(functions->getFunctionWithKey("VXFunction_A"), nullptr);
  EXPECT_EQ(functions->cachedFunctions().at("VXFunction_A"), afterSet);
  functions->deleteFunction(*afterSet);
  EXPECT_TRUE(functions->cachedFunctions().empty());

  // Like the protocols archive, the functions archive raises for an object of another class
  // instead of answering none.
  functions->setArchivedObjectJSONString(R"({"class": "VXTag", "uniqueId": "VXTag_A", "displayName": "T"})", "VXTag_A");
  EXPECT_EQ(brokenInvariantMessage([&] { functions->getFunctionWithKey("VXTag_A"); }),
            "VXFCore.ArchivedVXFunctionsIndexer: archived object VXTag_A is a VXTag, not a VXFunction");
}

TEST_F(ArchiveWithApplication, ScreenVariablesAreReadWithoutTheScreenInNameOrder) {
  // Screen C's variablesSet holds entries that are not variables, and screen B has no
  // variablesSet; both read as empty.
  auto screens = archive<ArchivedVXViewControllersIndexer>(R"({
    "VXViewController_A": {"class": "VXViewController", "uniqueId": "VXViewController_A",
      "rootVXView": {"class": "VXView", "uniqueId": "VXView_A", "frame": "{{0, 0}, {390, 844}}", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0, "userInteractionEnabled": true, "masksToBounds": false}, "variablesSet": [
      {"class": "VXVariable", "uniqueId": "VXVariable_Z", "displayName": "zeta", "variableClass": "NSString"},
      {"class": "VXVariable", "uniqueId": "VXVariable_B", "displayName": "Beta", "variableClass": "NSString"},
      {"class": "VXVariable", "uniqueId": "VXVariable_A", "displayName": "alpha", "variableClass": "NSString"}]},
    "VXViewController_B": {"class": "VXViewController", "uniqueId": "VXViewController_B",
      "rootVXView": {"class": "VXView", "uniqueId": "VXView_B", "frame": "{{0, 0}, {390, 844}}", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0, "userInteractionEnabled": true, "masksToBounds": false}},
    "VXViewController_C": {"class": "VXViewController", "uniqueId": "VXViewController_C",
      "rootVXView": {"class": "VXView", "uniqueId": "VXView_C", "frame": "{{0, 0}, {390, 844}}", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0, "userInteractionEnabled": true, "masksToBounds": false}, "variablesSet": [{}, 1]}
  })");
  std::vector<std::string> names;
  // getOnlyVariablesDetails builds only the entries of the screen's variablesSet, and each comes
  // back as a VXVariable.
  for (const Ref<VXObject>& variable : screens->getOnlyVariablesDetails("VXViewController_A")) {
    EXPECT_EQ(variable->className(), "VXVariable");
    names.push_back(variable->displayName());
  }
  // "Beta" precedes "alpha" because uppercase letters sort before lowercase ones.
  EXPECT_EQ(names, (std::vector<std::string>{"Beta", "alpha", "zeta"}));  // code-point order
  EXPECT_TRUE(screens->getOnlyVariablesDetails("VXViewController_B").empty());
  EXPECT_TRUE(screens->getOnlyVariablesDetails("VXViewController_C").empty());
  // An unknown screen id raises instead of answering an empty list.
  EXPECT_EQ(brokenInvariantMessage([&] { screens->getOnlyVariablesDetails("VXViewController_X"); }),
            "No screen VXViewController_X to read the variables of");
  EXPECT_EQ(screens->getViewController("VXViewController_B")->uniqueId(), "VXViewController_B");
}

TEST_F(ArchiveWithApplication, DeletingATagRemovesItFromEveryObject) {
  auto tag = VXTag::tagWithDisplayName("Red");
  auto tags = archive<ArchivedVXTagsIndexer>("{}");
  tags->setTag(tag);
  // deleteTag needs a current application to reach its tags manager, and raises without one.
  EXPECT_EQ(brokenInvariantMessage([&] { tags->deleteTag(*tag); }),
            "Cannot delete tag " + tag->uniqueId() + " without a current application");

  auto application = VXApplication::application();
  VXApplication::setCurrent(application);
  // Placeholders are enough here, because the tags manager records tags against unique ids.
  auto model = VXObjectPlaceholder::placeholder(modelId, true);
  auto screen = VXObjectPlaceholder::placeholder(screenId, true);
  auto other = VXTag::tagWithDisplayName("Blue");
  application->tagsManager()->addTag(*tag, *model);
  application->tagsManager()->addTag(*other, *model);
  application->tagsManager()->addTag(*tag, *screen);

  // The screen, left with no tags, loses its entry entirely, and the model keeps only Blue.
  tags->deleteTag(*tag);
  EXPECT_EQ(tags->numberOfKeys(), 0u);
  EXPECT_EQ(application->tagsManager()->objectsTagsDict(),
            (VXTagsManager::ObjectsTagsDict{{modelId, {other->uniqueId()}}}));
}

TEST_F(ArchiveWithApplication, ArchivesAnswerTheirRuntimeMessages) {
  auto application = VXApplication::application();
  VXApplication::setCurrent(application);
  // currentApplication is sent to the class object and reaches the application that setCurrent
  // stored.
  id current = objc::send(VXApplication::staticClass()->self(), "currentApplication");
  EXPECT_EQ(current, application);
  // valueForKey reaches the archive by its property name, as runtime callers do.
  id assets = current->valueForKey("archivedImageAssetsIndexer");
  auto asset = VXImageAsset::assetWithName("logo", VXImageAsset::Source::file);
  objc::send<void>(assets, "setImageAsset:", asset);

  // Counts and indexes cross the runtime as NSInteger, matching the message signatures.
  EXPECT_EQ(objc::send<NSInteger>(assets, "numberOfKeys"), 1);
  EXPECT_EQ(objc::send<std::string>(assets, "keyAtIndex:", NSInteger(0)), asset->uniqueId());
  EXPECT_EQ(objc::send<std::string>(assets, "displayNameForKey:", asset->uniqueId()), "logo");
  id built = objc::send(assets, "getImageAssetWithKey:", asset->uniqueId());
  ASSERT_TRUE(built);
  EXPECT_TRUE(built->isEqual(asset));
  // The merged indexer finds the asset by its id's prefix and builds it as a VXImageAsset.
  EXPECT_EQ(objc::send(current->valueForKey("archivedMergedIndexer"), "getVxObjectWithUniqueId:", asset->uniqueId())
                ->className(),
            "VXImageAsset");
  // JSONStringForVXObject: sent to an ArchiveHelper gives a text that vxObject reads back to the
  // same id.
  std::string text = objc::send<std::string>(std::make_shared<ArchiveHelper>(), "JSONStringForVXObject:", built);
  EXPECT_EQ(ArchiveHelper().vxObject(text)->uniqueId(), asset->uniqueId());
  objc::send<void>(assets, "deleteImageAsset:", built);
  EXPECT_EQ(objc::send<NSInteger>(assets, "numberOfKeys"), 0);
}

// An application holding one object of each kind the merged archive finds.
class MergedArchive : public ArchiveWithApplication {
 protected:
  void SetUp() override {
    ArchiveWithApplication::SetUp();
    // The description holds two models (the first lists variables b then a), one screen, one cell,
    // one image asset and one function, each stored under its own id.
    std::string text = std::string(R"({"uniqueId": "VXApplication_1",
      "archivedModelsIndexer": {")") +
                       modelId + R"(": {"class": "VXModel", "uniqueId": ")" + modelId + R"(",
          "variablesSet": [{"class": "VXVariable", "uniqueId": "VXVariable_2", "displayName": "b", "variableClass": "NSString"},
                           {"class": "VXVariable", "uniqueId": "VXVariable_1", "displayName": "a", "variableClass": "NSString"}]},
        "VXModel_2": {"class": "VXModel", "uniqueId": "VXModel_2"}},
      "archivedViewControllersIndexer": {")" +
                       screenId + R"(": {"class": "VXViewController", "uniqueId": ")" + screenId + R"(",
          "rootVXView": {"class": "VXView", "uniqueId": "VXView_SCREEN", "frame": "{{0, 0}, {390, 844}}", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0, "userInteractionEnabled": true, "masksToBounds": false}}},
      "archivedCellsIndexer": {"VXCell_1": {"class": "VXCell", "uniqueId": "VXCell_1"}},
      "archivedImageAssetsIndexer": {")" +
                       assetId + R"(": {"class": "VXImageAsset", "uniqueId": ")" + assetId +
                       R"(", "source": 3}},
      "archivedFunctionsIndexer": {")" +
                       functionId + R"(": {"class": "VXFunction", "uniqueId": ")" + functionId +
                       R"(", "objectClass": "VXObject", "functionName": "run"}}})";
    // vxApplication reads the whole description, and the merged indexer is taken from the
    // application it built.
    application = ArchiveHelper().vxApplication(text);
    merged = application->archivedMergedIndexer();
  }
  Ref<VXApplication> application;
  Ref<ArchivedMergedVXObjectsIndexer> merged;
};

TEST_F(MergedArchive, LooksObjectsUpByUniqueIdPrefix) {
  EXPECT_EQ(application->archivedMergedIndexer(), merged);

  Ref<VXObject> model = merged->getVxModel(modelId);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->className(), "VXModel");
  EXPECT_NE(merged->getVxObject(modelId), model);  // fresh on every lookup
  EXPECT_TRUE(merged->getVxObject(modelId)->isEqual(model));
  // getVxModel also answers a screen, so screens count as models for this lookup.
  EXPECT_EQ(merged->getVxModel(screenId)->className(), "VXViewController");

  EXPECT_EQ(merged->getVxModel(assetId), nullptr);  // not a model
  Ref<VXObject> asset = merged->getVxObject(assetId);
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->objcClass(), VXImageAsset::staticClass());

  // A function id, a well-formed id of a model that is not stored, a prefix in the wrong case and
  // an id with no known prefix all answer nullptr from both lookups.
  for (const char* unknown : {functionId, "VXModel_FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "vxmodel_1", "Nothing"}) {
    EXPECT_EQ(merged->getVxModel(unknown), nullptr) << unknown;
    EXPECT_EQ(merged->getVxObject(unknown), nullptr) << unknown;
  }
}

TEST_F(MergedArchive, ListsIdsArchiveByArchiveAndReadsModelVariables) {
  using Indexers = ArchivedMergedVXObjectsIndexer::Indexers;
  EXPECT_EQ(merged->getAllUniqueIds({Indexers::cell}), std::vector<std::string>{"VXCell_1"});
  // Ids come archive by archive: the models come before the asset.
  EXPECT_EQ(merged->getAllUniqueIds({Indexers::imageAsset | Indexers::model}),
            (std::vector<std::string>{modelId, "VXModel_2", assetId}));

  // The backend's archive sits in its extra helper slot; without it, asking
  // for backend models is a broken invariant.
  EXPECT_EQ(brokenInvariantMessage([&] { merged->getAllModelUniqueIds(); }),
            "The application has no extra helper archivedBackendModelsIndexer");
  EXPECT_EQ(brokenInvariantMessage([&] { merged->getVxModel("VXBackendModel_1"); }),
            "The application has no extra helper archivedBackendModelsIndexer");
  auto backend = std::make_shared<BackendModelsArchive>();
  backend->initWithJSONDictionary(json(R"({"VXBackendModel_1": {"class": "VXModel", "uniqueId": "VXBackendModel_1",
      "variablesSet": [{"class": "VXVariable", "uniqueId": "VXVariable_3", "displayName": "c", "variableClass": "NSString"}]}})"));
  // Installing the backend archive in the application's extra helper slot lets backend model
  // lookups and listings reach it.
  VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::archivedBackendModelsIndexer)
      .setHelper(backend, *application);
  // Model ids list the models, then the backend models, then the screens, then the cells; the
  // asset and the function are left out.
  EXPECT_EQ(merged->getAllModelUniqueIds(),
            (std::vector<std::string>{modelId, "VXModel_2", "VXBackendModel_1", screenId, "VXCell_1"}));
  EXPECT_EQ(merged->getAllAvailableUniqueIds().size(), 6u);
  EXPECT_EQ(merged->getVxModel("VXBackendModel_1")->uniqueId(), "VXBackendModel_1");

  // value() throws if a lookup answers none, so the cases that answer none are checked directly
  // below.
  auto names = [](const std::optional<std::vector<Ref<VXObject>>>& variables) {
    std::vector<std::string> result;
    for (const Ref<VXObject>& variable : variables.value()) result.push_back(variable->displayName());
    return result;
  };
  // Variables come back sorted by name, a before b, although b is archived first.
  EXPECT_EQ(names(merged->getVariablesOfVxModel(modelId)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(merged->getVariablesOfVxModel("VXBackendModel_1")), std::vector<std::string>{"c"});
  // A model without a variablesSet gives an empty list, while a model that is not stored or an id
  // that is not a model gives none.
  EXPECT_EQ(names(merged->getVariablesOfVxModel("VXModel_2")), std::vector<std::string>{});
  EXPECT_EQ(merged->getVariablesOfVxModel("VXModel_3"), std::nullopt);
  EXPECT_EQ(merged->getVariablesOfVxModel(assetId), std::nullopt);
}

TEST(ArchivedMergedVXObjectsIndexer, OutlivingItsApplicationIsABrokenInvariant) {
  Ref<ArchivedMergedVXObjectsIndexer> merged;
  {
    auto application = std::make_shared<VXApplication>();
    // The application is made inside the block, so it is destroyed before the lookup; holding the
    // merged archive does not keep it alive.
    merged = std::make_shared<ArchivedMergedVXObjectsIndexer>(application);
  }
  EXPECT_EQ(brokenInvariantMessage([&] { merged->getVxObject(modelId); }),
            "The merged archive is used after its application is gone");
}

}  // namespace

}  // namespace ArchiveTests
