/*
 * Checks EnglishPluralizer::plural against a table of labels and their expected plurals. Only the
 * last word of each label changes, and any text after that word stays as it is. The rows cover
 * regular endings, irregular whole words, words that do not change, upper and lower case kept from
 * the input, and empty or wordless text.
 */
#include <gtest/gtest.h>

#include "Platform/Inflection/EnglishPluralizer.h"

namespace EnglishPluralizerTests {

namespace {

TEST(EnglishPluralizer, PluralOfTheLastWord) {
  struct Case {
    const char* text;
    const char* plural;
  } cases[] = {
      {"Text", "Texts"},
      {"Activity Screen", "Activity Screens"},
      {"Date-Time", "Date-Times"},
      {"True/False (Boolean)", "True/False (Booleans)"},  // what follows the word stays
      {"Contacts - Record", "Contacts - Records"},
      {"Crypto Encode/Decode", "Crypto Encode/Decodes"},
      {"Activity", "Activities"},
      {"Day", "Days"},  // a vowel before "y"
      {"Class", "Classes"},
      {"Box", "Boxes"},
      {"Search", "Searches"},
      {"Wish", "Wishes"},
      {"Status", "Statuses"},
      {"Quiz", "Quizzes"},
      {"Contacts", "Contacts"},  // already plural
      {"Push Notifications", "Push Notifications"},
      {"Person", "People"},
      {"Child", "Children"},
      {"Mouse", "Mice"},
      {"Human", "Humans"},  // only whole words are irregular
      {"Analysis", "Analyses"},
      {"Shelf", "Shelves"},
      {"Knife", "Knives"},
      {"Roof", "Roofs"},
      {"Hero", "Heroes"},
      {"Photo", "Photos"},
      {"Server Data", "Server Data"},  // no plural of its own
      {"Information", "Information"},
      {"URL", "URLs"},
      {"ID", "IDs"},
      {"PERSON", "PEOPLE"},
      {"person", "people"},
      {"Café", "Cafés"},
      {"", ""},
      {"123 / ()", "123 / ()"},
      {"Y", "Ys"},
  };
  // Each row is checked with EXPECT_EQ rather than ASSERT, and the input is streamed after it, so
  // a failure names its row and does not hide later rows.
  for (const Case& c : cases) EXPECT_EQ(EnglishPluralizer::plural(c.text), c.plural) << c.text;
}

}  // namespace

}  // namespace EnglishPluralizerTests
