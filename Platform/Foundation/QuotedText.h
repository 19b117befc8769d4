#pragma once
// Text shown in double quotes, as descriptions and dumps show it: quotes,
// backslashes, newlines and tabs escaped with a backslash.
#include <string>

inline void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
}

inline std::string quotedText(const std::string& text) {
  std::string out;
  appendQuoted(out, text);
  return out;
}
