#pragma once
// One input of a REST request: its name (its identity and its key on the
// wire), an optional description, the type of value it takes, where the
// value goes in the HTTP request and whether a value must be bound. Not an
// archived object of its own: it lives in its request's "parametersArray".
//
// Two parameters are equal when their names are the same text; the hash is
// the name's.
//
// Runtime: "VXAPIRequestParameter"; name, parameterDescription,
// parameterType, isRequired (each with its setter), isImage, hash, isEqual:,
// JSONDictionary, initWithJSONDictionary:. The location is not visible there.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class VXMethodArgument;

class VXAPIRequestParameter : public NSObject, public JSONDictCodable {
  VX_OBJECT(VXAPIRequestParameter, NSObject)
 public:
  /// Where the value goes; the raw values are "path", "query", "header"
  /// and "body", exactly.
  enum class ParameterLocation { path, query, header, body };
  static std::optional<ParameterLocation> locationFromRawValue(std::string_view rawValue);
  static std::string_view rawValue(ParameterLocation location);

  VXAPIRequestParameter() = default;  // not initialised yet: use an initialiser

  Ref<VXAPIRequestParameter> initWithName(std::string name, Ref<VXMethodArgument> parameterType,
                                          ParameterLocation location, bool isRequired,
                                          std::optional<std::string> parameterDescription);
  static Ref<VXAPIRequestParameter> parameterWithName(std::string name, Ref<VXMethodArgument> parameterType,
                                                      ParameterLocation location, bool isRequired,
                                                      std::optional<std::string> parameterDescription = std::nullopt);
  /// Reads "name", "type", "location" and "isRequired" (all required; the
  /// location one of its four texts) and "description" (text, optional).
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXAPIRequestParameter> parameterWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// "name", "description" (only when present), "location", "isRequired"
  /// and "type".
  Ref<NSMutableDictionary> jsonDictionary() const override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::optional<std::string>& parameterDescription() const { return parameterDescription_; }
  void setParameterDescription(std::optional<std::string> description) {
    parameterDescription_ = std::move(description);
  }
  const Ref<VXMethodArgument>& parameterType() const { return parameterType_; }
  /// None is a broken invariant: a parameter always has a type.
  void setParameterType(Ref<VXMethodArgument> parameterType);
  ParameterLocation location() const { return location_; }
  void setLocation(ParameterLocation location) { location_ = location; }
  bool isRequired() const { return isRequired_; }
  void setIsRequired(bool isRequired) { isRequired_ = isRequired; }

  /// True exactly when the type is an object of the class UIImage itself
  /// (not a subclass, not a list).
  bool isImage() const;

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXAPIRequestParameter>& d);

 private:
  std::string name_;
  std::optional<std::string> parameterDescription_;
  Ref<VXMethodArgument> parameterType_;
  ParameterLocation location_ = ParameterLocation::query;
  bool isRequired_ = false;
};
