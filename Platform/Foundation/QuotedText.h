#pragma once
// Text shown in double quotes, as descriptions and dumps show it: quotes,
// backslashes, newlines and tabs escaped with a backslash.
#include <string>

inline void appendQuoted(std::string& out, const std::string& text) {
  const auto escaped = [](char c) { return c == '"' || c == '\\' || c == '\n' || c == '\t'; };
  out += '"';
  // Runs without a character to escape are copied whole.
  for (size_t from = 0; from < text.size();) {
    size_t special = from;
    while (special < text.size() && !escaped(text[special])) ++special;
    out.append(text, from, special - from);
    if (special == text.size()) break;
    switch (text[special]) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      default: out += "\\t"; break;
    }
    from = special + 1;
  }
  out += '"';
}

inline std::string quotedText(const std::string& text) {
  std::string out;
  appendQuoted(out, text);
  return out;
}
