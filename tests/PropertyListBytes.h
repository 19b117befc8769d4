#pragma once
// Property lists of one dictionary of texts, as bytes, for tests: the XML
// form (the texts written as they are, no escapes) and the binary form, a
// text either as ASCII or as UTF-16 (the form of a text beyond ASCII).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PropertyListBytes {

struct Entry {
  std::string key;
  std::string value;   // for a UTF-16 text, one character per unit (ASCII range)
  bool utf16 = false;  // binary form only
};

inline std::string xml(const std::vector<Entry>& entries) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
  for (const Entry& entry : entries) out += "<key>" + entry.key + "</key><string>" + entry.value + "</string>";
  return out + "</dict></plist>";
}

/// Fewer than 128 entries, texts shorter than 256 characters.
inline std::string binary(const std::vector<Entry>& entries) {
  std::string out = "bplist00";
  std::vector<size_t> offsets;
  auto marker = [&](unsigned kind, size_t count) {
    if (count < 15) {
      out += static_cast<char>(kind << 4 | count);
      return;
    }
    out += static_cast<char>(kind << 4 | 0xF);
    out += static_cast<char>(0x10);  // a one-byte integer follows
    out += static_cast<char>(count);
  };
  const size_t count = entries.size();
  offsets.push_back(out.size());
  marker(0xD, count);
  for (size_t i = 0; i < 2 * count; ++i) out += static_cast<char>(1 + i);  // key references, then values
  for (const Entry& entry : entries) {
    offsets.push_back(out.size());
    marker(0x5, entry.key.size());
    out += entry.key;
  }
  for (const Entry& entry : entries) {
    offsets.push_back(out.size());
    marker(entry.utf16 ? 0x6 : 0x5, entry.value.size());
    for (char c : entry.value) {
      if (entry.utf16) out += '\0';
      out += c;
    }
  }
  const size_t table = out.size();
  for (size_t offset : offsets) {
    out += static_cast<char>(offset >> 8);
    out += static_cast<char>(offset & 0xFF);
  }
  out += std::string(6, '\0');
  out += static_cast<char>(2);  // offset size
  out += static_cast<char>(1);  // reference size
  for (uint64_t value : {uint64_t{offsets.size()}, uint64_t{0}, uint64_t{table}})
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
  return out;
}

}  // namespace PropertyListBytes
