/*
 * Copies text through a single left-to-right scan. At each position it first tries an auth query
 * parameter, then an Authorization header; on a match it copies up to the value's start, puts
 * RedactedSecret in place of the value and resumes after it. Matching lowers only the text, so
 * each searched word is written in lower case.
 */
#include "Platform/Network/LogRedaction.h"

#include <cctype>

namespace {

bool redactionStartsWith(std::string_view text, size_t at, std::string_view word) {
  // Callers pass at no greater than text.size(), so the subtraction cannot wrap.
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

bool endsQueryValue(char c) {
  return c == '&' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' ||
         std::isspace(static_cast<unsigned char>(c)) != 0;
}

/// Where the value of an `auth` query parameter starting at `at` begins, or
/// npos when none starts there.
size_t authQueryValue(std::string_view text, size_t at) {
  constexpr std::string_view name = "auth=";
  if ((text[at] != '?' && text[at] != '&') || !redactionStartsWith(text, at + 1, name)) return std::string_view::npos;
  return at + 1 + name.size();
}

/// Where the value of an Authorization header starting at `at` begins
/// (after its scheme word, when it has one), or npos.
size_t authorizationValue(std::string_view text, size_t at) {
  constexpr std::string_view name = "authorization";
  if (!redactionStartsWith(text, at, name)) return std::string_view::npos;
  // A letter or digit just before rules out a longer word ending in "authorization".
  if (at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1])) != 0) return std::string_view::npos;
  size_t position = at + name.size();
  while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) ++position;
  if (position >= text.size() || text[position] != ':') return std::string_view::npos;
  ++position;
  while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) ++position;
  // Keep a scheme word ("Bearer", "Basic") when a credential follows it.
  size_t word = position;
  while (word < text.size() && std::isalpha(static_cast<unsigned char>(text[word])) != 0) ++word;
  // "Authorization: Bearer abc" keeps "Bearer " and redacts "abc"; "Authorization: abc" or
  // "Authorization: Bearer" with nothing after it redacts from the first non-blank character.
  if (word > position && word < text.size() && text[word] == ' ') {
    size_t credential = word;
    while (credential < text.size() && text[credential] == ' ') ++credential;
    if (credential < text.size() && text[credential] != '\r' && text[credential] != '\n') return credential;
  }
  return position;
}

}  // namespace

std::string redactSecrets(std::string_view text) {
  std::string redacted;
  redacted.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    size_t value = authQueryValue(text, position);
    bool query = value != std::string_view::npos;
    if (!query) value = authorizationValue(text, position);
    if (value == std::string_view::npos) {
      // No secret starts here: copy one character and move on.
      redacted += text[position++];
      continue;
    }
    size_t end = value;
    if (query)
      while (end < text.size() && !endsQueryValue(text[end])) ++end;
    else
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    redacted.append(text.substr(position, value - position));
    // An empty value ("auth=&x") gets no marker.
    if (end > value) redacted += RedactedSecret;
    // value always lies past position (past "auth=" or the header name and colon), so the loop
    // always advances.
    position = end;
  }
  return redacted;
}
