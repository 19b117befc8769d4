#pragma once
// The required number keys of the segue and tab bar archives: a JSON number
// or boolean (a flag may be archived either way).
#include <string>
#include <string_view>

#include "Foundation/NSDictionary.h"
#include "Foundation/NSNumber.h"
#include "Runtime/Errors.h"

/// The number under the key; a broken invariant naming `owner` when the key
/// is missing or holds something else.
inline Ref<NSNumber> requiredJSONNumber(const NSDictionary& dictionary, std::string_view key, std::string_view owner) {
  auto number = cast<NSNumber>(dictionary.objectForKey(key));
  if (!number) fatalError(std::string(owner) + " has no \"" + std::string(key) + "\" number");
  return number;
}
