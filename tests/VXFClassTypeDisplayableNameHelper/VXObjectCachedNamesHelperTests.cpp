/*
 * Tests the cache that maps unique ids to display names. getDisplayNameWithUniqueId asks the
 * current application's archive chosen by the id's prefix and never fills the cache.
 * displayNameFor answers from the cache first and stores only names it finds. Each instance also
 * takes in every object that ArchiveHelper turns into JSON, through a notification it stops
 * hearing once released. A shared instance is reachable from C++ and through runtime messages.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFClassTypeDisplayableNameHelper/VXObjectCachedNamesHelper.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/Tags/VXTag.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "tests/VXFClassTypeDisplayableNameHelper/FixtureApp.h"

namespace VXObjectCachedNamesHelperTests {

namespace {

using Names = std::optional<std::string>;

// A fresh instance per test, so that names cached by the shared one or by other tests do not leak
// in.
Ref<VXObjectCachedNamesHelper> newCache() { return std::make_shared<VXObjectCachedNamesHelper>()->init(); }

// Posts the same notification that ArchiveHelper posts, with no sender, to feed handlers arbitrary
// userInfo.
void postArchiveNotification(const Ref<NSDictionary>& userInfo) {
  NSNotificationCenter::defaultCenter()->postNotificationName(
      ArchiveHelper::DidCreateJSONStringForVXObjectNotificationName(), nullptr, userInfo);
}

/// Gives the application a backend models archive holding one model.
void addBackendModelsArchive(VXApplication& application) {
  auto archive = std::make_shared<ArchivedGeneralObjectsIndexer>();
  archive->init();
  archive->setArchivedObjectJSONString(
      R"({"class": "VXBackendModel", "uniqueId": "VXBackendModel_ORDER", "displayName": "Order"})",
      "VXBackendModel_ORDER");
  VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::archivedBackendModelsIndexer)
      .setHelper(archive, application);
}

// Ids match an archive by prefix: a "VXModel_" id is looked for only in the models archive, so
// "VXModel_MAIN" misses even though a screen "MAIN" exists.
TEST(VXObjectCachedNamesHelper, ArchiveLookupByPrefix) {
  CurrentApplication current;
  auto cache = newCache();
  struct Case {
    const char* uniqueId;
    Names name;
  } cases[] = {
      {"VXModel_CONTACT", "Contact"},
      {"VXViewController_MAIN", "Main"},
      {"VXCell_ROW", "Contact Row"},
      {"VXModel_MAIN", std::nullopt},  // only the models archive is asked
      {"VXViewController_CONTACT", std::nullopt},
      {"VXBackendModel_ORDER", std::nullopt},  // no backend archive yet
      {"VXSegue_DETAILS", "Show details"},     // built through the merged archive
      {"VXSegue_NONE", std::nullopt},
      {"Unknown_1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cache->getDisplayNameWithUniqueId(c.uniqueId), c.name) << c.uniqueId;

  // Once the archive exists, the same cache finds the backend model without being rebuilt.
  addBackendModelsArchive(*VXApplication::current());
  EXPECT_EQ(cache->getDisplayNameWithUniqueId("VXBackendModel_ORDER"), "Order");
  EXPECT_EQ(cache->getDisplayNameWithUniqueId("VXBackendModel_OTHER"), std::nullopt);
  EXPECT_TRUE(cache->uniqueIdCachedNameDict().empty()) << "the uncached lookup never fills the cache";

  // With no current application, every archive lookup returns nothing.
  CurrentApplication none(nullptr);
  EXPECT_EQ(cache->getDisplayNameWithUniqueId("VXModel_CONTACT"), std::nullopt);
  EXPECT_EQ(cache->getDisplayNameWithUniqueId("VXSegue_DETAILS"), std::nullopt);
}

// Names found are kept; ids that miss are not, so they are asked again later.
TEST(VXObjectCachedNamesHelper, FoundNamesAreCachedAndMissesAskAgain) {
  auto cache = newCache();
  {
    CurrentApplication current;
    EXPECT_EQ(cache->displayNameFor("VXModel_CONTACT"), "Contact");
    EXPECT_EQ(cache->displayNameFor("VXModel_LATER"), std::nullopt);
  }
  // Without an application only the cache answers.
  EXPECT_EQ(cache->displayNameFor("VXModel_CONTACT"), "Contact");
  EXPECT_EQ(cache->getDisplayNameWithUniqueId("VXModel_CONTACT"), std::nullopt);
  EXPECT_FALSE(cache->uniqueIdCachedNameDict().contains("VXModel_LATER"));

  CurrentApplication current;
  VXApplication::current()->archivedModelsIndexer()->setArchivedObjectJSONString(
      R"({"class": "VXModel", "uniqueId": "VXModel_LATER", "displayName": "Later"})", "VXModel_LATER");
  // The id that missed before is found after it is added, and is cached from then on.
  EXPECT_EQ(cache->displayNameFor("VXModel_LATER"), "Later");  // the miss was not remembered
  EXPECT_EQ(cache->uniqueIdCachedNameDict().at("VXModel_LATER"), "Later");
}

// The cache follows objects as their JSON is written, not as they are changed.
TEST(VXObjectCachedNamesHelper, EveryObjectWrittenAsJSONEntersTheCacheWithItsCurrentName) {
  CurrentApplication current;
  auto cache = newCache();
  // A model of its own: the shared cache, which other tests read, follows
  // every store too.
  const Ref<ArchivedVXModelsIndexer>& models = VXApplication::current()->archivedModelsIndexer();
  // A model under its own id, since the shared cache also hears this store.
  models->setArchivedObjectJSONString(
      R"({"class": "VXModel", "uniqueId": "VXModel_RENAMED", "displayName": "Contact"})", "VXModel_RENAMED");
  EXPECT_EQ(cache->displayNameFor("VXModel_RENAMED"), "Contact");

  Ref<VXObject> contact = models->getModelWithKey("VXModel_RENAMED");
  contact->setDisplayName("Client");
  EXPECT_EQ(cache->displayNameFor("VXModel_RENAMED"), "Contact") << "not stored again: the old name stays";
  // Storing the model again writes its JSON, and the notification brings the new name in.
  models->setModel(contact);
  EXPECT_EQ(cache->displayNameFor("VXModel_RENAMED"), "Client");

  // Objects nobody looked up, models or not, enter as their text is made.
  auto tag = VXTag::tagWithDisplayName("Favourite");
  // Writing a tag's JSON is enough to cache it, though nobody ever asked for it.
  ArchiveHelper().jsonString(Ref<VXObject>(tag));
  Ref<VXObject> segue = VXApplication::current()->archivedSeguesIndexer()->getSegueWithKey("VXSegue_DETAILS");
  segue->setDisplayName("Open details");
  VXApplication::current()->archivedSeguesIndexer()->setSegue(segue);
  EXPECT_EQ(cache->uniqueIdCachedNameDict().at(tag->uniqueId()), "Favourite");
  EXPECT_EQ(cache->uniqueIdCachedNameDict().at("VXSegue_DETAILS"), "Open details");
}

TEST(VXObjectCachedNamesHelper, InstancesKeepTheirOwnCachesAndStopObservingWhenReleased) {
  auto first = newCache();
  auto second = newCache();
  // Sets a name on the second cache only, to show that caches are not shared between instances.
  second->setUniqueIdCachedNameDict({{"VXModel_X", "Old"}});
  auto tag = VXTag::tagWithDisplayName("Shared");
  ArchiveHelper().jsonString(Ref<VXObject>(tag));
  EXPECT_EQ(first->uniqueIdCachedNameDict().at(tag->uniqueId()), "Shared");
  EXPECT_EQ(second->uniqueIdCachedNameDict().at(tag->uniqueId()), "Shared");
  EXPECT_FALSE(first->uniqueIdCachedNameDict().contains("VXModel_X"));

  // The weak reference proves that the observer registration does not keep the instance alive.
  WeakRef<VXObjectCachedNamesHelper> released = second;
  second.reset();
  EXPECT_TRUE(released.expired());
  // After the release only the first instance hears the notification; it now holds "Shared" and
  // "After".
  ArchiveHelper().jsonString(Ref<VXObject>(VXTag::tagWithDisplayName("After")));  // nobody left to call
  EXPECT_EQ(first->uniqueIdCachedNameDict().size(), 2u);

  // A notification without an archived object under "vxObject" is ignored.
  postArchiveNotification(nullptr);
  auto userInfo = NSMutableDictionary::dictionary();
  userInfo->setObject(NSString::stringWithUTF8String("not an object"), "vxObject");
  postArchiveNotification(userInfo);
  EXPECT_EQ(first->uniqueIdCachedNameDict().size(), 2u);
}

TEST(VXObjectCachedNamesHelper, SharedInstanceAndRuntimeFace) {
  // The same instance comes back on every call and through the class's "shared" message.
  const Ref<VXObjectCachedNamesHelper>& shared = VXObjectCachedNamesHelper::shared();
  EXPECT_EQ(VXObjectCachedNamesHelper::shared(), shared);
  ObjCClass* cls = objc::classNamed("VXObjectCachedNamesHelper");
  ASSERT_EQ(cls, VXObjectCachedNamesHelper::staticClass());
  EXPECT_EQ(objc::send(cls->self(), "shared"), shared);

  CurrentApplication current;
  auto tag = VXTag::tagWithDisplayName("Pinned");
  // The runtime messages reach the same methods: updateCacheFor: caches the tag, and
  // displayNameFor: then reads it back.
  objc::send<void>(shared, "updateCacheFor:", Ref<VXObject>(tag));
  EXPECT_EQ(objc::send<Names>(shared, "displayNameFor:", tag->uniqueId()), "Pinned");
  EXPECT_EQ(objc::send<Names>(shared, "getDisplayNameWithUniqueId:", std::string("VXCell_ROW")), "Contact Row");
}

}  // namespace

}  // namespace VXObjectCachedNamesHelperTests
