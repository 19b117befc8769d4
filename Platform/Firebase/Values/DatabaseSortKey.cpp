/*
 * Builds byte strings whose plain byte order matches the database's order of keys and of values,
 * and compares keys directly in that same order. Each sort key starts with a tag byte that sets
 * its group, followed by a big-endian number or an escaped text.
 */
#include "Platform/Firebase/Values/DatabaseSortKey.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "Platform/Firebase/Values/DatabaseValue.h"

namespace DatabaseSortKey {
namespace {

// A text that is a prefix of another sorts first: "a" becomes 61 00 01 and "a\0" becomes 61 00 FF
// 00 01, and the two first differ at 01 < FF.
void appendText(std::string& out, std::string_view text) {
  for (char c : text) {
    out.push_back(c);
    if (c == '\0') out.push_back('\xFF');
  }
  out.push_back('\0');
  out.push_back('\x01');
}

void appendBigEndian(std::string& out, uint64_t bits, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<int32_t> integerKey(std::string_view key) {
  // Eleven bytes is the length of "-2147483648". At most ten digits are added up, so the int64
  // accumulator cannot overflow.
  if (key.empty() || key.size() > 11) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (key[0] == '-') {
    negative = true;
    i = 1;
    if (key.size() == 1) return std::nullopt;
  }
  // No leading zero ("01", "-0" are texts); "0" alone is a number.
  if (key[i] == '0' && (key.size() > i + 1 || negative)) return std::nullopt;
  int64_t value = 0;
  for (; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return std::nullopt;
    value = value * 10 + (key[i] - '0');
  }
  if (negative) value = -value;
  // Numbers outside the 32-bit range, such as "2147483648", are treated as text keys.
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string forKey(std::string_view key) {
  std::string out;
  if (auto integer = integerKey(key)) {
    out.push_back('\x10');
    // XOR with the sign bit maps -2^31..2^31-1 onto 0..2^32-1 in the same order: -1 becomes
    // 0x7FFFFFFF and 0 becomes 0x80000000. Tag 0x10 is below the text tag 0x20, so integer keys
    // come first.
    appendBigEndian(out, static_cast<uint32_t>(*integer) ^ 0x80000000u, 4);
  } else {
    out.reserve(key.size() + 3);
    out.push_back('\x20');
    appendText(out, key);
  }
  return out;
}

std::string forValue(const DatabaseValue& value) {
  std::string out;
  switch (value.kind()) {
    case DatabaseValue::Kind::Null: out.push_back('\x10'); break;
    case DatabaseValue::Kind::Bool: out.push_back(value.boolValue() ? '\x30' : '\x20'); break;
    case DatabaseValue::Kind::Number: {
      double number = value.numberValue();
      if (number == 0) number = 0;  // -0 and 0 are one value
      uint64_t bits = std::bit_cast<uint64_t>(number);
      // Positive doubles get the sign bit set. Negative doubles have every bit inverted, so a
      // larger magnitude sorts lower: 1.0 becomes 0xBFF0000000000000 and -1.0 becomes
      // 0x400FFFFFFFFFFFFF.
      bits = (bits & (uint64_t(1) << 63)) ? ~bits : bits | (uint64_t(1) << 63);
      out.push_back('\x40');
      appendBigEndian(out, bits, 8);
      break;
    }
    case DatabaseValue::Kind::String:
      out.reserve(value.stringValue().size() + 3);
      out.push_back('\x50');
      appendText(out, value.stringValue());
      break;
    case DatabaseValue::Kind::Object: out.push_back('\x60'); break;
  }
  return out;
}

int compareKeys(std::string_view a, std::string_view b) {
  auto ia = integerKey(a), ib = integerKey(b);
  // Uses the same groups as forKey: integer keys compare by number and come before every text key,
  // and text keys compare by their bytes.
  if (ia && ib) return *ia < *ib ? -1 : *ia > *ib ? 1 : 0;
  if (ia) return -1;
  if (ib) return 1;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string minimumKey() { return std::string(); }
// forKey's output starts with 0x10 or 0x20, so a single 0xFF byte sorts above every key and the
// empty string sorts below every key.
std::string maximumKey() { return std::string(1, '\xFF'); }

}  // namespace DatabaseSortKey
