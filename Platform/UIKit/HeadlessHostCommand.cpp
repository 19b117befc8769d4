#include "Platform/UIKit/HeadlessHostCommand.h"

#include <algorithm>
#include <stdexcept>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t skipBlanks(std::string_view line, size_t i) {
  while (i < line.size() && isBlank(line[i])) ++i;
  return i;
}

// Reads the word that starts at `i` (not a blank) into `word`, when given;
// answers where it ends, or npos when a quote in it is not closed.
size_t scanWord(std::string_view line, size_t i, std::string* word) {
  while (i < line.size() && !isBlank(line[i])) {
    if (line[i] != '"') {
      if (word) *word += line[i];
      ++i;
      continue;
    }
    // A quoted part, which may sit next to unquoted characters.
    for (++i;; ++i) {
      if (i == line.size()) return std::string_view::npos;
      if (line[i] == '"') break;
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
      if (word) *word += line[i];
    }
    ++i;
  }
  return i;
}

// Where the word that starts at `i` ends, in a line that parsed (its
// quotes are closed).
size_t wordEnd(std::string_view line, size_t i) { return std::min(scanWord(line, i, nullptr), line.size()); }

std::string quotedIfNeeded(std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t\r\n\"\\") == std::string_view::npos) return std::string(word);
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// A word for messages: quoted where needed; a long one cut to its first
// bytes (whole UTF-8 characters), then its length.
std::string describedWord(std::string_view word) {
  if (word.size() <= HeadlessHostCommand::DescribedArgumentLimit) return quotedIfNeeded(word);
  size_t end = HeadlessHostCommand::DescribedArgumentLimit / 2;
  while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
  return quotedIfNeeded(word.substr(0, end)) + "...(" + std::to_string(word.size()) + " bytes)";
}
}  // namespace

HeadlessHostCommand HeadlessHostCommand::parse(std::string_view line) {
  std::vector<std::string> words;
  for (size_t i = skipBlanks(line, 0); i < line.size(); i = skipBlanks(line, i)) {
    if (words.empty() && line[i] == '#') return {};
    std::string word;
    i = scanWord(line, i, &word);
    if (i == std::string_view::npos) throw std::runtime_error("unterminated quote");
    words.push_back(std::move(word));
  }
  if (words.empty()) return {};
  HeadlessHostCommand command;
  command.name = std::move(words.front());
  command.arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
  command.line = std::string(line);
  return command;
}

std::string HeadlessHostCommand::describeUnparsed(std::string_view line) {
  const size_t start = skipBlanks(line, 0);
  size_t end = start;
  while (end < line.size() && !isBlank(line[end])) ++end;
  std::string text = describedWord(line.substr(start, end - start));
  if (skipBlanks(line, end) < line.size()) text += " ...";
  return text;
}

std::string HeadlessHostCommand::description(const std::vector<Secret>& secrets) const {
  auto isSecret = [&](size_t position) {
    return std::any_of(secrets.begin(), secrets.end(), [&](const Secret& secret) {
      return (secret.form.empty() || (!arguments.empty() && arguments.front() == secret.form)) &&
             std::find(secret.positions.begin(), secret.positions.end(), position) != secret.positions.end();
    });
  };
  // The line as typed, quotes and blanks included, so that a place in a
  // JSON argument (LINE:COLUMN) points into the text shown; only a secret
  // or a long word is replaced.
  const std::string_view text = line;
  std::string described;
  size_t i = skipBlanks(text, 0), gap = i;
  for (size_t word = 0; i < text.size(); ++word) {
    const size_t end = wordEnd(text, i);
    described += text.substr(gap, i - gap);
    const std::string& value = word == 0 ? name : arguments[word - 1];
    if (word > 0 && isSecret(word - 1)) described += SecretMark;
    else if (value.size() > DescribedArgumentLimit) described += describedWord(value);
    else described += text.substr(i, end - i);
    gap = end;
    i = skipBlanks(text, end);
  }
  return described;
}

std::string HeadlessHostCommand::restAfter(size_t words) const {
  const std::string_view text = line;
  size_t i = skipBlanks(text, 0);
  for (size_t word = 0; word <= words && i < text.size(); ++word) i = skipBlanks(text, wordEnd(text, i));
  size_t end = text.size();
  while (end > i && isBlank(text[end - 1])) --end;
  return std::string(text.substr(i, end - i));
}
