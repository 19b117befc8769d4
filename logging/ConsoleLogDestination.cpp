/*
 * Lays out a log entry as one line on standard error and writes it with a single fwrite, escaping
 * line breaks so each entry stays on one line.
 */
#include "logging/ConsoleLogDestination.h"

#include <cstdio>

namespace VXFLog {
namespace {

// Copies the text, turning each newline and carriage return into a backslash followed by n or r;
// backslashes themselves are copied unchanged.
void appendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
}

}  // namespace

std::string ConsoleLogDestination::format(const LogEntry& entry) {
  std::string line = "[";
  line += LogWriter::levelName(entry.level);
  line += "] ";
  appendEscaped(line, entry.file);
  line += ':' + std::to_string(entry.line) + ' ';
  appendEscaped(line, entry.function);
  line += " - ";
  appendEscaped(line, entry.message);
  if (entry.error) {
    line += " error: ";
    appendEscaped(line, *entry.error);
  }
  if (!entry.userInfo.empty()) {
    line += " {";
    // Empty before the first pair and a comma after it, so two pairs give {a=1, b=2}; keys come
    // out sorted because userInfo is a map.
    const char* separator = "";
    for (const auto& [key, value] : entry.userInfo) {
      line += separator;
      appendEscaped(line, key);
      line += '=';
      appendEscaped(line, value);
      separator = ", ";
    }
    line += '}';
  }
  line += '\n';
  return line;
}

void ConsoleLogDestination::write(const LogEntry& entry) {
  // One call per line: stdio locks the stream, so lines of different
  // threads do not interleave.
  const std::string line = format(entry);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace VXFLog
