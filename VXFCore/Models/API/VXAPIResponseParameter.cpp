/*
 * Implements the REST response parameter: the two-way mapping between a value kind and its JSON
 * text, initialisers that set all four fields at once, re-typing from a type descriptor, and the
 * runtime face. fromJSONText and jsonText share one table, so a kind's text is written and read
 * back the same way. Any text outside that table becomes an app-model kind that carries the text
 * as its id. updateOrInit is reached from the runtime as the SelectParameterTypeProtocol class
 * message. The kind-specific initialisers are the only runtime way to choose a kind, because the
 * kind is not a runtime property.
 */
#include "VXFCore/Models/API/VXAPIResponseParameter.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "VXFCore/Models/Values/SelectParameterTypeProtocol.h"

namespace {

using Kind = VXAPIResponseParameter::ObjectType::Kind;

// Pairs a value kind with its JSON text. vxObject has no entry because its text is the model's
// unique id.
struct KindText {
  Kind kind;
  const char* text;
};
// In the order a text is tested.
constexpr KindText kKindTexts[] = {
    {Kind::string, "String"}, {Kind::number, "Number"}, {Kind::boolean, "Boolean"}, {Kind::intNumber, "IntNumber"}};

}  // namespace

// Scans the table in order and returns the first exact, case-sensitive match, so "string" or "Int"
// match nothing and become an app-model kind with that text as its id.
VXAPIResponseParameter::ObjectType VXAPIResponseParameter::ObjectType::fromJSONText(const std::string& text) {
  for (const KindText& entry : kKindTexts)
    if (text == entry.text) return of(entry.kind);
  return vxObject(text);
}

// Inverse of fromJSONText: a table kind gives its fixed text, while vxObject, which is not in the
// table, gives its uniqueId. So of(Kind::intNumber) writes "IntNumber" and vxObject("abc") writes
// "abc".
std::string VXAPIResponseParameter::ObjectType::jsonText() const {
  for (const KindText& entry : kKindTexts)
    if (kind == entry.kind) return entry.text;
  return uniqueId;
}

// Sets all four fields and returns this object, so a freshly made instance can be configured and
// returned in one expression, as parameterWithPath does.
Ref<VXAPIResponseParameter> VXAPIResponseParameter::initWithPath(std::string path, ObjectType objectType, bool isArray,
                                                                 std::string parameterName) {
  path_ = std::move(path);
  objectType_ = std::move(objectType);
  isArray_ = isArray;
  parameterName_ = std::move(parameterName);
  return selfRef();
}

Ref<VXAPIResponseParameter> VXAPIResponseParameter::parameterWithPath(std::string path, ObjectType objectType,
                                                                      bool isArray, std::string parameterName) {
  return std::make_shared<VXAPIResponseParameter>()->initWithPath(std::move(path), std::move(objectType), isArray,
                                                                  std::move(parameterName));
}

Ref<VXAPIResponseParameter> VXAPIResponseParameter::updateOrInit(
    const Ref<VXAPIResponseParameter>& currentArg, const Ref<SelectParameterTypeDTO>& selectParameterTypeDTO,
    const std::optional<std::string>& name) {
  // The descriptor's list flag is an optional that is dereferenced below, so a missing descriptor
  // or a missing flag stops here.
  if (!selectParameterTypeDTO || !selectParameterTypeDTO->isArray())
    fatalError("A REST response parameter is re-typed only from a type descriptor that says whether it is a list");
  // Example with no current parameter, flag true, no id, class IntNumber and no name: the new
  // Number parameter ends as path "", kind IntNumber, a list, name "".
  Ref<VXAPIResponseParameter> target =
      currentArg ? currentArg : parameterWithPath("", ObjectType::of(Kind::number), false, "");
  // The list flag is always replaced, even on an existing parameter.
  target->isArray_ = *selectParameterTypeDTO->isArray();
  // An app-model id wins over any class the descriptor also carries.
  if (const auto& uniqueId = selectParameterTypeDTO->vxObjectUniqueIdentifier()) {
    target->objectType_ = ObjectType::vxObject(*uniqueId);
  } else if (ObjCClass* cls = selectParameterTypeDTO->typeClass()) {
    // The class itself decides; a subclass does not count.
    if (cls == NSString::staticClass()) target->objectType_ = ObjectType::of(Kind::string);
    else if (cls == NSNumber::staticClass()) target->objectType_ = ObjectType::of(Kind::number);
    else if (cls == BooleanNumber::staticClass()) target->objectType_ = ObjectType::of(Kind::boolean);
    else if (cls == IntNumber::staticClass()) target->objectType_ = ObjectType::of(Kind::intNumber);
  }
  if (name) target->parameterName_ = *name;
  return target;
}

void VXAPIResponseParameter::declareRuntimeFace(objc::ClassDeclaration<VXAPIResponseParameter>& d) {
  using P = VXAPIResponseParameter;
  d.adopts("JSONDictEncodable").adopts("JSONDictDecodable");
  d.adopts(SelectParameterTypeProtocol::protocol());
  d.property("path", &P::path, &P::setPath);
  d.property("isArray", &P::isArray, &P::setIsArray);
  d.property("parameterName", &P::parameterName, &P::setParameterName);
  // The app-model initialiser takes the id as given, without fromJSONText, so passing "String"
  // yields an app-model kind with id "String", not a String parameter.
  d.method(
      "initWithPath:vxObjectUniqueId:isArray:parameterName:",
      +[](P* self, std::string path, std::string uniqueId, bool isArray, std::string name) {
        return self->initWithPath(std::move(path), ObjectType::vxObject(std::move(uniqueId)), isArray, std::move(name));
      });
  d.method(
      "initWithBooleanWithPath:isArray:parameterName:", +[](P* self, std::string path, bool isArray, std::string name) {
        return self->initWithPath(std::move(path), ObjectType::of(Kind::boolean), isArray, std::move(name));
      });
  d.method(
      "initWithStringWithPath:isArray:parameterName:", +[](P* self, std::string path, bool isArray, std::string name) {
        return self->initWithPath(std::move(path), ObjectType::of(Kind::string), isArray, std::move(name));
      });
  d.method(
      "initWithNumberWithPath:isArray:parameterName:", +[](P* self, std::string path, bool isArray, std::string name) {
        return self->initWithPath(std::move(path), ObjectType::of(Kind::number), isArray, std::move(name));
      });
  d.method(
      "initWithIntNumberWithPath:isArray:parameterName:",
      +[](P* self, std::string path, bool isArray, std::string name) {
        return self->initWithPath(std::move(path), ObjectType::of(Kind::intNumber), isArray, std::move(name));
      });
  d.method("initWithJSONDictionary:", &P::initWithJSONDictionary);
  d.method("JSONDictionary", &P::jsonDictionary);
  // Registered under the protocol's selector, so callers that only know
  // SelectParameterTypeProtocol can re-type a parameter.
  d.classMethod(SelectParameterTypeProtocol::updateOrInitSelector, &P::updateOrInit);
}
