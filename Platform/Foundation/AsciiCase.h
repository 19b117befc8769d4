#pragma once
// Lower-casing of the ASCII letters only, whatever the process's locale: for
// texts of fixed vocabulary (URL schemes, HTTP method names, English words).
// User-visible text is lower-cased through ICU instead.
#include <string>
#include <string_view>

inline std::string asciiLowercased(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}
