/*
 * Reads and writes the current application's user defaults. Every accessor calls currentSuite,
 * which looks up the current application and opens the NSUserDefaults suite named by its unique
 * id, then forwards to the matching suite call. Typed readers fall back to empty or zero values.
 * The list readers go through arrayOf, which rejects a stored list holding any element of the
 * wrong class. The resets skip the suite and remove the persistent domain named by the unique id
 * through the standard defaults, so the by-id reset needs no current application.
 */
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"

#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"

namespace {

/// The list under the key when every element is of class T; none otherwise.
template <class T> Ref<NSArray> arrayOf(std::string_view key) {
  // cast gives none both for a missing key and for a value that is not an array, so both end up as
  // none below.
  auto array = cast<NSArray>(VXUserDefaults::currentSuite()->objectForKey(key));
  // An empty stored list passes all_of and is returned as it is. A single element of another
  // class, such as a number in a list of texts, makes the whole result none.
  if (!array || !std::ranges::all_of(*array, [](const id& element) { return cast<T>(element) != nullptr; }))
    return nullptr;
  return array;
}

}  // namespace

Ref<NSUserDefaults> VXUserDefaults::currentSuite() {
  // The current application is looked up on every call, so a change of current application moves
  // the next read or write to that application's suite.
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // Without a current application the process stops instead of falling back to some shared suite.
  if (!application) fatalError("VXUserDefaults needs a current application");
  Ref<NSUserDefaults> suite = NSUserDefaults::initWithSuiteName(application->uniqueId());
  if (!suite) fatalError("Cannot open the user defaults suite " + application->uniqueId());
  return suite;
}

bool VXUserDefaults::objectExists(std::string_view key) { return currentSuite()->objectForKey(key) != nullptr; }

std::string VXUserDefaults::getString(std::string_view key) {
  Ref<NSString> text = currentSuite()->stringForKey(key);
  // A missing key and a stored empty text both give the empty string; objectExists tells them
  // apart.
  return text ? text->UTF8String() : std::string();
}

Ref<NSMutableArray> VXUserDefaults::getStringsArray(std::string_view key) {
  auto texts = NSMutableArray::array();
  // The result is always a new mutable list filled element by element. A missing value, or one
  // mixing classes, leaves it empty.
  if (Ref<NSArray> stored = arrayOf<NSString>(key))
    for (const id& text : *stored) texts->addObject(text);
  return texts;
}

NSInteger VXUserDefaults::getInteger(std::string_view key) { return currentSuite()->integerForKey(key); }
// The stored double is narrowed to float, so digits beyond single precision are lost here.
float VXUserDefaults::getFloat(std::string_view key) { return static_cast<float>(currentSuite()->doubleForKey(key)); }
bool VXUserDefaults::getBool(std::string_view key) { return currentSuite()->boolForKey(key); }

Ref<NSDictionary> VXUserDefaults::getDictionary(std::string_view key) {
  // A value of another class reads as none rather than failing.
  return cast<NSDictionary>(currentSuite()->objectForKey(key));
}

Ref<NSArray> VXUserDefaults::getDictionaryArray(std::string_view key) { return arrayOf<NSDictionary>(key); }

void VXUserDefaults::setString(const std::string& value, std::string_view key) {
  currentSuite()->setObject(NSString::stringWithUTF8String(value), key);
}
void VXUserDefaults::setStringsArray(const Ref<NSArray>& value, std::string_view key) {
  currentSuite()->setObject(value, key);
}
void VXUserDefaults::setInteger(NSInteger value, std::string_view key) { currentSuite()->setInteger(value, key); }
void VXUserDefaults::setFloat(float value, std::string_view key) {
  currentSuite()->setObject(NSNumber::numberWithFloat(value), key);
}
void VXUserDefaults::setBool(bool value, std::string_view key) { currentSuite()->setBool(value, key); }
void VXUserDefaults::setDictionary(const Ref<NSDictionary>& value, std::string_view key) {
  currentSuite()->setObject(value, key);
}
void VXUserDefaults::setDictionaryArray(const Ref<NSArray>& value, std::string_view key) {
  // None is replaced by an empty list before storing, so the key stays present and
  // getDictionaryArray later gives an empty list, not none.
  currentSuite()->setObject(value ? value : NSArray::arrayWithObjects({}), key);
}
void VXUserDefaults::removeObject(std::string_view key) { currentSuite()->removeObjectForKey(key); }

void VXUserDefaults::resetUserDefaults() {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // This needs a current application, unlike the by-id overloads below.
  if (!application) fatalError("VXUserDefaults needs a current application");
  resetUserDefaultsForApp(application->uniqueId());
}

void VXUserDefaults::resetUserDefaultsForApp(std::string_view uniqueId, const NSUserDefaults& standardUserDefaults) {
  // Removing the persistent domain named by the id erases every key of that application's suite at
  // once.
  standardUserDefaults.removePersistentDomainForName(uniqueId);
}

void VXUserDefaults::resetUserDefaultsForApp(std::string_view uniqueId) {
  resetUserDefaultsForApp(uniqueId, *NSUserDefaults::standardUserDefaults());
}
