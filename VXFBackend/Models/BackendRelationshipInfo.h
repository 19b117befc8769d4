#pragma once
// One relationship between a field of one backend model and a field of
// another model (or of the same one): the two models, the two fields (by
// variable unique id) and the kind. The application's relationships are kept
// by BackendModelsSchemaManager, archived inside its JSON; an info has no
// unique id and no "class" key.
//
// Archive form, all five keys written and required:
//   {"firstBackendModelUniqueId", "secondBackendModelUniqueId",
//    "firstVariableUniqueId", "secondVariableUniqueId",
//    "relationshipType": "1-1" | "1-M" | "M-1" | "M-M"}
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class BackendRelationshipInfo : public NSObject, public JSONDictCodable {
  VX_OBJECT_NAMED(BackendRelationshipInfo, NSObject, "VXFBackend.BackendRelationshipInfo")
 public:
  /// The kind of a relationship, read from the first side: whether each
  /// side's field holds a list of records of the other model.
  class RelationshipType {
   public:
    enum Case { oneToOne, oneToMany, manyToOne, manyToMany };
    constexpr RelationshipType(Case value) : value_(value) {}
    /// "1-1", "1-M", "M-1", "M-M"; any other text is none.
    static std::optional<RelationshipType> initWithRawValue(std::string_view rawValue);
    constexpr Case value() const { return value_; }
    std::string_view rawValue() const;
    /// The first field holds a list of records of the second model.
    constexpr bool firstIsArray() const { return value_ == oneToMany || value_ == manyToMany; }
    /// The second field holds a list of records of the first model.
    constexpr bool secondIsArray() const { return value_ == manyToOne || value_ == manyToMany; }
    /// The same relationship read from the other side.
    constexpr RelationshipType reversed() const {
      return value_ == oneToMany ? manyToOne : value_ == manyToOne ? oneToMany : value_;
    }
    bool operator==(const RelationshipType&) const = default;

   private:
    Case value_;
  };

  BackendRelationshipInfo() = default;  // not initialised yet: use a factory or initialiser
  static Ref<BackendRelationshipInfo> infoWith(std::string firstBackendModelUniqueId,
                                               std::string secondBackendModelUniqueId,
                                               std::string firstVariableUniqueId, std::string secondVariableUniqueId,
                                               RelationshipType relationshipType);
  /// The info of an archive form, or none when a key is missing, is not
  /// text or names no kind; `problem` then says which.
  static Ref<BackendRelationshipInfo> infoWithJSONDictionary(const NSDictionary& jsonDictionary,
                                                             std::string* problem = nullptr);
  /// The archive form; a broken one stops with a broken invariant naming
  /// the key.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  const std::string& firstBackendModelUniqueId() const { return firstBackendModelUniqueId_; }
  const std::string& secondBackendModelUniqueId() const { return secondBackendModelUniqueId_; }
  const std::string& firstVariableUniqueId() const { return firstVariableUniqueId_; }
  const std::string& secondVariableUniqueId() const { return secondVariableUniqueId_; }
  RelationshipType relationshipType() const { return relationshipType_; }

  /// Where each side's links live below "relationships/" and the schema
  /// entries: (second model "/" first model "|" first variable,
  ///           first model "/" second model "|" second variable).
  std::pair<std::string, std::string> firebaseRelationshipsPaths() const;

  /// The relationship seen with the given field as its first side: the
  /// receiver itself when the field is its first side, else a new info with
  /// the sides swapped and the kind reversed when it is its second side;
  /// none (logged) when the field is on neither side.
  Ref<BackendRelationshipInfo> reversedIfNeededWithFirst(std::string_view modelUniqueId,
                                                         std::string_view variableUniqueId);

  /// Whether the field is the first or the second side.
  bool hasSide(std::string_view modelUniqueId, std::string_view variableUniqueId) const;

  /// Equal when all five fields are equal.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override;

 private:
  std::string firstBackendModelUniqueId_;
  std::string secondBackendModelUniqueId_;
  std::string firstVariableUniqueId_;
  std::string secondVariableUniqueId_;
  RelationshipType relationshipType_ = RelationshipType::oneToOne;
};

template <> struct std::hash<BackendRelationshipInfo::RelationshipType> {
  size_t operator()(const BackendRelationshipInfo::RelationshipType& type) const noexcept {
    return std::hash<int>()(type.value());
  }
};
