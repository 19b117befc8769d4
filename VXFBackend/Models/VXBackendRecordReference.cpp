/*
 * Makes references to stored records from their texts, from a record, from a model holding a
 * record's values, or from a stored relationship child. It also gives references their display
 * text, equality, hash and runtime face. The other factories end in the three-text one, which
 * fills a fresh object's fields directly. A reference built from a snapshot keeps it, so
 * getBackendRecordIfHaveDataSnapshot can decode the related record later without another read.
 */
#include "VXFBackend/Models/VXBackendRecordReference.h"

#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSCharacterSet.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

Ref<VXBackendRecordReference> VXBackendRecordReference::referenceWithFirebaseUniqueId(
    std::string firebaseUniqueId, std::string name, std::string backendModelUniqueId) {
  // The fields are written only here, since the class has no setters, and that keeps every
  // reference immutable once made.
  auto reference = std::make_shared<VXBackendRecordReference>();
  reference->firebaseUniqueId_ = std::move(firebaseUniqueId);
  reference->name_ = std::move(name);
  reference->backendModelUniqueId_ = std::move(backendModelUniqueId);
  return reference;
}

Ref<VXBackendRecordReference> VXBackendRecordReference::referenceWithFirebaseUniqueId(std::string firebaseUniqueId,
                                                                                      const VXBackendRecord& record) {
  return referenceWithFirebaseUniqueId(std::move(firebaseUniqueId), record.name(), record.backendModelUniqueId());
}

Ref<VXBackendRecordReference> VXBackendRecordReference::referenceWithExistingBackendModel(const VXBackendModel& model) {
  auto idVariable = model.getVariableWithName("id");
  // A missing "id" variable and an "id" that holds no text are refused alike.
  const std::string* firebaseUniqueId = idVariable ? NSString::utf8StringOf(idVariable->value()) : nullptr;
  if (!firebaseUniqueId) {
    VXFLog::log()->error("VXBackendRecordReference - " + model.uniqueId() + " holds no record id: no reference");
    return nullptr;
  }
  std::string name;
  if (auto nameVariable = model.getVariableWithName("name")) {
    id value = nameVariable->value();
    // A name variable without a value leaves the name empty without a log; only a present value
    // that is not text is logged.
    if (const std::string* text = NSString::utf8StringOf(value)) {
      name = *text;
    } else if (value) {
      VXFLog::log()->error("VXBackendRecordReference - the name of record " + *firebaseUniqueId +
                           " is not a text: taken as empty");
    }
  }
  return referenceWithFirebaseUniqueId(*firebaseUniqueId, std::move(name), model.uniqueId());
}

Ref<VXBackendRecordReference> VXBackendRecordReference::referenceWithFirebaseDataSnapshot(
    const Ref<FIRDataSnapshot>& snapshot) {
  if (!snapshot) return nullptr;
  // The three texts read from the stored tree, as the snapshot's value
  // would give them, without making the related record into objects: an
  // object with an "id" is never read as a list, and a text is a text.
  const DatabaseValue& stored = snapshot->snapshot().value;
  // Gives the child's text, or none when the stored value is not an object, the key is missing, or
  // the child is not of String kind. For example, an "id" stored as the number 42 gives none, and
  // the reference is skipped.
  auto storedText = [&](std::string_view key) -> const std::string* {
    const DatabaseValue* entry = stored.isObject() ? stored.child(key) : nullptr;
    return entry && entry->kind() == DatabaseValue::Kind::String ? &entry->stringValue() : nullptr;
  };
  const std::string* firebaseUniqueId = storedText("id");
  const std::string* backendModelUniqueId = storedText("class");
  if (!firebaseUniqueId || !backendModelUniqueId) {
    // A snapshot without a key is shown as "/".
    VXFLog::log()->error("VXBackendRecordReference - the related record at \"" + snapshot->key().value_or("/") +
                         "\" has no text \"id\" and \"class\": skipped");
    return nullptr;
  }
  const std::string* name = storedText("name");
  auto reference =
      referenceWithFirebaseUniqueId(*firebaseUniqueId, name ? *name : std::string(), *backendModelUniqueId);
  // The kept snapshot is the whole related child, holding the related record's other fields for
  // decoding later.
  reference->fullFirebaseDataSnapshot_ = snapshot;
  return reference;
}

std::string VXBackendRecordReference::displayNameAndId() const {
  // Trimming removes white space and line breaks at both ends. A name "  Box \n" with id "k1"
  // gives "k1 - Box"; a name of spaces alone gives "k1".
  std::string trimmed = NSString::stringWithUTF8String(name_)
                            ->stringByTrimmingCharactersInSet(NSCharacterSet::whitespaceAndNewlineCharacterSet())
                            ->UTF8String();
  return trimmed.empty() ? firebaseUniqueId_ : firebaseUniqueId_ + " - " + trimmed;
}

Ref<VXBackendRecord> VXBackendRecordReference::getBackendRecordIfHaveDataSnapshot() const {
  // The record is decoded anew on each call.
  return fullFirebaseDataSnapshot_ ? VXBackendRecord::recordWithFirebaseDataSnapshot(fullFirebaseDataSnapshot_)
                                   : nullptr;
}

bool VXBackendRecordReference::isEqual(const NSObject* other) const {
  // Any object of another class is unequal; the name and the snapshot are ignored, matching the
  // hash.
  auto reference = dynamic_cast<const VXBackendRecordReference*>(other);
  return reference && reference->firebaseUniqueId_ == firebaseUniqueId_ &&
         reference->backendModelUniqueId_ == backendModelUniqueId_;
}

size_t VXBackendRecordReference::hash() const {
  // The model id's hash, a fixed constant and shifts of the id's hash are added and then XORed
  // into the id's hash, so both texts and their order count.
  size_t hash = std::hash<std::string>()(firebaseUniqueId_);
  return hash ^ (std::hash<std::string>()(backendModelUniqueId_) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

std::string VXBackendRecordReference::description() const {
  return "<VXBackendRecordReference: " + backendModelUniqueId_ + " " + displayNameAndId() + ">";
}

void VXBackendRecordReference::declareRuntimeFace(objc::ClassDeclaration<VXBackendRecordReference>& d) {
  using R = VXBackendRecordReference;
  d.property("firebaseUniqueId", &R::firebaseUniqueId);
  d.property("name", &R::name);
  d.property("backendModelUniqueId", &R::backendModelUniqueId);
  d.property("fullFirebaseDataSnapshot", &R::fullFirebaseDataSnapshot);
  d.property("displayNameAndId", &R::displayNameAndId);
  d.method("getBackendRecordIfHaveDataSnapshot", &R::getBackendRecordIfHaveDataSnapshot);
  // The cast picks NSObject's overload taking an id, as opposed to the const NSObject* one
  // overridden here.
  d.method("isEqual:", static_cast<bool (NSObject::*)(const id&) const>(&NSObject::isEqual));
  d.method(
      "hash", +[](R* self) { return static_cast<NSUInteger>(self->hash()); });
}
