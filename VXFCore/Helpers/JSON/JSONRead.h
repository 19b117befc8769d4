#pragma once
// Lenient reading of archived JSON dictionaries: a key counts only when its
// value has the expected type; anything else reads as absent.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"

namespace JSONRead {

/// The text under the key, or none.
inline const std::string* text(const NSDictionary& dictionary, std::string_view key) {
  auto value = dynamic_cast<const NSString*>(dictionary.objectForKey(key).get());
  return value ? &value->UTF8String() : nullptr;
}

inline std::optional<std::string> optionalText(const NSDictionary& dictionary, std::string_view key) {
  const std::string* value = text(dictionary, key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

/// A JSON boolean under the key, or none.
inline std::optional<bool> boolean(const NSDictionary& dictionary, std::string_view key) {
  auto number = cast<NSNumber>(dictionary.objectForKey(key));
  if (!number || !number->isBoolean()) return std::nullopt;
  return number->boolValue();
}

/// A JSON number (not a boolean) under the key, or none.
inline Ref<NSNumber> number(const NSDictionary& dictionary, std::string_view key) {
  auto value = cast<NSNumber>(dictionary.objectForKey(key));
  return value && !value->isBoolean() ? value : nullptr;
}

/// A whole number under the key (a float counts only when it is whole and
/// within the integer range), or none.
std::optional<NSInteger> integer(const NSDictionary& dictionary, std::string_view key);

inline Ref<NSDictionary> dictionary(const NSDictionary& dictionary, std::string_view key) {
  return cast<NSDictionary>(dictionary.objectForKey(key));
}

inline Ref<NSArray> array(const NSDictionary& dictionary, std::string_view key) {
  return cast<NSArray>(dictionary.objectForKey(key));
}

/// The elements of a list whose every element is an object; none when there
/// is no list or an element is something else.
std::optional<std::vector<Ref<NSDictionary>>> dictionaries(const Ref<NSArray>& list);

}  // namespace JSONRead
