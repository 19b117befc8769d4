/*
 * Recognizes a byte-order mark by trying a fixed table of marks in order, the first match winning.
 * An entry with an empty encoding is the UTF-8 mark; any other names its encoding in words that
 * foreignEncoding() closes with its own parenthesis.
 */
#include "Platform/Foundation/ByteOrderMark.h"

#include <array>

namespace {

struct Mark {
  std::string_view bytes;
  const char* encoding;  // empty: UTF-8
};

// The four-byte marks first: UTF-32's little-endian mark starts with
// UTF-16's.
constexpr std::array<Mark, 5> Marks{{
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32 (little-endian"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32 (big-endian"},
    {"\xFF\xFE", "UTF-16 (little-endian"},
    {"\xFE\xFF", "UTF-16 (big-endian"},
    {"\xEF\xBB\xBF", ""},
}};

const Mark* markOf(std::string_view text) {
  for (const Mark& mark : Marks)
    if (text.starts_with(mark.bytes)) return &mark;
  return nullptr;
}

}  // namespace

bool ByteOrderMark::undecided(std::string_view start) {
  // Four bytes decide any mark, and a start stays open only while it is a strict prefix of some
  // mark: "\xFF\xFE" could still be UTF-32, "\xEF" could still be UTF-8.
  if (start.size() >= MaxLength) return false;
  for (const Mark& mark : Marks)
    if (start.size() < mark.bytes.size() && mark.bytes.starts_with(start)) return true;
  return false;
}

size_t ByteOrderMark::utf8Length(std::string_view text) {
  const Mark* mark = markOf(text);
  return mark && *mark->encoding == '\0' ? mark->bytes.size() : 0;
}

std::string ByteOrderMark::foreignEncoding(std::string_view text) {
  const Mark* mark = markOf(text);
  if (!mark || *mark->encoding == '\0') return "";
  return "the text is " + std::string(mark->encoding) + ", by its byte-order mark), not UTF-8";
}
