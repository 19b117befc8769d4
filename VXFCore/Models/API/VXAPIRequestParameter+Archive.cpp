/*
 * Reads a REST request parameter from its JSON object and writes it back to one. The reader pulls
 * the name, type object, location text and required flag through a RequiredJSONValue, labelled for
 * errors by the name when one can be found. It then hands everything, with the optional
 * description, to initWithName. The writer emits the same keys, turning the location into its raw
 * text with rawValue and the type into its own JSON object.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

id VXAPIRequestParameter::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A REST request parameter cannot be read without its JSON object");
  const NSDictionary& json = *jsonDictionary;
  // The name is first read only as optional text, to label the error messages; a missing name is
  // then reported by the required read below.
  const std::optional<std::string> knownName = JSONRead::optionalText(json, "name");
  const RequiredJSONValue required(
      json, "The REST request parameter " + (knownName ? "\"" + *knownName + "\"" : std::string("without name")));
  std::string name = required.text("name");
  Ref<VXMethodArgument> type =
      VXMethodArgument::argumentWithJSONDictionary(required.dictionary("type", "a type object"));
  // Only an exact raw text maps to a case, so "Query" or "query " makes locationFromRawValue
  // return none and the enumCase read fails with the listed choices.
  const std::string& locationText = required.text("location", "\"path\", \"query\", \"header\" or \"body\"");
  const ParameterLocation location =
      required.enumCase(locationFromRawValue(locationText), "location", "\"path\", \"query\", \"header\" or \"body\"");
  const bool isRequired = required.boolean("isRequired");
  return initWithName(std::move(name), std::move(type), location, isRequired,
                      JSONRead::optionalText(json, "description"));
}

Ref<VXAPIRequestParameter> VXAPIRequestParameter::parameterWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // initWithJSONDictionary returns a plain id, so the result is cast back to the concrete type.
  return cast<VXAPIRequestParameter>(std::make_shared<VXAPIRequestParameter>()->initWithJSONDictionary(jsonDictionary));
}

Ref<NSMutableDictionary> VXAPIRequestParameter::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  json->setObject(NSString::stringWithUTF8String(name_), "name");
  if (parameterDescription_) json->setObject(NSString::stringWithUTF8String(*parameterDescription_), "description");
  json->setObject(NSString::stringWithUTF8String(std::string(rawValue(location_))), "location");
  json->setObject(NSNumber::numberWithBool(isRequired_), "isRequired");
  // parameterType_ is dereferenced without a check, relying on setParameterType refusing none
  // during initialisation.
  json->setObject(parameterType_->jsonDictionary(), "type");
  return json;
}
