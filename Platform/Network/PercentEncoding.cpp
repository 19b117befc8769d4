/*
 * Copies each unreserved byte as it is and writes every other byte as a percent sign followed by
 * two upper-case hex digits.
 */
#include "Platform/Network/PercentEncoding.h"

std::string percentEncoded(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      // The high four bits pick the first digit and the low four the second: '/' (0x2F) gives '2'
      // then 'F'.
      encoded += digits[c >> 4];
      encoded += digits[c & 15];
    }
  }
  return encoded;
}
