#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSMutableArray.h"
#include "Foundation/NSString.h"
#include "Foundation/NSUserDefaults.h"
#include "Helpers/ClassObjects/RequiredArgument.h"
#include "Helpers/UserDefaults/VXUserDefaults.h"
#include "Models/Invocations/VXClassDeclaration.h"

namespace {

Ref<VXMethodArgument> listOf(ObjCClass* elementClass, bool canBeNil) {
  return std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(elementClass, canBeNil);
}

}  // namespace

void VXUserDefaults::declareRuntimeFace(VXClassDeclaration<VXUserDefaults>& d) {
  using U = VXUserDefaults;
  using A = VXMethodArgument;
  d.method("init", &U::selfRef);
  // Keys arrive as texts; the operations take views of them.
  d.classMethod("objectExistsForKey:", +[](std::string key) { return U::objectExists(key); });
  d.classMethod("getStringForKey:", +[](std::string key) { return U::getString(key); });
  d.classMethod("getStringsArrayForKey:", +[](std::string key) { return U::getStringsArray(key); });
  d.classMethod("getIntegerForKey:", +[](std::string key) { return U::getInteger(key); });
  d.classMethod("getFloatForKey:", +[](std::string key) { return U::getFloat(key); });
  d.classMethod("getBoolForKey:", +[](std::string key) { return U::getBool(key); });
  d.classMethod("getDictionaryForKey:", +[](std::string key) { return U::getDictionary(key); });
  d.classMethod("getDictionaryArrayForKey:", +[](std::string key) { return U::getDictionaryArray(key); });
  d.classMethod("setString:forKey:", +[](std::string value, std::string key) { U::setString(value, key); });
  d.classMethod("setStringsArray:forKey:",
                +[](Ref<NSArray> value, std::string key) { U::setStringsArray(value, key); });
  d.classMethod("setInteger:forKey:", +[](NSInteger value, std::string key) { U::setInteger(value, key); });
  d.classMethod("setFloat:forKey:", +[](float value, std::string key) { U::setFloat(value, key); });
  d.classMethod("setBool:forKey:", +[](bool value, std::string key) { U::setBool(value, key); });
  d.classMethod("setDictionary:forKey:",
                +[](Ref<NSDictionary> value, std::string key) { U::setDictionary(value, key); });
  d.classMethod("setDictionaryArray:forKey:",
                +[](Ref<NSArray> value, std::string key) { U::setDictionaryArray(value, key); });
  d.classMethod("removeObjectForKey:", +[](std::string key) { U::removeObject(key); });
  d.classMethod("resetUserDefaults", &U::resetUserDefaults);
  d.classMethod("resetUserDefaultsForAppWithUniqueId:",
                +[](std::string uniqueId) { U::resetUserDefaultsForApp(uniqueId); });
  d.classMethod("resetUserDefaultsForAppWithUniqueId:standardUserDefaults:",
                +[](std::string uniqueId, Ref<NSUserDefaults> defaults) {
                  U::resetUserDefaultsForApp(
                      uniqueId, requiredArgument(defaults, "resetUserDefaultsForAppWithUniqueId:standardUserDefaults:"));
                });

  // The described methods, in list order.
  auto key = A::notNullNSStringClass();
  auto dictionary = A::nullableClassMethodArgument(NSDictionary::staticClass());
  auto dictionaries = listOf(NSDictionary::staticClass(), true);
  d.described("method_objectExists", "objectExistsForKey:", {key}, A::notNullBool());
  d.described("method_getString", "getStringForKey:", {key}, A::notNullNSStringClass()).displayed("Get Text For Key");
  d.described("method_getStringArray", "getStringsArrayForKey:", {key}, listOf(NSString::staticClass(), true))
      .displayed("Get Array of Texts For Key");
  d.described("method_getInteger", "getIntegerForKey:", {key}, A::notNullInt());
  d.described("method_getFloat", "getFloatForKey:", {key}, A::notNullFloat());
  d.described("method_getBool", "getBoolForKey:", {key}, A::notNullBool());
  d.described("method_getDictionary", "getDictionaryForKey:", {key}, dictionary);
  d.described("method_getDictionaryArray", "getDictionaryArrayForKey:", {key}, dictionaries);
  d.described("method_setString", "setString:forKey:", {A::notNullNSStringClass(), key}).displayed("Set Text For Key");
  d.described("method_setStringArray", "setStringsArray:forKey:", {listOf(NSString::staticClass(), false), key})
      .displayed("Set Array of Texts For Key");
  d.described("method_setInteger", "setInteger:forKey:", {A::notNullInt(), key});
  d.described("method_setFloat", "setFloat:forKey:", {A::notNullFloat(), key});
  d.described("method_setBool", "setBool:forKey:", {A::notNullBool(), key});
  d.described("method_setDictionary", "setDictionary:forKey:", {dictionary, key});
  d.described("method_setDictionaryArray", "setDictionaryArray:forKey:", {dictionaries, key});
  d.described("method_removeObjectForKey", "removeObjectForKey:", {A::notNullNSStringClass("Key")})
      .displayed("Remove object for key");
  d.described("method_resetUserDefaults", "resetUserDefaults");
}
