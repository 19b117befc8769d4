/*
 * Reads an application from its JSON app description and writes it back. initWithJSONDictionary
 * fills each archive indexer from its member, reads the info helper and the base object, then
 * builds the helpers that need the finished object, and finally lets each adopted delegate
 * protocol read its own keys. jsonDictionary mirrors this: it writes the base, the indexers and
 * the info helper before the delegates' hooks add theirs. Members that are not JSON objects are
 * recorded in membersReadAsEmpty_ and read as empty. Without the backend delegate, its two keys
 * pass through unchanged in keptBackendKeys_.
 */
#include <array>
#include <string_view>

#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "VXFCore/Helpers/ApplicationFolder/ApplicationsManagerPath.h"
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
#include "VXFCore/Models/Tags/VXTagsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationApplicationsSyncDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationBackendDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationBackendLoader.h"
#include "VXFCore/Models/VXApplication/VXApplicationFavoriteElementsDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationPluginsDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationStudioDelegate.h"

namespace {

// The archive of a member of the app description (none: an empty one).
template <class Archive> Ref<Archive> readArchive(const Ref<NSDictionary>& member) {
  // A fresh archive is returned even for a none member, so each indexer field set from it is
  // non-none after a read.
  auto archive = std::make_shared<Archive>();
  archive->initWithJSONDictionary(member);
  return archive;
}

// The backend's keys of the app description, which the backend's hook reads
// and writes when the backend is there.
constexpr std::array<std::string_view, 2> backendKeys = {"archivedBackendModelsIndexer", "backendModelsSchemaManager"};

/// The backend's keys present in the app description, as they are.
Ref<NSDictionary> backendKeysOf(const NSDictionary& json) {
  // The result is an empty dictionary, not none, when neither key is present; absent keys are
  // skipped rather than stored.
  auto kept = NSMutableDictionary::dictionary();
  for (std::string_view key : backendKeys)
    if (id value = json.objectForKey(key)) kept->setObject(value, key);
  return kept;
}

}  // namespace

// The steps run in this order because later ones read what earlier ones set: the backend check
// needs the info helper, the id check needs the base read, and the fonts helper and tags manager
// take selfRef() only once the id is accepted.
id VXApplication::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // A none dictionary ends the process instead of leaving a half-read application.
  if (!jsonDictionary) fatalError("An application cannot be read without its JSON object");
  const NSDictionary& json = *jsonDictionary;
  // Clearing these first makes a repeated read start from nothing instead of adding to the
  // previous read's records.
  extraHelpersDict_.clear();
  membersReadAsEmpty_.clear();
  // Every member goes through objectMember, so a missing key and a non-object value both reach
  // readArchive as none and give an empty archive; only the non-object value is recorded.
  archivedViewControllersIndexer_ =
      readArchive<ArchivedVXViewControllersIndexer>(objectMember(json, "archivedViewControllersIndexer"));
  archivedFunctionsIndexer_ = readArchive<ArchivedVXFunctionsIndexer>(objectMember(json, "archivedFunctionsIndexer"));
  archivedModelsIndexer_ = readArchive<ArchivedVXModelsIndexer>(objectMember(json, "archivedModelsIndexer"));
  archivedProtocolsIndexer_ = readArchive<ArchivedVXProtocolsIndexer>(objectMember(json, "archivedProtocolsIndexer"));
  archivedImageAssetsIndexer_ =
      readArchive<ArchivedVXImageAssetsIndexer>(objectMember(json, "archivedImageAssetsIndexer"));
  archivedSeguesIndexer_ = readArchive<ArchivedVXSeguesIndexer>(objectMember(json, "archivedSeguesIndexer"));
  archivedCellsIndexer_ = readArchive<ArchivedVXCellsIndexer>(objectMember(json, "archivedCellsIndexer"));
  archivedServersIndexer_ = readArchive<ArchivedAPIServersIndexer>(objectMember(json, "archivedServersIndexer"));
  archivedRequestsIndexer_ = readArchive<ArchivedAPIRequestsIndexer>(objectMember(json, "archivedRequestsIndexer"));
  archivedAPIsIndexer_ = readArchive<ArchivedAPIsIndexer>(objectMember(json, "archivedAPIsIndexer"));
  archivedTagsIndexer_ = readArchive<ArchivedVXTagsIndexer>(objectMember(json, "archivedTagsIndexer"));
  applicationInfoHelper_ = ApplicationInfoHelper::helperWithJSONDictionary(objectMember(json, "applicationInfoHelper"));
  // A backend project: the backend must be there before its hooks below.
  if (applicationInfoHelper_->firebaseConfigDataStr()) VXApplicationBackendLoader::applicationNeedsBackend();
  // The base read comes before the id check below, which reads uniqueId().
  VXObject::initWithJSONDictionary(jsonDictionary);
  // The unique id names the application's folder: refuse one that would
  // leave it before any path is made from it.
  if (!ApplicationsManagerPath::isSafePathComponent(uniqueId()))
    fatalError("The application unique id \"" + uniqueId() + "\" cannot name a folder");
  // Both helpers get the process's default file manager.
  customFontsHelper_ = CustomFontsHelper::helperWithJsonDictionary(objectMember(json, "customFontsHelper"), selfRef(),
                                                                   NSFileManager::defaultManager());
  tagsManager_ = std::make_shared<VXTagsManager>(selfRef(), NSFileManager::defaultManager());
  // callHooks skips the protocols the object does not adopt. The adopted ones receive the whole
  // JSON dictionary in this order: studio, backend, favorite elements, applications sync, plugins.
  callHooks({{VXApplicationStudioDelegate::protocol(), VXApplicationStudioDelegate::applicationInitWithJsonDictionary},
             {VXApplicationBackendDelegate::protocol(),
              VXApplicationBackendDelegate::applicationBackendInitWithJsonDictionary},
             {VXApplicationFavoriteElementsDelegate::protocol(),
              VXApplicationFavoriteElementsDelegate::applicationFavoriteElementsInitWithJsonDictionary},
             {VXApplicationApplicationsSyncDelegate::protocol(),
              VXApplicationApplicationsSyncDelegate::applicationApplicationSyncInitWithJsonDictionary},
             {VXApplicationPluginsDelegate::protocol(),
              VXApplicationPluginsDelegate::applicationPluginsInitWithJsonDictionary}},
            jsonDictionary);
  // Without the backend (an app whose backend library is not loaded), its
  // keys go back into the description as they came.
  keptBackendKeys_ = conformsToProtocol(VXApplicationBackendDelegate::protocol()) ? nullptr : backendKeysOf(json);
  return self();
}

// Example: with {"archivedTagsIndexer": [1]}, the call yields none and records the key with the
// kind name NSJSONSerialization gives the array. An absent key yields none and records nothing,
// and a dictionary is returned as it is.
Ref<NSDictionary> VXApplication::objectMember(const NSDictionary& json, std::string_view key) {
  id value = json.objectForKey(key);
  auto object = cast<NSDictionary>(value);
  if (value && !object) membersReadAsEmpty_.push_back({std::string(key), NSJSONSerialization::kindName(value)});
  return object;
}

// The base fields are written first, so a key the base also wrote would be replaced by a member
// written here. The hooks write last and see everything already set.
Ref<NSMutableDictionary> VXApplication::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXObject::jsonDictionary();
  json->setObject(archivedViewControllersIndexer_->jsonDictionary(), "archivedViewControllersIndexer");
  json->setObject(archivedFunctionsIndexer_->jsonDictionary(), "archivedFunctionsIndexer");
  json->setObject(archivedModelsIndexer_->jsonDictionary(), "archivedModelsIndexer");
  json->setObject(archivedProtocolsIndexer_->jsonDictionary(), "archivedProtocolsIndexer");
  json->setObject(archivedImageAssetsIndexer_->jsonDictionary(), "archivedImageAssetsIndexer");
  json->setObject(archivedSeguesIndexer_->jsonDictionary(), "archivedSeguesIndexer");
  json->setObject(archivedCellsIndexer_->jsonDictionary(), "archivedCellsIndexer");
  json->setObject(archivedServersIndexer_->jsonDictionary(), "archivedServersIndexer");
  json->setObject(archivedRequestsIndexer_->jsonDictionary(), "archivedRequestsIndexer");
  json->setObject(archivedAPIsIndexer_->jsonDictionary(), "archivedAPIsIndexer");
  json->setObject(archivedTagsIndexer_->jsonDictionary(), "archivedTagsIndexer");
  json->setObject(applicationInfoHelper_->jsonDictionary(), "applicationInfoHelper");
  // keptBackendKeys_ is none when the backend delegate was adopted at read time. Otherwise the two
  // backend keys go back exactly as they were read.
  if (keptBackendKeys_)
    for (const NSDictionary::Entry& entry : *keptBackendKeys_) json->setObject(entry.value, entry.key);
  // The dictionary is non-none, so each adopted hook receives its selector with the dictionary as
  // its only argument and can add its own keys.
  callHooks(
      {{VXApplicationStudioDelegate::protocol(), VXApplicationStudioDelegate::createJsonDictionaryInDict},
       {VXApplicationBackendDelegate::protocol(), VXApplicationBackendDelegate::createBackendJsonDictionaryInDict},
       {VXApplicationFavoriteElementsDelegate::protocol(),
        VXApplicationFavoriteElementsDelegate::createFavoriteElementsJsonDictionaryInDict}},
      json);
  return json;
}
