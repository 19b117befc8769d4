/*
 * Reads and writes VXMethodArgument descriptors as JSON dictionaries. Reading picks one
 * initialiser from which keys are present, in a fixed priority. It stops the program with a broken
 * invariant on a missing dictionary, an unknown class name or an invalid type. Block forms are
 * handed to a reader assigned from outside. Writing emits only the keys that the descriptor's kind
 * needs, so each written form reads back through the matching branch.
 */
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

// Empty until something assigns it; while it is empty, reading a dictionary that has a block form
// stops the program.
std::function<Ref<VXMethodArgument>(const Ref<NSDictionary>&, const VXMethodArgument::Name&)>
    VXMethodArgument::blockMethodArgumentReader;

namespace {

// The failing key is named in the message, so the field that held the unknown class can be told
// apart.
ObjCClass* requiredClass(const std::string& name, const char* key) {
  ObjCClass* cls = NSClassFromStringVexluneSafe(name);
  if (!cls) fatalError(std::string("VXMethodArgument ") + key + " " + name + " not found");
  return cls;
}

}  // namespace

id VXMethodArgument::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  return initWithBlock([&]() -> Ref<VXMethodArgument> {
    if (!jsonDictionary) fatalError("VXMethodArgument JSON dictionary is missing");
    const NSDictionary& json = *jsonDictionary;
    Name name;
    if (auto text = JSONRead::text(json, "name")) name = *text;
    // A block form takes precedence over every other key, and the result is whatever the reader
    // returns rather than this object.
    if (auto blockForm = cast<NSDictionary>(json.objectForKey("blockFuncInterface"))) {
      if (!blockMethodArgumentReader) fatalError("VXMethodArgument cannot read a block form: no block reader is set");
      return blockMethodArgumentReader(blockForm, name);
    }
    // canBeNil defaults to false when the key is absent.
    bool canBeNil = JSONRead::boolean(json, "canBeNil").value_or(false);
    const std::string* arrayClassName = JSONRead::text(json, "arrayClass");
    const std::string* uniqueId = JSONRead::text(json, "vxObjectUniqueId");
    // With both keys present, the element class comes from the unique id; the arrayClass text only
    // marks the descriptor as a list, and its value is not resolved.
    if (arrayClassName && uniqueId) return initWithArrayVXObjectUniqueId(*uniqueId, canBeNil, std::move(name));
    if (arrayClassName)
      return initWithArrayArgumentClass(requiredClass(*arrayClassName, "arrayClass"), canBeNil, std::move(name));
    if (uniqueId) return initWithVxObjectUniqueId(*uniqueId, canBeNil, std::move(name));
    // A missing argumentClassName is allowed and leaves the class null, as the primitive kinds
    // have; the type is still required.
    ObjCClass* argumentClass = nullptr;
    if (auto className = JSONRead::text(json, "argumentClassName"))
      argumentClass = requiredClass(*className, "argumentClassName");
    std::optional<VXMethodArgumentType> type;
    if (auto raw = JSONRead::integer(json, "type")) type = VXMethodArgumentTypeFromRawValue(*raw);
    if (!type) fatalError("VXMethodArgument JSON without a valid type");
    return initWithArgumentClass(argumentClass, *type, canBeNil, std::move(name));
  });
}

Ref<VXMethodArgument> VXMethodArgument::argumentWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  return std::static_pointer_cast<VXMethodArgument>(
      std::make_shared<VXMethodArgument>()->initWithJSONDictionary(jsonDictionary));
}

Ref<NSMutableDictionary> VXMethodArgument::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  json->setObject(NSNumber::numberWithBool(canBeNil_), "canBeNil");
  json->setObject(NSNumber::numberWithInteger(type_), "type");
  if (name_) json->setObject(NSString::stringWithUTF8String(*name_), "name");
  // A list names its element class in place of "argumentClassName".
  if (type_ == VXMethodArgumentTypeObject && !arrayClass_) {
    if (!argumentClass_) fatalError("Cannot write VXMethodArgument of type object without argumentClass");
    json->setObject(NSString::stringWithUTF8String(argumentClass_->name()), "argumentClassName");
  } else if (type_ == VXMethodArgumentTypeVXObject && vxObjectUniqueId_) {
    json->setObject(NSString::stringWithUTF8String(*vxObjectUniqueId_), "vxObjectUniqueId");
  }
  // Written for both list kinds, so a list of VX objects carries both arrayClass and its id and
  // reads back as a list.
  if (arrayClass_) json->setObject(NSString::stringWithUTF8String(arrayClass_->name()), "arrayClass");
  return json;
}
