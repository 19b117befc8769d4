/*
 * Reads and writes the two signature sets of a protocol in JSON. Reading takes each set's list
 * under its key through interfacesFrom, which checks each element before building it, and hands
 * the result to the setters. Writing asks the possibly overridden all...Set accessors and turns
 * each signature into its dictionary through arrayOf.
 */
#include "Platform/Foundation/NSArray.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "logging/Log.h"

namespace {

/// The signatures of the list under `key`; a value that is not a list of
/// signature dictionaries reads as none.
VXProtocol::FunctionInterfaces interfacesFrom(const Ref<NSDictionary>& json, std::string_view key) {
  auto list = json ? JSONRead::array(*json, key) : nullptr;
  VXProtocol::FunctionInterfaces interfaces;
  if (!list) return interfaces;
  interfaces.reserve(list->count());
  for (const id& element : *list) {
    auto dictionary = cast<NSDictionary>(element);
    // An element that is no dictionary gets its own fault text; a dictionary is judged by
    // unreadableJSON, which gives a fault text or none.
    std::optional<std::string> fault =
        dictionary ? VXFunctionInterface::unreadableJSON(*dictionary) : "an element is not a dictionary";
    if (fault) {
      // The log names the protocol by the uniqueId in the same dictionary, since the envelope is
      // read only after both sets.
      const std::string* uniqueId = JSONRead::text(*json, "uniqueId");
      VXFLog::log()->error("The protocol " + (uniqueId ? *uniqueId : std::string("without a unique id")) +
                           " reads with no " + std::string(key) + ": " + *fault);
      // One bad element drops the whole set, including the signatures already built.
      return {};
    }
    interfaces.push_back(std::static_pointer_cast<VXFunctionInterface>(
        std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(dictionary)));
  }
  return interfaces;
}

Ref<NSArray> arrayOf(const std::optional<VXProtocol::FunctionInterfaces>& interfaces, const char* what) {
  if (!interfaces) fatalError(std::string("VXProtocol without ") + what + " function interfaces");
  std::vector<id> forms;
  forms.reserve(interfaces->size());
  for (const auto& interface : *interfaces) forms.push_back(interface->jsonDictionary());
  return NSArray::arrayWithObjects(std::move(forms));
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
