#pragma once
// The plural of an English display text, for the names of lists ("Text" ->
// "Texts", "Activity Screen" -> "Activity Screens").
//
// Only the last word of the text changes: the last run of letters (any
// non-ASCII byte counts as a letter, so accented words stay whole); what
// stands before and after it is kept ("True/False (Boolean)" -> "True/False
// (Booleans)"). A text without letters is returned unchanged.
//
// The word's plural, first rule that applies (compared without case):
//   - words without a plural of their own ("data", "information", "news",
//     "series", "sheep", ...) stay as they are;
//   - irregular plurals ("person" -> "people", "child" -> "children",
//     "mouse" -> "mice", "analysis" -> "analyses", ...);
//   - "-f"/"-fe" words that take "-ves" ("leaf", "knife", "shelf", ...) and
//     "-o" words that take "-oes" ("hero", "potato", ...);
//   - "-ss", "-x", "-z", "-ch", "-sh", "-us" and "-is" take "-es" ("Class" ->
//     "Classes", "Box" -> "Boxes", "Status" -> "Statuses");
//   - any other word ending in "s" is taken to be plural already
//     ("Contacts", "Analytics");
//   - a consonant and "y" becomes "ies" ("Activity" -> "Activities");
//   - otherwise "s" is added.
// Added letters are lower case, so acronyms read as usual ("URL" -> "URLs",
// "ID" -> "IDs"). A replaced word keeps the case of the original: all
// capitals, a capital first letter, or lower case.
#include <string>
#include <string_view>

namespace EnglishPluralizer {

/// The plural form of a display text.
std::string plural(std::string_view text);

}  // namespace EnglishPluralizer
