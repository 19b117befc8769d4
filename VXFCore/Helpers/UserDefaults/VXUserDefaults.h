#pragma once
// The user defaults of the current application: small values that persist
// across launches, kept in the user-defaults suite named by the current
// application's unique id, so applications run by the same runtime never see
// each other's values. Every operation opens the suite of the application
// that is current at that moment; without a current application it is a
// broken invariant. Readers of a missing key give the empty or zero value.
//
// Class operations only; user functions reach them as described methods.
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSArray;
class NSDictionary;
class NSMutableArray;
class NSUserDefaults;
template <class T> class VXClassDeclaration;

class VXUserDefaults : public NSObject {
  VX_OBJECT(VXUserDefaults, NSObject)
 public:
  static bool objectExists(std::string_view key);
  /// The text (or a number's text); empty otherwise.
  static std::string getString(std::string_view key);
  /// A new list of the texts stored when the value is a list of texts only;
  /// empty otherwise.
  static Ref<NSMutableArray> getStringsArray(std::string_view key);
  static NSInteger getInteger(std::string_view key);
  static float getFloat(std::string_view key);
  static bool getBool(std::string_view key);
  static Ref<NSDictionary> getDictionary(std::string_view key);
  /// The list when every element is a dictionary; none otherwise.
  static Ref<NSArray> getDictionaryArray(std::string_view key);

  static void setString(const std::string& value, std::string_view key);
  static void setStringsArray(const Ref<NSArray>& value, std::string_view key);
  static void setInteger(NSInteger value, std::string_view key);
  /// Kept in single precision.
  static void setFloat(float value, std::string_view key);
  static void setBool(bool value, std::string_view key);
  /// None removes the key.
  static void setDictionary(const Ref<NSDictionary>& value, std::string_view key);
  /// None stores an empty list.
  static void setDictionaryArray(const Ref<NSArray>& value, std::string_view key);
  static void removeObject(std::string_view key);

  /// Erases every value of the current application.
  static void resetUserDefaults();
  /// Erases every value of the application with that unique id; needs no
  /// current application. An id that names no suite changes nothing.
  static void resetUserDefaultsForApp(std::string_view uniqueId);
  /// The same through the given defaults object.
  static void resetUserDefaultsForApp(std::string_view uniqueId, const NSUserDefaults& standardUserDefaults);

  /// The suite of the current application.
  static Ref<NSUserDefaults> currentSuite();

  /// The operations as class messages, and as described methods.
  static void declareRuntimeFace(VXClassDeclaration<VXUserDefaults>& d);
};
