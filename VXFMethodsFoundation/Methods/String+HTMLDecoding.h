#pragma once
// Decoding of HTML character references in a text: the named references of
// HTML 4.01 (and "&apos;"), decimal ("&#65;") and hexadecimal ("&#x41;")
// ones. One pass: each "&" pairs with the first ";" after it, whatever lies
// between; a reference that names nothing is copied as it stands, and
// decoded characters are not examined again.
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The text with its character references decoded. A numeric reference is
/// read as strtoul reads it (white space, a sign, a "0x", digits; anything
/// after the digits up to the ";" is ignored, no digits give 0) and stands
/// for the character with that scalar value; a number that is no Unicode
/// scalar value (a surrogate, beyond U+10FFFF) is copied unchanged.
std::string decodeHTML(std::string_view text);

/// The named references: the whole reference ("&amp;") to its code point.
/// Case-sensitive; 253 entries.
struct HTMLEntities {
  struct Entry {
    std::string_view reference;
    char32_t codePoint;
  };
  static std::optional<char32_t> codePoint(std::string_view reference);
  /// Every entry, by code point.
  static std::span<const Entry> entries();
};
