#pragma once
// Text written for a person to read (a terminal, or a log read in one),
// with its control characters shown rather than acted on: an ESC sequence
// in a contact's name would move the cursor, recolour or retitle the
// terminal, and a NUL byte cuts every C string the text passes through.
// Each control character is written as its escape, in the form JSON gives
// it: \b \t \n \f \r, else \u and four hexadecimal digits (\u001B). They
// are the C0 controls (U+0000 to U+001F), DEL (U+007F) and the C1 controls
// (U+0080 to U+009F, read from their UTF-8 form). Bytes that are not UTF-8
// pass as they are, and so does a backslash: escapes are printable, so
// escaping twice changes nothing.
#include <string>

namespace PrintableText {

/// Whether a line feed is text (escaped: a message is one line) or ends
/// the lines of a text of several (kept: the text dump).
enum class LineFeeds { escaped, kept };

/// `text` with its control characters escaped; the text itself when it
/// holds none (not copied).
std::string escaped(std::string text, LineFeeds lineFeeds = LineFeeds::escaped);

}  // namespace PrintableText
