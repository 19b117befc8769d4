/*
 * Keeps the registry from object ids to tag ids in memory and mirrors it to a JSON file in the
 * application folder. The constructor and initWithApplication both load the file through readFile,
 * which parses it with objectsTagsDictFromJSON. save writes the registry back through jsonObject
 * and the file manager. The edit operations change only memory, so nothing reaches disk until save
 * is called. declareRuntimeFace exposes the operations to the runtime, turning null arguments into
 * no-ops and passing the registry across in its JSON form.
 */
#include "VXFCore/Models/Tags/VXTagsManager.h"

#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/ApplicationFolder/ApplicationsManagerPath.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Tags/VXTag.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "logging/Log.h"

VXTagsManager::VXTagsManager(const Ref<VXCurrentApplication>& application, Ref<NSFileManager> fileManager)
    : application_(application), fileManager_(std::move(fileManager)) {
  readFile();
}

Ref<VXTagsManager> VXTagsManager::initWithApplication(const Ref<VXCurrentApplication>& application,
                                                      Ref<NSFileManager> fileManager) {
  application_ = application;
  // A null file manager falls back to the default one; the constructor has no such fallback.
  fileManager_ = fileManager ? std::move(fileManager) : NSFileManager::defaultManager();
  // Cleared first, so a missing or unreadable file leaves an empty registry rather than the
  // previous content.
  objectsTagsDict_.clear();
  readFile();
  return selfRef();
}

void VXTagsManager::readFile() {
  const std::string path = filePath();
  // When there is no file, the registry stays as it is and no warning is logged.
  if (!fileManager_->fileExistsAtPath(path)) return;
  auto data = fileManager_->contentsAtPath(path);
  // Missing data and JSON of the wrong shape both give nullopt, which is logged and leaves the
  // registry untouched.
  auto registry = data ? objectsTagsDictFromJSON(NSJSONSerialization::JSONObjectWithData(data->bytes())) : std::nullopt;
  if (!registry) {
    VXFLog::log()->warning("The tags file " + path + " cannot be read as tags; starting without tags");
    return;
  }
  objectsTagsDict_ = std::move(*registry);
}

const std::string& VXTagsManager::fileName() {
  static const std::string name = "VXTagsManagerData.json";
  return name;
}

std::string VXTagsManager::filePath() const {
  auto application = application_.lock();
  // The application is held weakly, so using readFile or save after it is gone is a fatal error.
  if (!application) fatalError("VXTagsManager used after its application is gone");
  // Example: for an application folder path P, the file is P + "/VXTagsManagerData.json".
  return ApplicationsManagerPath::filePath(*ApplicationsManagerPath::pathForApplication(*application, *fileManager_)) +
         "/" + fileName();
}

Ref<NSMutableDictionary> VXTagsManager::jsonObject(const ObjectsTagsDict& objectsTagsDict) {
  auto json = NSMutableDictionary::dictionary();
  // Each object id becomes a key holding an array of strings in stored order. An empty tag list
  // still gives an empty array.
  for (const auto& [objectId, tagIds] : objectsTagsDict) {
    std::vector<id> texts;
    texts.reserve(tagIds.size());
    for (const std::string& tagId : tagIds) texts.push_back(NSString::stringWithUTF8String(tagId));
    json->setObject(NSArray::arrayWithObjects(std::move(texts)), objectId);
  }
  return json;
}

std::optional<VXTagsManager::ObjectsTagsDict> VXTagsManager::objectsTagsDictFromJSON(const id& json) {
  auto dictionary = cast<NSDictionary>(json);
  if (!dictionary) return std::nullopt;
  ObjectsTagsDict registry;
  // A non-text key, a non-array value or a non-string element rejects the whole value. For
  // example, {"a":["t1",2]} gives nullopt rather than a partial registry.
  for (const auto& entry : *dictionary) {
    auto list = cast<NSArray>(entry.value);
    if (!entry.keyText || !list) return std::nullopt;
    // operator[] creates the entry even for an empty array. Duplicate ids within a list are kept
    // as read.
    std::vector<std::string>& tags = registry[*entry.keyText];
    tags.reserve(list->count());
    for (const id& element : *list) {
      auto text = cast<NSString>(element);
      if (!text) return std::nullopt;
      tags.push_back(text->UTF8String());
    }
  }
  return registry;
}

bool VXTagsManager::save() {
  const std::string path = filePath();
  Ref<NSError> error;
  // With options 0 the output is compact. error is filled by whichever step fails.
  auto text = NSJSONSerialization::dataWithJSONObject(jsonObject(objectsTagsDict_), 0, &error);
  // The file is written only if serialisation succeeded. Either failure is logged and returns
  // false, and the registry is not touched.
  if (text && fileManager_->createFileAtPath(path, NSData::dataWithBytes(std::move(*text)), &error)) return true;
  VXFLog::log()->error("Failed to save the tags file " + path, error);
  return false;
}

void VXTagsManager::addTag(const VXTag& tag, const VXObject& object) {
  // operator[] makes an empty entry for an object seen for the first time, and the find keeps each
  // tag id once per object.
  std::vector<std::string>& tags = objectsTagsDict_[object.uniqueId()];
  if (std::find(tags.begin(), tags.end(), tag.uniqueId()) == tags.end()) tags.push_back(tag.uniqueId());
}

void VXTagsManager::deleteTag(const VXTag& tag, const VXObject& object) {
  auto entry = objectsTagsDict_.find(object.uniqueId());
  // For an unknown object or tag nothing changes, and no empty entry is created.
  if (entry == objectsTagsDict_.end()) return;
  std::vector<std::string>& tags = entry->second;
  auto found = std::find(tags.begin(), tags.end(), tag.uniqueId());
  if (found == tags.end()) return;
  tags.erase(found);
  // Example: an object with tags [A] that loses A loses its whole entry. getTagsOfVXObject then
  // answers none rather than an empty list.
  if (tags.empty()) objectsTagsDict_.erase(entry);
}

void VXTagsManager::clearTagsOfVXObject(const VXObject& object) { objectsTagsDict_.erase(object.uniqueId()); }

void VXTagsManager::deleteVXTagFromAllVXObjects(const VXTag& tag) {
  // The ids are gathered first because deleteTag may erase the entry being visited, which would
  // invalidate an iterator over the map.
  std::vector<std::string> objectIds;
  objectIds.reserve(objectsTagsDict_.size());
  for (const auto& entry : objectsTagsDict_) objectIds.push_back(entry.first);
  // deleteTag reads only the object's uniqueId, so a placeholder made from the id stands in for
  // the object.
  for (const std::string& objectId : objectIds) deleteTag(tag, *VXObjectPlaceholder::placeholder(objectId, true));
}

std::optional<std::vector<Ref<VXTag>>> VXTagsManager::getTagsOfVXObject(const VXObject& object) const {
  auto entry = objectsTagsDict_.find(object.uniqueId());
  // No entry gives none, while an entry whose ids the archive no longer holds gives an empty list.
  if (entry == objectsTagsDict_.end()) return std::nullopt;
  std::vector<Ref<VXTag>> tags;
  auto application = VXCurrentApplication::current();
  // Tags are looked up in the current application, not in the one this manager was made for.
  // Without a current application the answer is an empty list, not none.
  if (!application) return tags;
  tags.reserve(entry->second.size());
  for (const std::string& tagId : entry->second)
    if (auto tag = application->archivedTagsIndexer()->getTagWithUniqueId(tagId)) tags.push_back(std::move(tag));
  return tags;
}

void VXTagsManager::declareRuntimeFace(objc::ClassDeclaration<VXTagsManager>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using M = VXTagsManager;
  // The registry crosses in its JSON form.
  d.property(
      "objectsTagsDict", +[](M* self) { return M::jsonObject(self->objectsTagsDict()); },
      +[](M* self, Ref<NSDictionary> json) {
        // A null dictionary sets an empty registry. A malformed one throws and leaves the registry
        // as it was.
        auto registry = json ? M::objectsTagsDictFromJSON(json) : M::ObjectsTagsDict();
        if (!registry) throw NSException(NSException::InvalidArgument, "objectsTagsDict needs lists of tag ids");
        self->setObjectsTagsDict(std::move(*registry));
      });
  // "initWithApplication:fileManager:" is declared with the application
  // (ApplicationArgumentMethods).
  d.classMethod("fileName", &M::fileName);
  // Saving answers nothing; the operations take tags and objects that are
  // there, and do nothing without them.
  d.method(
      "save", +[](M* self) { self->save(); });
  d.method(
      "addTag:toVXObject:", +[](M* self, Ref<VXTag> tag, Ref<VXObject> object) {
        // A null tag or object is a no-op, as it is in each operation below.
        if (tag && object) self->addTag(*tag, *object);
      });
  d.method(
      "deleteTag:fromVXObject:", +[](M* self, Ref<VXTag> tag, Ref<VXObject> object) {
        if (tag && object) self->deleteTag(*tag, *object);
      });
  d.method(
      "clearTagsOfVXObject:", +[](M* self, Ref<VXObject> object) {
        if (object) self->clearTagsOfVXObject(*object);
      });
  d.method(
      "deleteVXTagFromAllVXObjects:", +[](M* self, Ref<VXTag> tag) {
        if (tag) self->deleteVXTagFromAllVXObjects(*tag);
      });
  // A null object answers none, the same as an object without an entry.
  d.method(
      "getTagsOfVXObject:",
      +[](M* self, Ref<VXObject> object) { return object ? self->getTagsOfVXObject(*object) : std::nullopt; });
}
