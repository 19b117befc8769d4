#pragma once
// Base64 with the standard alphabet ("A-Z a-z 0-9 + /") and "=" padding.
#include <optional>
#include <string>
#include <string_view>

class Base64 {
 public:
  /// The bytes as padded Base64 text.
  static std::string encode(std::string_view bytes);
  /// The bytes the text stands for. Padding may be left out and ASCII
  /// whitespace (line breaks of wrapped text) is skipped; any other
  /// character, misplaced padding, or a length no encoding produces gives
  /// none.
  static std::optional<std::string> decode(std::string_view text);
  /// As decode, but only whole groups of four digits (padded) of the
  /// alphabet: any whitespace or missing padding gives none.
  static std::optional<std::string> decodeStrict(std::string_view text);
};
