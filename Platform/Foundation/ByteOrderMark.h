#pragma once
// The byte-order mark at the start of a text file, one rule for every text
// the app and its host read (the app description, settings, scripts, route
// tables, address books):
//
// - a UTF-8 mark, which some editors write, is no part of the text and is
//   passed over;
// - the mark of UTF-16 or UTF-32 (either byte order) names an encoding the
//   readers do not decode: the text is refused with that reason, rather
//   than read as UTF-8 with a NUL byte between its characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace ByteOrderMark {

/// The most bytes a mark takes: a text's first bytes up to that many
/// decide it.
inline constexpr size_t MaxLength = 4;

/// Whether these first bytes of a text (all of it, if shorter) could still
/// begin a mark once more of the text comes: a reader that holds fewer
/// than MaxLength bytes reads on before it decides.
bool undecided(std::string_view start);
/// The length of a UTF-8 mark at the start of `text`; 0 when it has none.
size_t utf8Length(std::string_view text);
/// Why a text that starts with the mark of another encoding is not read:
/// "the text is UTF-16 (little-endian, by its byte-order mark), not
/// UTF-8"; empty for any other text.
std::string foreignEncoding(std::string_view text);

}  // namespace ByteOrderMark
