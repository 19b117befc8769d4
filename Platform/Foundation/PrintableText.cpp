#include "Platform/Foundation/PrintableText.h"

#include <string_view>

namespace {

constexpr unsigned char C1Lead = 0xC2;  // the first byte of U+0080 to U+00BF

bool isC1Trail(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

/// The length of the control character at `at` (1, or 2 for a C1 one in
/// UTF-8); 0 when none starts there.
size_t controlAt(std::string_view text, size_t at, bool keepLineFeeds) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20) return keepLineFeeds && byte == '\n' ? 0 : 1;
  if (byte == 0x7F) return 1;
  if (byte == C1Lead && at + 1 < text.size() && isC1Trail(static_cast<unsigned char>(text[at + 1]))) return 2;
  return 0;
}

void appendEscape(std::string& out, unsigned codePoint) {
  switch (codePoint) {
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += "\\u00";
  out += Hex[codePoint >> 4];
  out += Hex[codePoint & 0xF];
}

}  // namespace

std::string PrintableText::escaped(std::string text, LineFeeds lineFeeds) {
  const bool keepLineFeeds = lineFeeds == LineFeeds::kept;
  const std::string_view in = text;
  size_t at = 0;
  while (at < in.size() && controlAt(in, at, keepLineFeeds) == 0) ++at;
  if (at == in.size()) return text;
  std::string out;
  out.reserve(in.size() + 16);
  // Runs without a control character are copied whole.
  size_t from = 0;
  while (at < in.size()) {
    const size_t length = controlAt(in, at, keepLineFeeds);
    if (length == 0) {
      ++at;
      continue;
    }
    out.append(in, from, at - from);
    const auto codePoint = static_cast<unsigned char>(in[at + length - 1]);  // a C1 one: its second byte
    appendEscape(out, codePoint);
    at += length;
    from = at;
  }
  out.append(in, from, in.size() - from);
  return out;
}
