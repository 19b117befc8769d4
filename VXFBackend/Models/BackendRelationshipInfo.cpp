/*
 * Holds one relationship between a field of one model and a field of another, and converts it to
 * and from a five-key JSON dictionary. The validating reader returns null and fills an optional
 * problem text, while the archive initialiser wraps that reader, halts on failure and copies the
 * fields from the temporary it built. Side matching (hasSide and reversedIfNeededWithFirst)
 * compares a model id and variable id against the first side, then the second. Equality and hash
 * cover all five fields in side order.
 */
#include "VXFBackend/Models/BackendRelationshipInfo.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "logging/Log.h"

namespace {

// The reader and the writer both use these keys, so a written dictionary reads back unchanged.
constexpr const char* FirstBackendModelUniqueIdKey = "firstBackendModelUniqueId";
constexpr const char* SecondBackendModelUniqueIdKey = "secondBackendModelUniqueId";
constexpr const char* FirstVariableUniqueIdKey = "firstVariableUniqueId";
constexpr const char* SecondVariableUniqueIdKey = "secondVariableUniqueId";
constexpr const char* RelationshipTypeKey = "relationshipType";

}  // namespace

// Compares against each case's raw text exactly: "1-M" gives oneToMany, while "1-m" or "" gives
// none.
std::optional<BackendRelationshipInfo::RelationshipType> BackendRelationshipInfo::RelationshipType::initWithRawValue(
    std::string_view rawValue) {
  for (Case value : {oneToOne, oneToMany, manyToOne, manyToMany})
    if (RelationshipType(value).rawValue() == rawValue) return RelationshipType(value);
  return std::nullopt;
}

std::string_view BackendRelationshipInfo::RelationshipType::rawValue() const {
  switch (value_) {
    case oneToOne: return "1-1";
    case oneToMany: return "1-M";
    case manyToOne: return "M-1";
    case manyToMany: return "M-M";
  }
  // Reached only when value_ holds a number outside the four cases; that value then reads as
  // "1-1".
  return "1-1";
}

// Ids are taken by value and moved in; nothing checks that they are non-empty or that the two
// sides differ.
Ref<BackendRelationshipInfo> BackendRelationshipInfo::infoWith(std::string firstBackendModelUniqueId,
                                                               std::string secondBackendModelUniqueId,
                                                               std::string firstVariableUniqueId,
                                                               std::string secondVariableUniqueId,
                                                               RelationshipType relationshipType) {
  auto info = std::make_shared<BackendRelationshipInfo>();
  info->firstBackendModelUniqueId_ = std::move(firstBackendModelUniqueId);
  info->secondBackendModelUniqueId_ = std::move(secondBackendModelUniqueId);
  info->firstVariableUniqueId_ = std::move(firstVariableUniqueId);
  info->secondVariableUniqueId_ = std::move(secondVariableUniqueId);
  info->relationshipType_ = relationshipType;
  return info;
}

Ref<BackendRelationshipInfo> BackendRelationshipInfo::infoWithJSONDictionary(const NSDictionary& jsonDictionary,
                                                                             std::string* problem) {
  // Writes the problem only when the caller passed a place for it; the result is always null.
  auto fail = [&](std::string what) -> Ref<BackendRelationshipInfo> {
    if (problem) *problem = std::move(what);
    return nullptr;
  };
  const std::string* texts[4];
  const char* keys[4] = {FirstBackendModelUniqueIdKey, SecondBackendModelUniqueIdKey, FirstVariableUniqueIdKey,
                         SecondVariableUniqueIdKey};
  // Keys are checked in this order and the first bad one is reported. For example, a dictionary
  // missing both firstVariableUniqueId and relationshipType reports only firstVariableUniqueId.
  for (size_t i = 0; i < 4; ++i) {
    texts[i] = JSONRead::text(jsonDictionary, keys[i]);
    if (!texts[i]) return fail(std::string("needs \"") + keys[i] + "\" as a text");
  }
  const std::string* typeText = JSONRead::text(jsonDictionary, RelationshipTypeKey);
  // A missing type, a non-text type and an unknown text all produce the same message.
  auto type = typeText ? RelationshipType::initWithRawValue(*typeText) : std::nullopt;
  if (!type)
    return fail(std::string("needs \"") + RelationshipTypeKey + "\" as one of \"1-1\", \"1-M\", \"M-1\", \"M-M\"");
  return infoWith(*texts[0], *texts[1], *texts[2], *texts[3], *type);
}

id BackendRelationshipInfo::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Preset so that a null dictionary, which skips the reader, still halts with "The relationship
  // needs an object".
  std::string problem = "needs an object";
  auto read = jsonDictionary ? infoWithJSONDictionary(*jsonDictionary, &problem) : nullptr;
  if (!read) fatalError("The relationship " + problem);
  // This initialises an existing object, so the fields are copied from the temporary info rather
  // than returning it.
  firstBackendModelUniqueId_ = read->firstBackendModelUniqueId_;
  secondBackendModelUniqueId_ = read->secondBackendModelUniqueId_;
  firstVariableUniqueId_ = read->firstVariableUniqueId_;
  secondVariableUniqueId_ = read->secondVariableUniqueId_;
  relationshipType_ = read->relationshipType_;
  return self();
}

Ref<NSMutableDictionary> BackendRelationshipInfo::jsonDictionary() const {
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObject(NSString::stringWithUTF8String(firstBackendModelUniqueId_), FirstBackendModelUniqueIdKey);
  dictionary->setObject(NSString::stringWithUTF8String(secondBackendModelUniqueId_), SecondBackendModelUniqueIdKey);
  dictionary->setObject(NSString::stringWithUTF8String(firstVariableUniqueId_), FirstVariableUniqueIdKey);
  dictionary->setObject(NSString::stringWithUTF8String(secondVariableUniqueId_), SecondVariableUniqueIdKey);
  dictionary->setObject(NSString::stringWithUTF8String(std::string(relationshipType_.rawValue())), RelationshipTypeKey);
  return dictionary;
}

// Each path starts with the other side's model. For example, first A|x and second B|y give
// ("B/A|x", "A/B|y").
std::pair<std::string, std::string> BackendRelationshipInfo::firebaseRelationshipsPaths() const {
  return {secondBackendModelUniqueId_ + "/" + firstBackendModelUniqueId_ + "|" + firstVariableUniqueId_,
          firstBackendModelUniqueId_ + "/" + secondBackendModelUniqueId_ + "|" + secondVariableUniqueId_};
}

// Example: A|x 1-M B|y asked with (B, y) gives a new B|y M-1 A|x. When both sides name the same
// field, the first check wins and the receiver is returned.
Ref<BackendRelationshipInfo> BackendRelationshipInfo::reversedIfNeededWithFirst(std::string_view modelUniqueId,
                                                                                std::string_view variableUniqueId) {
  if (firstBackendModelUniqueId_ == modelUniqueId && firstVariableUniqueId_ == variableUniqueId) return selfRef();
  if (secondBackendModelUniqueId_ == modelUniqueId && secondVariableUniqueId_ == variableUniqueId)
    return infoWith(secondBackendModelUniqueId_, firstBackendModelUniqueId_, secondVariableUniqueId_,
                    firstVariableUniqueId_, relationshipType_.reversed());
  // The caller receives null here and must handle it.
  VXFLog::log()->error("BackendRelationshipInfo - Need either the first or second to be the requested ones - " +
                       std::string(modelUniqueId) + "|" + std::string(variableUniqueId) + " - " + description());
  return nullptr;
}

bool BackendRelationshipInfo::hasSide(std::string_view modelUniqueId, std::string_view variableUniqueId) const {
  return (firstBackendModelUniqueId_ == modelUniqueId && firstVariableUniqueId_ == variableUniqueId) ||
         (secondBackendModelUniqueId_ == modelUniqueId && secondVariableUniqueId_ == variableUniqueId);
}

// Side order counts, so an info and its reversed form are not equal.
bool BackendRelationshipInfo::isEqual(const NSObject* other) const {
  auto info = dynamic_cast<const BackendRelationshipInfo*>(other);
  return info && info->firstBackendModelUniqueId_ == firstBackendModelUniqueId_ &&
         info->secondBackendModelUniqueId_ == secondBackendModelUniqueId_ &&
         info->firstVariableUniqueId_ == firstVariableUniqueId_ &&
         info->secondVariableUniqueId_ == secondVariableUniqueId_ && info->relationshipType_ == relationshipType_;
}

// Starts from the kind and folds in each id in side order, so swapped sides usually hash
// differently, which agrees with isEqual.
size_t BackendRelationshipInfo::hash() const {
  size_t h = std::hash<RelationshipType>()(relationshipType_);
  for (const std::string* text :
       {&firstBackendModelUniqueId_, &secondBackendModelUniqueId_, &firstVariableUniqueId_, &secondVariableUniqueId_})
    h ^= std::hash<std::string>()(*text) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

// For example, "<BackendRelationshipInfo: A|x 1-M B|y>".
std::string BackendRelationshipInfo::description() const {
  return "<BackendRelationshipInfo: " + firstBackendModelUniqueId_ + "|" + firstVariableUniqueId_ + " " +
         std::string(relationshipType_.rawValue()) + " " + secondBackendModelUniqueId_ + "|" + secondVariableUniqueId_ +
         ">";
}
