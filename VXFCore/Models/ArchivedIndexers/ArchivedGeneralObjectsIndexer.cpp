/*
 * Keeps archived objects as JSON under their unique ids, in insertion order. entries_ holds each
 * key with its text, its parsed dictionary or both, and index_ maps each key to its position in
 * entries_. When an app description is read, dictionaries that cannot change are kept as they are
 * and the rest are kept as text. Text is parsed, and dictionaries printed, only on request, and
 * the result is cached in the entry. Each change made through setArchivedObjectJSONString or
 * deleteArchivedObject is reported to the current application, and the typed setObject,
 * buildObject and deleteObject build on these.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

#include <algorithm>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Helpers/ClassObjects/RuntimeLists.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/ReaderMadeJSON.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"

namespace {

// Whether a JSON value can never change: built only of the immutable
// collections, texts, numbers and null. Such a value can be shared by the
// archive and every object built from it.
bool isImmutableJSON(const NSObject& value) {
  // Runtime classes compare by identity, which is cheaper than type_info
  // across libraries.
  const ObjCClass* cls = value.objcClass();
  // These are exact class checks. A mutable string, dictionary or array, or any other subclass,
  // fails, so that value is later copied as text.
  if (cls == NSString::staticClass()) return true;
  if (cls == NSDictionary::staticClass()) {
    for (const NSDictionary::Entry& entry : static_cast<const NSDictionary&>(value))
      if (!isImmutableJSON(*entry.value)) return false;
    return true;
  }
  if (cls == NSArray::staticClass()) {
    for (const id& element : static_cast<const NSArray&>(value))
      if (!isImmutableJSON(*element)) return false;
    return true;
  }
  // Numbers are accepted through any subclass of NSNumber, and null must be NSNull itself.
  // Anything else, such as a date, returns false.
  return cls->isSubclassOfClass(NSNumber::staticClass()) || cls == NSNull::staticClass();
}

// An object is stored under its unique id, and lookups trust the key: an
// object under another key would stand in for the object of that id.
void checkUniqueId(const std::string& key, const NSDictionary& object) {
  // A missing uniqueId text stops the program, and so does a mismatch, such as key "a1" holding
  // uniqueId "b2".
  const std::string* uniqueId = JSONRead::text(object, "uniqueId");
  if (!uniqueId) fatalError("The archived object under \"" + key + "\" has no \"uniqueId\" text");
  if (*uniqueId != key)
    fatalError("The archived object under \"" + key + "\" has the unique id \"" + *uniqueId +
               "\": an object must be stored under its own unique id");
}

}  // namespace

const std::string& ArchivedGeneralObjectsIndexer::Entry::jsonText() const {
  // An entry held only as a dictionary gets its text printed on the first request. The text is
  // then cached, so later calls and setArchivedObjectJSONString's comparison reuse it.
  if (!text) text = ArchiveHelper::prettyJSONString(json, "archived object " + key);
  return *text;
}

const Ref<NSDictionary>& ArchivedGeneralObjectsIndexer::Entry::jsonObject(bool requireValid) const {
  // A cached dictionary is returned at once, even when an earlier call parsed it without
  // validation.
  if (json) return json;
  if (requireValid) {
    // Validated parsing goes through ArchiveHelper, and the id is checked against the key before
    // the result is cached.
    Ref<NSDictionary> parsed = ArchiveHelper::jsonDictionaryFromString(*text, "Archived object " + key);
    checkUniqueId(key, *parsed);
    json = std::move(parsed);
  } else json = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(*text));
  return json;
}

id ArchivedGeneralObjectsIndexer::init() {
  // init and initWithJSONDictionary both clear first, so calling either on an indexer already in
  // use drops its entries.
  removeAll();
  return self();
}

id ArchivedGeneralObjectsIndexer::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  removeAll();
  // A nil dictionary leaves the indexer empty.
  if (!jsonDictionary) return self();
  entries_.reserve(jsonDictionary->count());
  // A member of an app description being read is immutable throughout.
  const bool readerMade = ReaderMadeJSON::isMemberOfRoot(*jsonDictionary);
  for (const NSDictionary::Entry& member : *jsonDictionary) {
    // Each member needs a text key and a dictionary value whose uniqueId equals that key, or the
    // program stops.
    if (!member.keyText) fatalError(className() + ": archive key " + member.key->description() + " is not a text");
    auto object = cast<NSDictionary>(member.value);
    if (!object) fatalError(className() + ": archived object " + *member.keyText + " is not a JSON object");
    checkUniqueId(*member.keyText, *object);
    // A dictionary that may still change is copied as text, so later changes
    // to it do not reach the archive.
    if (readerMade || isImmutableJSON(*object)) append({*member.keyText, std::nullopt, std::move(object)});
    else
      append({*member.keyText, ArchiveHelper::prettyJSONString(object, "archived object " + *member.keyText), nullptr});
  }
  return self();
}

Ref<NSMutableDictionary> ArchivedGeneralObjectsIndexer::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  // requireValid is true, so every text-only entry is parsed and checked here. A single entry
  // whose id does not match its key stops the whole export.
  for (const Entry& entry : entries_) json->setObject(entry.jsonObject(true), entry.key);
  return json;
}

Ref<NSDictionary> ArchivedGeneralObjectsIndexer::jsonStringsDict() const {
  auto texts = NSMutableDictionary::dictionary();
  // Entries held only as dictionaries are printed, and cached, to give their text.
  for (const Entry& entry : entries_) texts->setObject(NSString::stringWithUTF8String(entry.jsonText()), entry.key);
  return texts;
}

void ArchivedGeneralObjectsIndexer::setJsonStringsDict(const NSDictionary& jsonStrings) {
  // Replaces every entry. The values are kept as text and are neither parsed nor checked until
  // they are read.
  removeAll();
  for (const NSDictionary::Entry& member : jsonStrings) {
    auto text = cast<NSString>(member.value);
    if (!member.keyText || !text) fatalError(className() + ": JSON strings must map texts to texts");
    append({*member.keyText, text->UTF8String(), nullptr});
  }
}

std::optional<std::string> ArchivedGeneralObjectsIndexer::archivedObjectJSONString(std::string_view key) const {
  const Entry* entry = find(key);
  return entry ? std::optional<std::string>(entry->jsonText()) : std::nullopt;
}

Ref<NSDictionary> ArchivedGeneralObjectsIndexer::archivedObjectJSONDictionary(std::string_view key,
                                                                              bool requireValid) const {
  const Entry* entry = find(key);
  return entry ? entry->jsonObject(requireValid) : nullptr;
}

std::optional<std::string> ArchivedGeneralObjectsIndexer::displayName(std::string_view key) const {
  // Reads without validation, so a display name can come from an object whose id does not match
  // its key. The result is none when the key is absent or the text is not a JSON object.
  Ref<NSDictionary> json = archivedObjectJSONDictionary(key, false);
  return json ? JSONRead::optionalText(*json, "displayName") : std::nullopt;
}

void ArchivedGeneralObjectsIndexer::setArchivedObjectJSONString(std::string jsonString, std::string_view key,
                                                                bool withFirebaseSync) {
  Entry* entry;
  if (auto it = index_.find(key); it != index_.end()) {
    entry = &entries_[it->second];
    // An unchanged text returns before anything is reported. The comparison is with the stored
    // text, or with the printed form of a dictionary-only entry, so an equal but differently
    // formatted text counts as a change.
    if (entry->jsonText() == jsonString) return;
    entry->text = std::move(jsonString);
    // The old dictionary is dropped so that the next jsonObject call parses the new text.
    entry->json = nullptr;
  } else {
    // A new key goes to the end, which keeps insertion order.
    append({std::string(key), std::move(jsonString), nullptr});
    entry = &entries_.back();
  }
  // The pointer refers to the text now held by the entry.
  reportToStudio(&*entry->text, key, withFirebaseSync);
}

void ArchivedGeneralObjectsIndexer::deleteArchivedObject(std::string_view key, bool withFirebaseSync) {
  if (auto it = index_.find(key); it != index_.end()) {
    size_t position = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Each entry after the removed one moves down one place, so its position in index_ is lowered
    // to match. For example, deleting position 1 of [a, b, c] leaves c at 1.
    for (size_t i = position; i < entries_.size(); ++i) index_.find(entries_[i].key)->second = i;
  }
  // The deletion is reported even when the key was not stored.
  reportToStudio(nullptr, key, withFirebaseSync);
}

std::vector<std::string> ArchivedGeneralObjectsIndexer::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const Entry& entry : entries_) keys.push_back(entry.key);
  return keys;
}

std::string ArchivedGeneralObjectsIndexer::keyAtIndex(size_t index) const {
  if (index >= entries_.size())
    fatalError(className() + ": key index " + std::to_string(index) + " out of range (" +
               std::to_string(entries_.size()) + " keys)");
  // Keys are taken in sorted order, not insertion order. nth_element puts at `index` the key that
  // sorted order would put there, so for keys [c, a, b] index 0 gives "a".
  std::vector<std::string> keys = allKeys();
  std::nth_element(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(index), keys.end());
  return std::move(keys[index]);
}

std::vector<Ref<VXObject>> ArchivedGeneralObjectsIndexer::variablesOfModelJSON(const NSDictionary& modelJSON) {
  std::vector<Ref<VXObject>> variables;
  // Returns an empty list when there is no variablesSet array, when no class is registered as
  // VXVariable, or when any element is not a dictionary. The list is read whole or not at all.
  Ref<NSArray> list = JSONRead::array(modelJSON, "variablesSet");
  ObjCClass* variableClass = NSClassFromStringVexluneSafe(CoreClassNames::VXVariable);
  if (!list || !variableClass) return variables;
  if (!std::all_of(list->begin(), list->end(),
                   [](const id& element) { return cast<NSDictionary>(element) != nullptr; }))
    return variables;
  variables.reserve(list->count());
  for (const id& element : *list) {
    auto variable = cast<VXObject>(variableClass->createInstance());
    if (!variable) fatalError("VXVariable cannot be made from JSON");
    variable = cast<VXObject>(variable->initWithJSONDictionary(cast<NSDictionary>(element)));
    if (!variable) fatalError("VXVariable made no variable from its JSON");
    variables.push_back(std::move(variable));
  }
  // stable_sort keeps variables with equal display names in their list order.
  std::stable_sort(variables.begin(), variables.end(),
                   [](const Ref<VXObject>& a, const Ref<VXObject>& b) { return a->displayName() < b->displayName(); });
  return variables;
}

void ArchivedGeneralObjectsIndexer::setObject(const Ref<VXObject>& object) {
  if (!object) fatalError(className() + ": cannot store no object");
  // The text is stored under object->uniqueId(), the key that checkUniqueId expects the text's
  // uniqueId to match when it is read back.
  setArchivedObjectJSONString(ArchiveHelper().jsonString(object), object->uniqueId());
}

Ref<VXObject> ArchivedGeneralObjectsIndexer::buildObject(std::string_view key, ObjCClass* cls,
                                                         bool classRequired) const {
  Ref<NSDictionary> json = archivedObjectJSONDictionary(key);
  // No entry, or no class to check against, gives none.
  if (!json || !cls) return nullptr;
  Ref<VXObject> object = ArchiveReadContext::readArchivedObject(
      *json, key, [&] { return ArchiveHelper::vxObjectFromJSONDictionary(json); });
  // When the built object is not of cls, classRequired decides between returning none and stopping
  // the program with both class names.
  if (object->isKindOfClass(cls)) return object;
  if (classRequired)
    fatalError(className() + ": archived object " + std::string(key) + " is a " + object->className() + ", not a " +
               cls->name());
  return nullptr;
}

void ArchivedGeneralObjectsIndexer::deleteObject(const VXObject& object) { deleteArchivedObject(object.uniqueId()); }

const ArchivedGeneralObjectsIndexer::Entry* ArchivedGeneralObjectsIndexer::find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void ArchivedGeneralObjectsIndexer::append(Entry entry) {
  // try_emplace records a position only for a new key. An existing key keeps its position, and its
  // entry is replaced whole.
  auto [it, added] = index_.try_emplace(entry.key, entries_.size());
  if (added) entries_.push_back(std::move(entry));
  else entries_[it->second] = std::move(entry);
}

void ArchivedGeneralObjectsIndexer::removeAll() {
  entries_.clear();
  index_.clear();
}

void ArchivedGeneralObjectsIndexer::reportToStudio(const std::string* jsonString, std::string_view key,
                                                   bool withFirebaseSync) {
  // Without a current application the change is reported nowhere. A deletion passes a null text.
  if (Ref<VXCurrentApplication> application = VXCurrentApplication::current())
    application->archiveDidChange(self(), jsonString, key, withFirebaseSync);
}

void ArchivedGeneralObjectsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedGeneralObjectsIndexer>& d) {
  using G = ArchivedGeneralObjectsIndexer;
  d.method("init", &G::init);
  d.method("initWithJSONDictionary:", &G::initWithJSONDictionary);
  d.method("JSONDictionary", &G::jsonDictionary);
  d.property(
      "jsonStringsDict", &G::jsonStringsDict, +[](G* self, Ref<NSDictionary> texts) {
        self->setJsonStringsDict(*ArchivedIndexerMessages::required(texts, "setJsonStringsDict:"));
      });
  d.method("displayNameForKey:", &G::displayName);
  // The casts pick the overloads, so each selector, with or without withFirebaseSync, maps to its
  // own member.
  d.method("setArchivedObjectJSONString:forKey:",
           static_cast<void (G::*)(std::string, std::string_view)>(&G::setArchivedObjectJSONString));
  d.method("setArchivedObjectJSONString:forKey:withFirebaseSync:",
           static_cast<void (G::*)(std::string, std::string_view, bool)>(&G::setArchivedObjectJSONString));
  d.method("deleteArchivedObjectForKey:", static_cast<void (G::*)(std::string_view)>(&G::deleteArchivedObject));
  d.method("deleteArchivedObjectForKey:withFirebaseSync:",
           static_cast<void (G::*)(std::string_view, bool)>(&G::deleteArchivedObject));
  d.method("allKeys", &G::allKeys);
  d.method(
      "numberOfKeys", +[](G* self) { return static_cast<NSInteger>(self->numberOfKeys()); });
  d.method(
      "keyAtIndex:", +[](G* self, NSInteger index) {
        // A negative index is rejected here, before the cast to size_t would turn it into a huge
        // value.
        if (index < 0) fatalError("Negative key index " + std::to_string(index));
        return self->keyAtIndex(static_cast<size_t>(index));
      });
}
