#pragma once
// One value a declared REST response reads from the response body: the
// "."-separated path to it from the top of the JSON document (empty: the
// whole document), its kind, whether it is a list of that kind, and the
// name it is delivered under (also the name of the matching function
// argument). Not an archived object of its own: it lives in its response's
// "responseParameters".
//
// Runtime: "VXAPIResponseParameter"; path, isArray, parameterName (each with
// its setter), the five initialisers by kind, initWithJSONDictionary:,
// JSONDictionary and the class message
// updateOrInitWithCurrentArg:selectParameterTypeDTO:name:
// (SelectParameterTypeProtocol). The kind is not visible there.
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class SelectParameterTypeDTO;

class VXAPIResponseParameter : public NSObject, public JSONDictCodable {
  VX_OBJECT(VXAPIResponseParameter, NSObject)
 public:
  /// The kind of value: one of the four value kinds, or an instance of the
  /// app model with `uniqueId`.
  struct ObjectType {
    enum class Kind { vxObject, boolean, string, number, intNumber };
    Kind kind = Kind::number;
    std::string uniqueId;  // only for vxObject

    static ObjectType vxObject(std::string uniqueId) { return {Kind::vxObject, std::move(uniqueId)}; }
    static ObjectType of(Kind kind) { return {kind, {}}; }
    /// "String", "Number", "Boolean" or "IntNumber" (exactly); any other
    /// text, the empty one included, is an app model's unique id.
    static ObjectType fromJSONText(const std::string& text);
    std::string jsonText() const;
    bool operator==(const ObjectType&) const = default;
  };

  VXAPIResponseParameter() = default;  // not initialised yet: use an initialiser

  Ref<VXAPIResponseParameter> initWithPath(std::string path, ObjectType objectType, bool isArray,
                                           std::string parameterName);
  static Ref<VXAPIResponseParameter> parameterWithPath(std::string path, ObjectType objectType, bool isArray,
                                                       std::string parameterName);
  /// Reads "objectType", "path" and "parameterName" (texts) and "isArray"
  /// (a boolean), all required.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXAPIResponseParameter> parameterWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// Re-types `currentArg` (or a new Number parameter with an empty path and
  /// name) from a type descriptor: the list flag (the descriptor must have
  /// one), the kind (an app model id, else the exact class NSString,
  /// NSNumber, BooleanNumber or IntNumber; another class keeps the kind),
  /// and the name when one is given.
  static Ref<VXAPIResponseParameter> updateOrInit(const Ref<VXAPIResponseParameter>& currentArg,
                                                  const Ref<SelectParameterTypeDTO>& selectParameterTypeDTO,
                                                  const std::optional<std::string>& name);

  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }
  const ObjectType& objectType() const { return objectType_; }
  void setObjectType(ObjectType objectType) { objectType_ = std::move(objectType); }
  bool isArray() const { return isArray_; }
  void setIsArray(bool isArray) { isArray_ = isArray; }
  const std::string& parameterName() const { return parameterName_; }
  void setParameterName(std::string parameterName) { parameterName_ = std::move(parameterName); }

  static void declareRuntimeFace(objc::ClassDeclaration<VXAPIResponseParameter>& d);

 private:
  std::string path_;
  ObjectType objectType_;
  bool isArray_ = false;
  std::string parameterName_;
};
