#include "Platform/UIKit/HeadlessHostCommand.h"

#include <stdexcept>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string quotedIfNeeded(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"\\") == std::string::npos) return word;
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}
}  // namespace

HeadlessHostCommand HeadlessHostCommand::parse(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) break;
    if (words.empty() && line[i] == '#') return {};
    std::string word;
    while (i < line.size() && !isBlank(line[i])) {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      // A quoted part, which may sit next to unquoted characters.
      for (++i;; ++i) {
        if (i == line.size()) throw std::runtime_error("unterminated quote");
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
        word += line[i];
      }
      ++i;
    }
    words.push_back(std::move(word));
  }
  if (words.empty()) return {};
  HeadlessHostCommand command;
  command.name = std::move(words.front());
  command.arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
  command.line = std::string(line);
  return command;
}

std::string HeadlessHostCommand::description() const {
  std::string text = name;
  for (const auto& argument : arguments) text += ' ' + quotedIfNeeded(argument);
  return text;
}
