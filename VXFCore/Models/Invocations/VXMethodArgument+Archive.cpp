#include <cmath>

#include "Foundation/NSDictionary.h"
#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Runtime/Errors.h"

std::function<Ref<VXMethodArgument>(const Ref<NSDictionary>&, const VXMethodArgument::Name&)>
    VXMethodArgument::blockMethodArgumentReader;

namespace {

// A key counts only when its value has the expected type.
const std::string* textFor(const NSDictionary& dictionary, std::string_view key) {
  auto text = cast<NSString>(dictionary.objectForKey(key));
  return text ? &text->UTF8String() : nullptr;
}

bool boolFor(const NSDictionary& dictionary, std::string_view key) {
  auto number = cast<NSNumber>(dictionary.objectForKey(key));
  return number && number->isBoolean() && number->boolValue();
}

std::optional<NSInteger> integerFor(const NSDictionary& dictionary, std::string_view key) {
  auto number = cast<NSNumber>(dictionary.objectForKey(key));
  if (!number || number->isBoolean()) return std::nullopt;
  if (number->isFloatingPoint()) {
    double value = number->doubleValue();
    // Only whole values within the integer range are integers.
    if (value != std::trunc(value) || std::fabs(value) >= 9.2e18) return std::nullopt;
  }
  return number->integerValue();
}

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
    if (auto text = textFor(json, "name")) name = *text;
    if (auto blockForm = cast<NSDictionary>(json.objectForKey("blockFuncInterface"))) {
      if (!blockMethodArgumentReader) fatalError("VXMethodArgument cannot read a block form: no block reader is set");
      return blockMethodArgumentReader(blockForm, name);
    }
    bool canBeNil = boolFor(json, "canBeNil");
    const std::string* arrayClassName = textFor(json, "arrayClass");
    const std::string* uniqueId = textFor(json, "vxObjectUniqueId");
    if (arrayClassName && uniqueId) return initWithArrayVXObjectUniqueId(*uniqueId, canBeNil, std::move(name));
    if (arrayClassName)
      return initWithArrayArgumentClass(requiredClass(*arrayClassName, "arrayClass"), canBeNil, std::move(name));
    if (uniqueId) return initWithVxObjectUniqueId(*uniqueId, canBeNil, std::move(name));
    ObjCClass* argumentClass = nullptr;
    if (auto className = textFor(json, "argumentClassName")) argumentClass = requiredClass(*className, "argumentClassName");
    std::optional<VXMethodArgumentType> type;
    if (auto raw = integerFor(json, "type")) type = VXMethodArgumentTypeFromRawValue(*raw);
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
  if (arrayClass_) json->setObject(NSString::stringWithUTF8String(arrayClass_->name()), "arrayClass");
  return json;
}
