#pragma once
#include <string>
#include <string_view>

// Whether a unique id has the form "<className>_" followed by 32 upper-case
// hexadecimal digits.
inline bool isUniqueIdOf(std::string_view uniqueId, std::string_view className) {
  if (uniqueId.size() != className.size() + 33 || !uniqueId.starts_with(className) || uniqueId[className.size()] != '_')
    return false;
  for (char c : uniqueId.substr(className.size() + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}
