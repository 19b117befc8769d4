/*
 * Finds the last run of letters in a display text and swaps it for its English plural, keeping
 * everything around it. pluralOfWord tests a lower-cased copy of the word against the uncountable
 * list, then the replaced table, then suffix rules in a fixed order. The suffix rules append to
 * the word as written, so its case stays. inCaseOf recases a table plural to match the original
 * word.
 */
#include "Platform/Inflection/EnglishPluralizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "Platform/Foundation/AsciiCase.h"

namespace {

using namespace std::string_view_literals;

// These words come back unchanged. They are compared with the lower-cased word, so every entry
// must be lower case.
constexpr std::array uncountable = {
    "advice"sv, "data"sv,  "deer"sv, "equipment"sv, "feedback"sv, "fish"sv,  "information"sv, "media"sv,   "metadata"sv,
    "money"sv,  "music"sv, "news"sv, "rice"sv,      "series"sv,   "sheep"sv, "software"sv,    "species"sv,
};

// Lower-case word to its lower-case plural.
constexpr std::array<std::pair<std::string_view, std::string_view>, 33> replaced = {{
    {"person", "people"},     {"man", "men"},         {"woman", "women"},        {"child", "children"},
    {"foot", "feet"},         {"tooth", "teeth"},     {"goose", "geese"},        {"mouse", "mice"},
    {"ox", "oxen"},           {"datum", "data"},      {"criterion", "criteria"}, {"phenomenon", "phenomena"},
    {"analysis", "analyses"}, {"basis", "bases"},     {"crisis", "crises"},      {"thesis", "theses"},
    {"leaf", "leaves"},       {"loaf", "loaves"},     {"half", "halves"},        {"calf", "calves"},
    {"wolf", "wolves"},       {"shelf", "shelves"},   {"self", "selves"},        {"thief", "thieves"},
    {"knife", "knives"},      {"life", "lives"},      {"wife", "wives"},         {"hero", "heroes"},
    {"potato", "potatoes"},   {"tomato", "tomatoes"}, {"echo", "echoes"},        {"veto", "vetoes"},
    {"quiz", "quizzes"},
}};

// Any byte at or above 0x80 counts as a letter, so the UTF-8 bytes of an accented word stay inside
// one run.
bool isLetter(char c) { return static_cast<unsigned char>(c) >= 0x80 || std::isalpha(static_cast<unsigned char>(c)); }
// Lower case only; it is called on the lower-cased word.
bool isVowel(char c) { return std::string_view("aeiou").find(c) != std::string_view::npos; }

/// `plural` written in the case of `word`: all capitals, a capital first
/// letter, or as given.
std::string inCaseOf(std::string_view word, std::string_view plural) {
  std::string result(plural);
  // A one-letter word is never all capitals; a capital one falls to the next branch, so only the
  // plural's first letter is raised.
  bool allCapitals = word.size() > 1 && std::none_of(word.begin(), word.end(), [](char c) {
                       return std::islower(static_cast<unsigned char>(c));
                     });
  if (allCapitals) {
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else if (std::isupper(static_cast<unsigned char>(word.front()))) {
    result.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(result.front())));
  }
  return result;
}

std::string pluralOfWord(std::string_view word) {
  const std::string lower = asciiLowercased(word);
  const std::string_view w = lower;
  // Returns the text as given, not the lower-cased copy, so its case is kept.
  if (std::find(uncountable.begin(), uncountable.end(), w) != uncountable.end()) return std::string(word);
  for (const auto& [single, plural] : replaced)
    if (w == single) return inCaseOf(word, plural);

  // The rules test the lower-cased w but append to the original spelling, so added letters are
  // lower case, e.g. "BOX" gives "BOXes".
  std::string result(word);
  // Checked before the bare "s" rule, so "Status" gets "Statuses" rather than being taken as
  // plural already.
  if (w.ends_with("ss") || w.ends_with('x') || w.ends_with('z') || w.ends_with("ch") || w.ends_with("sh") ||
      w.ends_with("us") || w.ends_with("is"))
    return result + "es";
  if (w.ends_with('s')) return result;
  // size() > 1 keeps w[size - 2] in range. "Key" has a vowel before y and gets "Keys"; "Activity"
  // drops the y for "ies".
  if (w.size() > 1 && w.ends_with('y') && !isVowel(w[w.size() - 2])) {
    result.pop_back();
    return result + "ies";
  }
  return result + "s";
}

}  // namespace

// First skips trailing non-letters, then walks back over the letter run. For "True/False
// (Boolean)", end stops after "Boolean" and begin at its "B", so "True/False (" and ")" are copied
// around the plural.
std::string EnglishPluralizer::plural(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && !isLetter(text[end - 1])) --end;
  // There is no letter anywhere, which also covers the empty text.
  if (end == 0) return std::string(text);
  size_t begin = end;
  while (begin > 0 && isLetter(text[begin - 1])) --begin;
  std::string result(text.substr(0, begin));
  result += pluralOfWord(text.substr(begin, end - begin));
  result += text.substr(end);
  return result;
}
