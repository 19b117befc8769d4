#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "Helpers/UserDefaults/VXUserDefaults.h"
#include "Models/Invocations/VXMethod.h"

namespace {

using Argument = Ref<VXMethodArgument>;

Ref<VXMethod> method(std::string selector, VXMethod::Arguments arguments, Argument returnArgument = nullptr) {
  return VXMethod::methodWithObjectClass(VXUserDefaults::staticClass(), std::nullopt, std::move(selector),
                                         std::move(arguments), std::move(returnArgument));
}

Argument key() { return VXMethodArgument::notNullNSStringClass(); }
Argument listOf(ObjCClass* elementClass, bool canBeNil) {
  return std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(elementClass, canBeNil);
}
Argument optionalDictionary() { return VXMethodArgument::nullableClassMethodArgument(NSDictionary::staticClass()); }

}  // namespace

std::vector<Ref<VXMethod>> VXUserDefaults::availableMethods() {
  return {method_objectExists(),  method_getString(),      method_getStringArray(),    method_getInteger(),
          method_getFloat(),      method_getBool(),        method_getDictionary(),     method_getDictionaryArray(),
          method_setString(),     method_setStringArray(), method_setInteger(),        method_setFloat(),
          method_setBool(),       method_setDictionary(),  method_setDictionaryArray(), method_removeObjectForKey(),
          method_resetUserDefaults()};
}

Ref<VXMethod> VXUserDefaults::method_objectExists() {
  return method("objectExistsForKey:", {key()}, VXMethodArgument::notNullBool());
}
Ref<VXMethod> VXUserDefaults::method_getString() {
  return method("getStringForKey:", {key()}, VXMethodArgument::notNullNSStringClass())
      ->withCustomDisplaySelector("Get Text For Key");
}
Ref<VXMethod> VXUserDefaults::method_getStringArray() {
  return method("getStringsArrayForKey:", {key()}, listOf(NSString::staticClass(), true))
      ->withCustomDisplaySelector("Get Array of Texts For Key");
}
Ref<VXMethod> VXUserDefaults::method_getInteger() {
  return method("getIntegerForKey:", {key()}, VXMethodArgument::notNullInt());
}
Ref<VXMethod> VXUserDefaults::method_getFloat() {
  return method("getFloatForKey:", {key()}, VXMethodArgument::notNullFloat());
}
Ref<VXMethod> VXUserDefaults::method_getBool() {
  return method("getBoolForKey:", {key()}, VXMethodArgument::notNullBool());
}
Ref<VXMethod> VXUserDefaults::method_getDictionary() {
  return method("getDictionaryForKey:", {key()}, optionalDictionary());
}
Ref<VXMethod> VXUserDefaults::method_getDictionaryArray() {
  return method("getDictionaryArrayForKey:", {key()}, listOf(NSDictionary::staticClass(), true));
}
Ref<VXMethod> VXUserDefaults::method_setString() {
  return method("setString:forKey:", {VXMethodArgument::notNullNSStringClass(), key()})
      ->withCustomDisplaySelector("Set Text For Key");
}
Ref<VXMethod> VXUserDefaults::method_setStringArray() {
  return method("setStringsArray:forKey:", {listOf(NSString::staticClass(), false), key()})
      ->withCustomDisplaySelector("Set Array of Texts For Key");
}
Ref<VXMethod> VXUserDefaults::method_setInteger() {
  return method("setInteger:forKey:", {VXMethodArgument::notNullInt(), key()});
}
Ref<VXMethod> VXUserDefaults::method_setFloat() {
  return method("setFloat:forKey:", {VXMethodArgument::notNullFloat(), key()});
}
Ref<VXMethod> VXUserDefaults::method_setBool() {
  return method("setBool:forKey:", {VXMethodArgument::notNullBool(), key()});
}
Ref<VXMethod> VXUserDefaults::method_setDictionary() {
  return method("setDictionary:forKey:", {optionalDictionary(), key()});
}
Ref<VXMethod> VXUserDefaults::method_setDictionaryArray() {
  return method("setDictionaryArray:forKey:", {listOf(NSDictionary::staticClass(), true), key()});
}
Ref<VXMethod> VXUserDefaults::method_removeObjectForKey() {
  return method("removeObjectForKey:", {VXMethodArgument::notNullNSStringClass("Key")})
      ->withCustomDisplaySelector("Remove object for key");
}
Ref<VXMethod> VXUserDefaults::method_resetUserDefaults() { return method("resetUserDefaults", {}); }
