/*
 * Reads a declared REST response from its JSON object and writes it back to one. The reader fills
 * the status code and function name as required texts, rebuilds the response parameter list, and
 * only then lets VXObject read the envelope. The writer starts from the envelope's dictionary and
 * adds the parameter objects, the function name and the status code.
 */
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"

id VXAPIResponse::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A REST response cannot be read without its JSON object");
  const NSDictionary& json = *jsonDictionary;
  // The unique id is read here only to label error messages; the envelope itself is read last.
  const RequiredJSONValue required(
      json, "The REST response " + JSONRead::optionalText(json, "uniqueId").value_or("without unique id"));
  statusCode_ = required.text("statusCode");
  functionName_ = required.text("functionName");
  // The list is cleared first so that reading into an already filled object replaces its
  // parameters instead of appending to them.
  responseParameters_.clear();
  // When the key is missing or does not hold a list of objects, nothing is read and the list stays
  // empty.
  if (auto objects = JSONRead::dictionaries(JSONRead::array(json, "responseParameters"))) {
    // Each element is read under a location label such as "responseParameters/0", in the order of
    // the JSON list.
    for (size_t i = 0; i < objects->size(); ++i)
      responseParameters_.push_back(ArchiveReadContext::readNested(
          *(*objects)[i], "responseParameters/" + std::to_string(i),
          [&] { return VXAPIResponseParameter::parameterWithJSONDictionary((*objects)[i]); }));
  }
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

Ref<VXAPIResponse> VXAPIResponse::responseWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  return cast<VXAPIResponse>(std::make_shared<VXAPIResponse>()->initWithJSONDictionary(jsonDictionary));
}

Ref<NSMutableDictionary> VXAPIResponse::jsonDictionary() const {
  // Starting from the base dictionary keeps the envelope's keys in the output next to this
  // response's own.
  auto json = VXObject::jsonDictionary();
  auto parameters = NSMutableArray::array();
  for (const auto& parameter : responseParameters_) parameters->addObject(parameter->jsonDictionary());
  json->setObject(parameters, "responseParameters");
  json->setObject(NSString::stringWithUTF8String(functionName_), "functionName");
  json->setObject(NSString::stringWithUTF8String(statusCode_), "statusCode");
  return json;
}
