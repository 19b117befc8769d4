/*
 * Reads a REST response parameter from its JSON object and writes it back to one. The reader
 * requires the object type text, the path, the list flag and the parameter name, labelling errors
 * by the name when it can be found. It then passes them to initWithPath. The writer emits the same
 * four keys, turning the object type back into text with jsonText.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"

id VXAPIResponseParameter::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A REST response parameter cannot be read without its JSON object");
  const NSDictionary& json = *jsonDictionary;
  // The name is read as optional text first only to label errors; the required read at the end
  // reports it if it is missing.
  const std::optional<std::string> knownName = JSONRead::optionalText(json, "parameterName");
  const RequiredJSONValue required(
      json, "The REST response parameter " + (knownName ? "\"" + *knownName + "\"" : std::string("without name")));
  // The object type is stored as text and turned into an ObjectType by fromJSONText.
  ObjectType objectType = ObjectType::fromJSONText(required.text("objectType"));
  std::string path = required.text("path");
  const bool isArray = required.boolean("isArray");
  return initWithPath(std::move(path), std::move(objectType), isArray, required.text("parameterName"));
}

Ref<VXAPIResponseParameter> VXAPIResponseParameter::parameterWithJSONDictionary(
    const Ref<NSDictionary>& jsonDictionary) {
  return cast<VXAPIResponseParameter>(
      std::make_shared<VXAPIResponseParameter>()->initWithJSONDictionary(jsonDictionary));
}

Ref<NSMutableDictionary> VXAPIResponseParameter::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  json->setObject(NSString::stringWithUTF8String(path_), "path");
  json->setObject(NSString::stringWithUTF8String(parameterName_), "parameterName");
  json->setObject(NSNumber::numberWithBool(isArray_), "isArray");
  // The object type is written as the text produced by jsonText, the same key that fromJSONText
  // reads.
  json->setObject(NSString::stringWithUTF8String(objectType_.jsonText()), "objectType");
  return json;
}
