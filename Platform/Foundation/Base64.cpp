/*
 * Encodes and decodes standard Base64. encode() packs each three bytes into a 24-bit group and
 * writes it as four 6-bit digits. decode() runs the reverse through a 256-entry table of digit
 * values built at compile time. decodeStrict() adds its length and whitespace checks and then
 * hands over to decode().
 */
#include "Platform/Foundation/Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A byte's digit value, or kNotADigit.
constexpr uint8_t kNotADigit = 0xFF;

// Every byte maps to kNotADigit except the 64 alphabet characters, which map to their position;
// "=" is not among them and is handled apart.
constexpr std::array<uint8_t, 256> makeValues() {
  std::array<uint8_t, 256> values{};
  values.fill(kNotADigit);
  for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  return values;
}

constexpr std::array<uint8_t, 256> kValues = makeValues();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string Base64::encode(std::string_view bytes) {
  std::string text;
  // Four characters per started group of three bytes: 5 bytes reserve 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group =
        uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  // "M" (77) gives group 0x4D0000, digits 19 and 16, so "TQ=="; two leftover bytes keep a third
  // digit and one "=".
  if (rest > 0) {
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (rest == 2) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::optional<std::string> Base64::decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 2);
  uint32_t group = 0;
  size_t digits = 0;   // Base64 digits read
  size_t padding = 0;  // "=" read; only more padding and whitespace may follow
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const uint8_t value = kValues[static_cast<uint8_t>(c)];
    // A digit after any "=" is refused, though more "=" or whitespace may still follow.
    if (value == kNotADigit || padding > 0) return std::nullopt;
    group = group << 6 | static_cast<uint32_t>(value);
    // Every fourth digit completes a 24-bit group, which goes out as three bytes.
    if (++digits % 4 == 0) {
      bytes += static_cast<char>(group >> 16);
      bytes += static_cast<char>(group >> 8);
      bytes += static_cast<char>(group);
      group = 0;
    }
  }
  const size_t tail = digits % 4;
  // A lone digit holds no whole byte; padding, when present, must complete
  // a group of two or three digits.
  if (tail == 1 || (padding > 0 && (tail == 0 || tail + padding != 4))) return std::nullopt;
  // Two leftover digits hold 12 bits, the top 8 a byte: "QQ" gives 16·64+16 = 1040, shifted right
  // by 4 to 65, "A"; three digits hold 18 bits, two bytes, and the last 2 bits are dropped.
  if (tail == 2) {
    bytes += static_cast<char>(group >> 4);
  } else if (tail == 3) {
    bytes += static_cast<char>(group >> 10);
    bytes += static_cast<char>(group >> 2);
  }
  return bytes;
}

std::optional<std::string> Base64::decodeStrict(std::string_view text) {
  // Only whole padded groups pass: the length must be a multiple of four and no whitespace may
  // appear.
  if (text.size() % 4 != 0) return std::nullopt;
  for (char c : text)
    if (isSpace(c)) return std::nullopt;
  return decode(text);
}
