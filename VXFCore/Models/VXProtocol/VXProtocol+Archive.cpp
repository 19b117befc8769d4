#include "Foundation/NSArray.h"
#include "Helpers/JSON/JSONRead.h"
#include "Models/VXProtocol/VXProtocol.h"

namespace {

/// The dictionaries of the list under `key`; a value that is not a list of
/// dictionaries reads as no signatures.
VXProtocol::FunctionInterfaces interfacesFrom(const Ref<NSDictionary>& json, std::string_view key) {
  auto list = json ? JSONRead::array(*json, key) : nullptr;
  VXProtocol::FunctionInterfaces interfaces;
  if (!list) return interfaces;
  interfaces.reserve(list->count());
  for (const id& element : *list) {
    auto interface = cast<NSDictionary>(element);
    if (!interface) return {};
    interfaces.push_back(std::move(interface));
  }
  return interfaces;
}

Ref<NSArray> arrayOf(const std::optional<VXProtocol::FunctionInterfaces>& interfaces, const char* what) {
  if (!interfaces) fatalError(std::string("VXProtocol without ") + what + " function interfaces");
  return NSArray::arrayWithObjects(std::vector<id>(interfaces->begin(), interfaces->end()));
}

}  // namespace

id VXProtocol::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  setRequiredFunctionInterfacesSet(interfacesFrom(jsonDictionary, "requiredFunctionInterfacesSet"));
  setOptionalFunctionInterfacesSet(interfacesFrom(jsonDictionary, "optionalFunctionInterfacesSet"));
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> VXProtocol::jsonDictionary() const {
  auto json = VXObject::jsonDictionary();
  json->setObject(arrayOf(allRequiredFunctionInterfacesSet(), "required"), "requiredFunctionInterfacesSet");
  json->setObject(arrayOf(allOptionalFunctionInterfacesSet(), "optional"), "optionalFunctionInterfacesSet");
  return json;
}
