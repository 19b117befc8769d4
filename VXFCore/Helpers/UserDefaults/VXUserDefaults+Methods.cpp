/*
 * Declares VXUserDefaults's runtime face in two layers. classMethod binds each selector to a
 * static implementation, and described adds a named, typed entry for a selector with its argument
 * and result kinds, some with display names. Every key is described as a non-null text. Dictionary
 * values are nullable both ways. The string list read uses canBeNil true and the string list write
 * uses false.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

namespace {

// Wraps initWithArrayArgumentClass so each list descriptor is one call, with canBeNil passed
// through unchanged.
Ref<VXMethodArgument> listOf(ObjCClass* elementClass, bool canBeNil) {
  return std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(elementClass, canBeNil);
}

}  // namespace

void VXUserDefaults::declareRuntimeFace(VXClassDeclaration<VXUserDefaults>& d) {
  using U = VXUserDefaults;
  using A = VXMethodArgument;
  d.method("init", &U::selfRef);
  d.classMethod("objectExistsForKey:", &U::objectExists);
  d.classMethod("getStringForKey:", &U::getString);
  d.classMethod("getStringsArrayForKey:", &U::getStringsArray);
  d.classMethod("getIntegerForKey:", &U::getInteger);
  d.classMethod("getFloatForKey:", &U::getFloat);
  d.classMethod("getBoolForKey:", &U::getBool);
  d.classMethod("getDictionaryForKey:", &U::getDictionary);
  d.classMethod("getDictionaryArrayForKey:", &U::getDictionaryArray);
  d.classMethod("setString:forKey:", &U::setString);
  d.classMethod("setStringsArray:forKey:", &U::setStringsArray);
  d.classMethod("setInteger:forKey:", &U::setInteger);
  d.classMethod("setFloat:forKey:", &U::setFloat);
  d.classMethod("setBool:forKey:", &U::setBool);
  d.classMethod("setDictionary:forKey:", &U::setDictionary);
  d.classMethod("setDictionaryArray:forKey:", &U::setDictionaryArray);
  d.classMethod("removeObjectForKey:", &U::removeObject);
  d.classMethod("resetUserDefaults", &U::resetUserDefaults);
  // resetUserDefaultsForApp is overloaded, so each static_cast picks the overload matching its
  // selector: one parameter for the app id alone, and two when a defaults store is given too.
  d.classMethod("resetUserDefaultsForAppWithUniqueId:",
                static_cast<void (*)(std::string_view)>(&U::resetUserDefaultsForApp));
  d.classMethod("resetUserDefaultsForAppWithUniqueId:standardUserDefaults:",
                static_cast<void (*)(std::string_view, const NSUserDefaults&)>(&U::resetUserDefaultsForApp));

  // The described methods, in list order.
  auto key = A::notNullNSStringClass();
  // These descriptor objects are shared by a getter's result and the matching setter's argument,
  // so dictionary and dictionary-list values are declared alike in both directions.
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
  // Setters pass no result descriptor, and their argument lists put the value before the key, in
  // selector order.
  d.described("method_setString", "setString:forKey:", {A::notNullNSStringClass(), key}).displayed("Set Text For Key");
  d.described("method_setStringArray", "setStringsArray:forKey:", {listOf(NSString::staticClass(), false), key})
      .displayed("Set Array of Texts For Key");
  d.described("method_setInteger", "setInteger:forKey:", {A::notNullInt(), key});
  d.described("method_setFloat", "setFloat:forKey:", {A::notNullFloat(), key});
  d.described("method_setBool", "setBool:forKey:", {A::notNullBool(), key});
  d.described("method_setDictionary", "setDictionary:forKey:", {dictionary, key});
  d.described("method_setDictionaryArray", "setDictionaryArray:forKey:", {dictionaries, key});
  // Remove is the one entry whose key descriptor is built with the name "Key" instead of sharing
  // `key`.
  d.described("method_removeObjectForKey", "removeObjectForKey:", {A::notNullNSStringClass("Key")})
      .displayed("Remove object for key");
  // resetUserDefaults is described with no arguments; the per-app reset selectors are bound above
  // but have no described entry.
  d.described("method_resetUserDefaults", "resetUserDefaults");
}
