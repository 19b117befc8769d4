/*
 * Reads and writes the signature part of a function: its class by name, its function name, its
 * argument descriptors and an optional result descriptor. unreadableJSON checks the required texts
 * and the class lookup before initWithJSONDictionary reads anything, and any fault it reports ends
 * in fatalError with its message. The arguments are stored as a shared, immutable list so that
 * copies can share them. Writing mirrors reading, with the result written only when present.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

namespace {

/// The descriptors of an array of dictionaries; anything else reads as none.
VXFunctionInterface::Arguments argumentsFrom(const Ref<NSArray>& array) {
  VXFunctionInterface::Arguments arguments;
  // A missing array reads as no arguments.
  if (!array) return arguments;
  for (const id& element : *array)
    if (!cast<NSDictionary>(element)) return {};
  arguments.reserve(array->count());
  for (const id& element : *array)
    arguments.push_back(VXMethodArgument::argumentWithJSONDictionary(cast<NSDictionary>(element)));
  return arguments;
}

}  // namespace

std::optional<std::string> VXFunctionInterface::unreadableJSON(const NSDictionary& json) {
  const std::string* className = JSONRead::text(json, "objectClass");
  // The checks run in order and the first fault is answered; none means both texts are present and
  // the class name resolves.
  if (!className) return "VXFunctionInterface JSON without an \"objectClass\" text";
  if (!NSClassFromStringVexluneSafe(*className)) return "VXFunctionInterface objectClass " + *className + " not found";
  if (!JSONRead::text(json, "functionName")) return "VXFunctionInterface JSON without a \"functionName\" text";
  return std::nullopt;
}

id VXFunctionInterface::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("VXFunctionInterface JSON dictionary is missing");
  const NSDictionary& json = *jsonDictionary;
  if (auto fault = unreadableJSON(json)) fatalError(*fault);
  // Cleared first so that a dictionary without "returnFunctionArgument" leaves the interface with
  // no result, not an earlier one.
  returnFunctionArgument_ = nullptr;
  // Both texts exist here, because unreadableJSON has just checked them.
  ObjCClass* objectClass = NSClassFromStringVexluneSafe(*JSONRead::text(json, "objectClass"));
  const std::string* functionName = JSONRead::text(json, "functionName");
  objectClass_ = objectClass;
  functionName_ = *functionName;
  functionArgumentsArray_ =
      std::make_shared<const Arguments>(argumentsFrom(JSONRead::array(json, "functionArgumentsArray")));
  if (auto result = JSONRead::dictionary(json, "returnFunctionArgument"))
    returnFunctionArgument_ = VXMethodArgument::argumentWithJSONDictionary(result);
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> VXFunctionInterface::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXObject::jsonDictionary();
  json->setObject(NSString::stringWithUTF8String(objectClass_->name()), "objectClass");
  json->setObject(NSString::stringWithUTF8String(functionName()), "functionName");
  std::vector<id> arguments;
  arguments.reserve(functionArgumentsArray().size());
  // A block descriptor writes its block form through its own override.
  for (const auto& argument : functionArgumentsArray()) arguments.push_back(argument->jsonDictionary());
  // The arguments key is always written, empty when there are none, while the result key appears
  // only for a descriptor, which reading turns back into none.
  json->setObject(NSArray::arrayWithObjects(std::move(arguments)), "functionArgumentsArray");
  if (const auto& result = returnFunctionArgument())
    json->setObject(result->jsonDictionary(), "returnFunctionArgument");
  return json;
}
