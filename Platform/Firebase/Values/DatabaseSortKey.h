#pragma once
// Byte strings whose plain byte order (memcmp, or SQLite's BLOB order) is
// the database's order of keys and of values:
//
// - keys: a key that reads as a 32-bit integer ("-7", "0", "42"; no leading
//   zero, no plus sign) comes first, by its numeric value; every other key
//   follows, by its UTF-8 bytes (which is code point order);
// - values: null (a missing child) < false < true < numbers (by value) <
//   texts (by UTF-8 bytes) < objects (all objects tie).
//
// Texts are escaped so that a key built of several parts (a value, then a
// key) orders by its first part before its second: 0x00 in a text is
// written 0x00 0xFF and each text ends with 0x00 0x01.
#include <optional>
#include <string>
#include <string_view>

class DatabaseValue;

namespace DatabaseSortKey {

/// The integer a key reads as, when it is integer-like.
std::optional<int32_t> integerKey(std::string_view key);

std::string forKey(std::string_view key);
/// The order of one value; a subtree (an object) sorts as "an object".
std::string forValue(const DatabaseValue& value);

/// Compares two keys in the database's order.
int compareKeys(std::string_view a, std::string_view b);

/// The smallest and the largest key, for open query bounds.
std::string minimumKey();
std::string maximumKey();

}  // namespace DatabaseSortKey
