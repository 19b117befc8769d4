/*
 * Tests the Foundation value types. It covers NSNumber kinds and text, and NSString's UTF-16
 * lengths, repair of malformed UTF-8, search, case mapping, comparison and numeric parsing. It
 * also covers NSURL parsing and building, NSUUID text, NSDate with a replaceable clock, date
 * formatting when ICU cannot be loaded, NSIndexPath order, NSError descriptions and
 * NSAttributedString equality. Most tests run a table of cases through one loop and tag each
 * failure with the case's input. The FoundationDate fixture installs a fake clock in SetUp and
 * clears it in TearDown, so no other test sees the fake time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>

#include "Platform/Foundation/ICUDateFormat.h"
#include "Platform/Foundation/ISO8601DateText.h"
#include "tests/BrokenLibrary.h"

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSCharacterSet.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/NSUUID.h"
#include "Platform/Foundation/PrintableText.h"
#include "Platform/Foundation/QuotedText.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace FoundationValuesTests {

namespace {

// Builds the NSString inputs; the string tests then measure the result in UTF-16 code units, not
// in UTF-8 bytes.
Ref<NSString> S(const std::string& text) { return NSString::stringWithUTF8String(text); }

// "a", a face beyond the BMP (2 code units), "e" + combining acute, "z".
const std::string kMixed = "a\U0001F600e\u0301z";

std::string text(const Ref<NSString>& string) { return string ? string->UTF8String() : "<none>"; }

// --- NSNumber ----------------------------------------------------------------

// A number keeps only its kind and scalar: each kind comes back as a slot of
// that kind with the same value, and reads convert as before.
TEST(FoundationNumber, EveryKindKeepsItsKindAndValue) {
  // asDouble and asLongLong are the expected conversions, and text is both the trace label and the
  // expected description.
  struct Case {
    Slot slot;
    double asDouble;
    long long asLongLong;
    std::string text;
  };
  // The rows reach the edges of conversion: ~0ULL reads as 2^64 as a double but wraps to -1 as a
  // long long, 2.5F truncates to 2, and -1e300 saturates at LLONG_MIN.
  const Case cases[] = {
      {Slot(true), 1, 1, "1"},
      {Slot(static_cast<signed char>(-5)), -5, -5, "-5"},
      {Slot(static_cast<unsigned char>(250)), 250, 250, "250"},
      {Slot(static_cast<short>(-300)), -300, -300, "-300"},
      {Slot(static_cast<unsigned short>(60000)), 60000, 60000, "60000"},
      {Slot(-70000), -70000, -70000, "-70000"},
      {Slot(4000000000U), 4e9, 4000000000LL, "4000000000"},
      {Slot(-5L), -5, -5, "-5"},
      {Slot(-(1LL << 40)), -0x1p40, -(1LL << 40), "-1099511627776"},
      {Slot(~0ULL), 0x1p64, -1, "18446744073709551615"},
      {Slot(2.5F), 2.5, 2, "2.5"},
      {Slot(-1e300), -1e300, LLONG_MIN, "-1e+300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NSNumber number(c.slot);
    // The kind must equal the slot's own type, so a short stays a short instead of widening to
    // int.
    EXPECT_EQ(number.kind(), c.slot.type());
    Slot back = number.slot();
    EXPECT_EQ(back.type(), c.slot.type());
    EXPECT_EQ(back.description(), c.slot.description());
    EXPECT_EQ(number.doubleValue(), c.asDouble);
    EXPECT_EQ(number.longLongValue(), c.asLongLong);
    EXPECT_EQ(number.boolValue(), c.asDouble != 0);
    EXPECT_EQ(number.description(), c.text);
    // A number rebuilt from its own slot must compare equal to the original.
    EXPECT_TRUE(number.isEqualToNumber(NSNumber(back)));
  }
  // An empty slot and a slot that is no scalar (a CGPoint) are both refused with NSException.
  EXPECT_THROW((void)NSNumber{Slot{}}, NSException);
  EXPECT_THROW((void)NSNumber{Slot(CGPoint{1, 2})}, NSException);
}

// A number's text form (description, stringValue) is the platform's:
// printf's "%0.16g" for a double, "%0.7g" for a float.
TEST(FoundationNumber, TextFormIsPrintfsGeneralForm) {
  struct Case {
    Slot slot;
    const char* text;
  };
  // "%0.16g" keeps 16 significant digits: 1e16 needs 17 and so switches to exponent form, 1e15 +
  // 0.5 rounds to 1000000000000000, and 0.1 + 0.2 shows as 0.3. With "%0.7g" a float such as
  // 16777216 needs 8 digits and becomes 1.677722e+07. Integer kinds print exactly:
  // 9007199254740993 is 2^53 + 1, which a double could not hold.
  const Case cases[] = {
      {Slot(600000.0), "600000"},
      {Slot(1e6), "1000000"},
      {Slot(3e6), "3000000"},
      {Slot(0.1 + 0.2), "0.3"},
      {Slot(1e16), "1e+16"},
      {Slot(1e15 + 0.5), "1000000000000000"},
      {Slot(1.0 / 3), "0.3333333333333333"},
      {Slot(-2.5), "-2.5"},
      {Slot(1e-5), "1e-05"},
      {Slot(-0.0), "-0"},
      {Slot(0.1F), "0.1"},
      {Slot(1234567.0F), "1234567"},
      {Slot(16777216.0F), "1.677722e+07"},
      {Slot(1e8F), "1e+08"},
      {Slot(3.14159265F), "3.141593"},
      {Slot(std::numeric_limits<double>::infinity()), "inf"},
      {Slot(-std::numeric_limits<float>::infinity()), "-inf"},
      {Slot(std::numeric_limits<double>::quiet_NaN()), "nan"},
      {Slot(9007199254740993LL), "9007199254740993"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto number = std::make_shared<NSNumber>(c.slot);
    EXPECT_EQ(number->description(), c.text);
    // stringValue sent by name must give the same text as description.
    EXPECT_EQ(objc::send<std::string>(number, "stringValue"), c.text);
  }
}

// --- NSString ----------------------------------------------------------------

TEST(FoundationString, LengthsCountUtf16CodeUnits) {
  // Each pair is UTF-8 text with its UTF-16 length: a precomposed accented letter counts 1, a
  // letter with a combining accent counts 2, the U+1F600 face counts 2 as a surrogate pair, and
  // kMixed counts 1 + 2 + 2 + 1 = 6.
  const std::pair<std::string, NSUInteger> cases[] = {
      {"", 0}, {"abc", 3}, {"\u00E9", 1}, {"e\u0301", 2}, {"\U0001F600", 2}, {kMixed, 6}, {"\u65E5\u672C", 2},
  };
  for (const auto& [utf8, length] : cases) EXPECT_EQ(S(utf8)->length(), length) << utf8;

  auto s = S(kMixed);
  // kMixed as UTF-16 code units, with the face split into its two surrogates.
  const unichar units[] = {'a', 0xD83D, 0xDE00, 'e', 0x0301, 'z'};
  for (NSUInteger i = 0; i < 6; ++i) EXPECT_EQ(s->characterAtIndex(i), units[i]) << i;
  // Index 6 equals the length, one past the last unit, so it throws.
  EXPECT_THROW(s->characterAtIndex(6), NSException);
}

TEST(FoundationString, SubstringsTakeCodeUnitRanges) {
  auto s = S(kMixed);
  // Ranges are {location, length} in code units: {1, 2} covers both halves of the face, and {3, 2}
  // covers the e and its accent.
  EXPECT_EQ(text(s->substringWithRange({1, 2})), "\U0001F600");
  EXPECT_EQ(text(s->substringWithRange({3, 2})), "e\u0301");
  EXPECT_EQ(text(s->substringWithRange({2, 0})), "");
  EXPECT_EQ(text(s->substringFromIndex(3)), "e\u0301z");
  EXPECT_EQ(text(s->substringToIndex(3)), "a\U0001F600");
  // Starting at the length itself gives an empty string, while 7 throws below.
  EXPECT_EQ(text(s->substringFromIndex(6)), "");
  // A range that cuts a surrogate pair keeps its length; the lone half
  // becomes U+FFFD.
  auto lead = s->substringWithRange({0, 2});
  EXPECT_EQ(text(lead), "a\uFFFD");
  EXPECT_EQ(lead->length(), 2u);
  EXPECT_EQ(text(s->substringWithRange({2, 2})), "\uFFFDe");
  EXPECT_EQ(text(s->substringWithRange({2, 1})), "\uFFFD");
  // {4, 3} would end at unit 7, past the length of 6.
  EXPECT_THROW(s->substringWithRange({4, 3}), NSException);
  // A location of NSNotFound is refused rather than allowed to wrap around when added to the
  // length.
  EXPECT_THROW(s->substringWithRange({NSNotFound, NSNotFound}), NSException);
  EXPECT_THROW(s->substringFromIndex(7), NSException);
  EXPECT_THROW(S("abc")->substringToIndex(4), NSException);
}

TEST(FoundationString, MalformedUtf8IsRepairedOnCreation) {
  // Each byte that cannot start or finish a sequence becomes its own U+FFFD, so the overlong pair
  // gives two. The length check shows that each replacement counts as one code unit.
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},                                   // not a lead byte
      {"\xE6\x97", "\uFFFD\uFFFD"},            // cut-off sequence
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong "/"
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
  };
  for (const auto& [bytes, repaired] : cases) {
    auto s = S(bytes);
    EXPECT_EQ(text(s), repaired);
    EXPECT_EQ(s->length(), S(repaired)->length());
  }
}

TEST(FoundationString, WellFormednessHoldsAtTheEdgesOfEachSequenceLength) {
  const std::string run40(40, 'a');  // long enough for the ASCII blocks
  // length is checked only for well-formed cases. The long row counts 40 + 1 + 40 + 2 = 83 units,
  // because the accented letter takes one unit and the four-byte character takes a surrogate pair.
  const struct {
    std::string bytes;
    bool wellFormed;
    NSUInteger length;  // when well-formed
  } cases[] = {
      {"\xC2\x80", true, 1},           // U+0080, the first two-byte character
      {"\xDF\xBF", true, 1},           // U+07FF
      {"\xC1\xBF", false, 0},          // overlong two-byte form
      {"\xE0\xA0\x80", true, 1},       // U+0800
      {"\xE0\x9F\xBF", false, 0},      // overlong three-byte form
      {"\xED\x9F\xBF", true, 1},       // U+D7FF, below the surrogates
      {"\xED\xBF\xBF", false, 0},      // a trailing surrogate
      {"\xEE\x80\x80", true, 1},       // U+E000, above them
      {"\xF0\x90\x80\x80", true, 2},   // U+10000, the first pair
      {"\xF0\x8F\xBF\xBF", false, 0},  // overlong four-byte form
      {"\xF4\x8F\xBF\xBF", true, 2},   // U+10FFFF
      {"\xF4\x90\x80\x80", false, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false, 0},  // no such lead byte
      {"\xF0\x9F\x98", false, 0},      // cut off at the end
      {"\xE2\x80\x41", false, 0},      // an ASCII byte inside a sequence
      {"\x80", false, 0},              // a lone continuation byte
      {run40 + "\xC3\xA9" + run40 + "\xF0\x9F\x98\x80", true, 83},
      {run40 + "\xFF" + run40, false, 0},  // after a run of blocks
      {std::string(7, 'a') + "\xC3", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // isWellFormedUTF8 and stringIfWellFormed must agree: unlike S, stringIfWellFormed returns
    // null instead of repairing the bytes.
    EXPECT_EQ(NSString::isWellFormedUTF8(c.bytes), c.wellFormed);
    auto made = NSString::stringIfWellFormed(c.bytes);
    EXPECT_EQ(made != nullptr, c.wellFormed);
    if (made) { EXPECT_EQ(made->length(), c.length); }
  }
}

// quotedText wraps the text in double quotes and escapes only quotes, backslashes, newlines and
// tabs; accented letters and the face pass through unchanged.
TEST(FoundationString, QuotedTextEscapesQuotesBackslashesAndLineBreaks) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"caf\u00E9 \U0001F600", "\"caf\u00E9 \U0001F600\""},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir\\", R"("C:\\dir\\")"},
      {"\n\tx\t\n", R"("\n\tx\t\n")"},
      {"\"\\", R"("\"\\")"},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quotedText(text), quoted) << text;
  std::string out = "k = ";
  // appendQuoted adds the quoted form to the end of an existing string and keeps what was already
  // there.
  appendQuoted(out, "a\"b");
  EXPECT_EQ(out, R"(k = "a\"b")");
}

TEST(FoundationString, PrintableTextEscapesEveryControlCharacterAsJSONDoes) {
  using PrintableText::LineFeeds;
  const struct {
    std::string text;
    LineFeeds lineFeeds;
    std::string shown;
  } cases[] = {
      {"caf\u00E9 C:\\dir \"q\"", LineFeeds::escaped, "caf\u00E9 C:\\dir \"q\""},  // nothing to escape
      {std::string("alert\0 OK", 9), LineFeeds::escaped, R"(alert\u0000 OK)"},
      {"\x1B[31mred\x1B]0;title\x07", LineFeeds::escaped, R"(\u001B[31mred\u001B]0;title\u0007)"},
      {"\b\t\n\f\r\x1F\x7F", LineFeeds::escaped, R"(\b\t\n\f\r\u001F\u007F)"},
      {"a\nb\r\n", LineFeeds::kept, "a\nb\\r\n"},
      // C1 controls in UTF-8; U+00A0 after them is text, and so is a lone
      // byte that is no UTF-8.
      {"\u0080\u009B1m\u00A0\x9B\xC2", LineFeeds::escaped, "\\u0080\\u009B1m\u00A0\x9B\xC2"},
      // Escaping twice changes nothing.
      {R"(\u001B\n)", LineFeeds::escaped, R"(\u001B\n)"},
  };
  // Backslashes themselves are never escaped, which is why escaping text a second time leaves it
  // unchanged.
  for (const auto& c : cases) EXPECT_EQ(PrintableText::escaped(c.text, c.lineFeeds), c.shown) << c.text;
}

// One search: options are NSStringCompareOptions flags combined with |, and expected is the range
// in the haystack's code units.
struct SearchCase {
  std::string haystack, needle;
  NSStringCompareOptions options;
  NSRange expected;
};

TEST(FoundationString, RangeOfStringHonoursOptions) {
  // A failed search gives NSNotFound with length 0.
  const NSRange none{NSNotFound, 0};
  // A case-insensitive search finds the first "Hello" at 0, and adding the backwards flag takes
  // the last one at 6; an empty needle never matches. A precomposed é matches e plus a combining
  // accent, and the found range spans the haystack's own units ({0, 4} or {0, 5}), unless the
  // search is literal. Full folding lets the single ß match "ss", so "straße" spans 7 units of
  // "STRASSE", and "SS" still matches ß at {4, 1} even in a literal search.
  const SearchCase cases[] = {
      {"Hello hello", "hello", 0, {6, 5}},
      {"Hello hello", "hello", NSCaseInsensitiveSearch, {0, 5}},
      {"Hello hello", "HELLO", NSCaseInsensitiveSearch | NSBackwardsSearch, {6, 5}},
      {"abc", "", 0, none},
      {"ab", "abc", 0, none},
      {"a\U0001F600b\U0001F600", "\U0001F600", NSBackwardsSearch, {4, 2}},
      {"x\U0001F600y", "Y", NSCaseInsensitiveSearch, {3, 1}},
      // Canonically equivalent forms match unless the search is literal.
      {"caf\u00E9!", "cafe\u0301", 0, {0, 4}},
      {"cafe\u0301!", "caf\u00E9", 0, {0, 5}},
      {"caf\u00E9!", "cafe\u0301", NSLiteralSearch, none},
      // A letter does not match without the marks combined with it.
      {"cafe\u0301", "e", 0, none},
      {"cafe\u0301", "e", NSLiteralSearch, {3, 1}},
      {"cafe\u0301 e", "e", 0, {6, 1}},
      // Full case folding.
      {"\u00C9COLE", "\u00E9cole", NSCaseInsensitiveSearch, {0, 5}},
      {"GROSSE STRASSE", "stra\u00DFe", NSCaseInsensitiveSearch, {7, 7}},
      {"stra\u00DFe", "SS", NSCaseInsensitiveSearch | NSLiteralSearch, {4, 1}},
  };
  for (const auto& c : cases) {
    NSRange found = S(c.haystack)->rangeOfString(c.needle, c.options);
    EXPECT_EQ(found.location, c.expected.location) << c.haystack << " / " << c.needle << " / " << c.options;
    EXPECT_EQ(found.length, c.expected.length) << c.haystack << " / " << c.needle << " / " << c.options;
  }
}

// An empty string is never contained, nor is it a prefix or a suffix.
TEST(FoundationString, ContainsPrefixAndSuffix) {
  auto s = S(kMixed);
  EXPECT_TRUE(s->containsString("\U0001F600e\u0301"));
  EXPECT_FALSE(s->containsString(""));
  EXPECT_TRUE(s->hasPrefix("a\U0001F600"));
  // A suffix may begin with the combining accent, which splits the e from its mark.
  EXPECT_TRUE(s->hasSuffix("\u0301z"));
  EXPECT_FALSE(s->hasPrefix(""));
  EXPECT_FALSE(s->hasSuffix(""));
  EXPECT_FALSE(s->hasPrefix("A"));
  // Half of a character's bytes is not a prefix of it.
  EXPECT_FALSE(S("\u00E9")->hasPrefix("\xC3"));
}

TEST(FoundationString, ReplacingAppendingAndSplitting) {
  EXPECT_EQ(text(S("a.b.c")->stringByReplacingOccurrencesOfString(".", "--")), "a--b--c");
  // Matches are taken left to right without overlap: "aa" is replaced once and the last "a" stays,
  // giving "ba".
  EXPECT_EQ(text(S("aaa")->stringByReplacingOccurrencesOfString("aa", "b")), "ba");
  // An empty target leaves the string unchanged.
  EXPECT_EQ(text(S("abc")->stringByReplacingOccurrencesOfString("", "x")), "abc");
  // The precomposed é and e with an accent are both replaced. The result has 1 + 2 + 3 + 1 + 2 = 9
  // units, since each face takes two.
  auto replaced = S("n\u00E9 | ne\u0301")->stringByReplacingOccurrencesOfString("\u00E9", "\U0001F600");
  EXPECT_EQ(text(replaced), "n\U0001F600 | n\U0001F600");
  EXPECT_EQ(replaced->length(), 9u);

  auto appended = S("a\U0001F600")->stringByAppendingString("\u00E9");
  EXPECT_EQ(text(appended), "a\U0001F600\u00E9");
  // 1 for "a", 2 for the face and 1 for the precomposed é.
  EXPECT_EQ(appended->length(), 4u);

  struct Split {
    std::string whole, separator;
    std::vector<std::string> pieces;
  };
  const Split cases[] = {
      {",a,b,,c,", ",", {"", "a", "b", "", "c", ""}},
      {"abc", "", {"abc"}},
      {"abc", "x", {"abc"}},
      {"\U0001F600, \U0001F600", ", ", {"\U0001F600", "\U0001F600"}},
      {"cafe\u0301|e|x", "e", {"cafe\u0301|", "|x"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> texts;
    for (const auto& part : S(c.whole)->componentsSeparatedByString(c.separator)) texts.push_back(text(part));
    EXPECT_EQ(texts, c.pieces) << c.whole;
  }
  // Each piece is the face alone, two code units.
  EXPECT_EQ(S("\U0001F600, \U0001F600")->componentsSeparatedByString(", ")[1]->length(), 2u);
}

TEST(FoundationString, TrimmingAndCharacterSets) {
  auto spaceAndLines = NSCharacterSet::whitespaceAndNewlineCharacterSet();
  auto spaces = NSCharacterSet::whitespaceCharacterSet();
  // The whitespace-and-newline set trims both kinds from both ends, while the whitespace set alone
  // keeps the leading \n. Non-ASCII spaces and the line separator U+2028 are trimmed too, and text
  // made only of such characters trims to empty.
  EXPECT_EQ(text(S(" \t\n hi there \r\n")->stringByTrimmingCharactersInSet(spaceAndLines)), "hi there");
  EXPECT_EQ(text(S("\n hi \t")->stringByTrimmingCharactersInSet(spaces)), "\n hi");
  EXPECT_EQ(text(S("\u00A0\u2003x\u3000\u2028")->stringByTrimmingCharactersInSet(spaceAndLines)), "x");
  EXPECT_EQ(text(S(" \n ")->stringByTrimmingCharactersInSet(spaceAndLines)), "");
  EXPECT_EQ(text(S("\U0001F600 ")->stringByTrimmingCharactersInSet(spaces)), "\U0001F600");
  // A null character set raises NSException rather than trimming nothing.
  EXPECT_THROW(S("x")->stringByTrimmingCharactersInSet(nullptr), NSException);

  auto digits = NSCharacterSet::decimalDigitCharacterSet();
  EXPECT_TRUE(digits->characterIsMember('7'));
  EXPECT_TRUE(digits->characterIsMember(0x0663));  // Arabic-Indic three
  EXPECT_FALSE(digits->characterIsMember('x'));
  auto alphanumerics = NSCharacterSet::alphanumericCharacterSet();
  EXPECT_TRUE(alphanumerics->characterIsMember(0x00E9));
  // A combining mark counts as alphanumeric.
  EXPECT_TRUE(alphanumerics->characterIsMember(0x0301));
  EXPECT_FALSE(alphanumerics->characterIsMember('-'));
  // longCharacterIsMember takes full code points beyond the BMP, which characterIsMember's 16-bit
  // unichar cannot reach.
  EXPECT_TRUE(alphanumerics->longCharacterIsMember(0x1D400));  // mathematical bold A
  EXPECT_FALSE(spaces->characterIsMember('\n'));
}

TEST(FoundationString, CaseMapping) {
  struct Case {
    std::string input, lower, upper, capitalized;
  };
  // Capitalizing starts a new word after spaces, hyphens and digits ("1St") but not after an
  // apostrophe. It changes only each word's first letter, so ß stays ß while upper-casing turns it
  // into SS. Lower-casing the Greek rows gives sigma its word-final form. The last row shows that
  // a digraph has a separate title-case form.
  const Case cases[] = {
      {"hello wORLD", "hello world", "HELLO WORLD", "Hello World"},
      {"don't stop-me now", "don't stop-me now", "DON'T STOP-ME NOW", "Don't Stop-Me Now"},
      {"1st place", "1st place", "1ST PLACE", "1St Place"},
      {"\u00C9LAN stra\u00DFe", "\u00E9lan stra\u00DFe", "\u00C9LAN STRASSE", "\u00C9lan Stra\u00DFe"},
      {"\u039F\u0394\u039F\u03A3 \u03BF\u03B4\u03BF\u03C2", "\u03BF\u03B4\u03BF\u03C2 \u03BF\u03B4\u03BF\u03C2",
       "\u039F\u0394\u039F\u03A3 \u039F\u0394\u039F\u03A3", "\u039F\u03B4\u03BF\u03C2 \u039F\u03B4\u03BF\u03C2"},
      {"\u01C6emal", "\u01C6emal", "\u01C4EMAL", "\u01C5emal"},
  };
  for (const auto& c : cases) {
    auto s = S(c.input);
    EXPECT_EQ(text(s->lowercaseString()), c.lower) << c.input;
    EXPECT_EQ(text(s->uppercaseString()), c.upper) << c.input;
    EXPECT_EQ(text(s->capitalizedString()), c.capitalized) << c.input;
  }
  // "ß" upper-cases to two letters: the length follows the new text.
  EXPECT_EQ(S("stra\u00DFe")->uppercaseString()->length(), 7u);
}

TEST(FoundationString, CompareOrdersByCodeUnits) {
  struct Case {
    std::string a, b;
    NSStringCompareOptions options;
    NSComparisonResult expected;
  };
  // Without options the order follows UTF-16 code units, so "a" (0x61) sorts after "B" (0x42)
  // unless the compare is case-insensitive. Canonically equivalent forms are equal unless the
  // compare is literal, when the precomposed letter 0xE9 is greater than "e".
  const Case cases[] = {
      {"a", "b", 0, NSOrderedAscending},
      {"abc", "abc", 0, NSOrderedSame},
      {"abc", "ab", 0, NSOrderedDescending},
      {"a", "B", 0, NSOrderedDescending},
      {"a", "B", NSCaseInsensitiveSearch, NSOrderedAscending},
      {"HeLLo", "hello", NSCaseInsensitiveSearch, NSOrderedSame},
      {"\u00E9", "e\u0301", 0, NSOrderedSame},
      {"\u00E9", "e\u0301", NSLiteralSearch, NSOrderedDescending},
      {"\u00C9COLE", "\u00E9cole", NSCaseInsensitiveSearch, NSOrderedSame},
      // UTF-16 order puts U+FFFF after the surrogates of U+1F600.
      {"\uFFFF", "\U0001F600", 0, NSOrderedDescending},
  };
  for (const auto& c : cases) EXPECT_EQ(S(c.a)->compare(c.b, c.options), c.expected) << c.a << " vs " << c.b;
  EXPECT_EQ(S("apple")->caseInsensitiveCompare("BANANA"), NSOrderedAscending);
}

TEST(FoundationString, NumericValuesParseLikeThePlatform) {
  struct Case {
    std::string text;
    int intValue;
    NSInteger integerValue;
    double doubleValue;
    bool boolValue;
  };
  // Leading whitespace, including Unicode spaces, is skipped, and then digits are read up to the
  // first character that does not belong. intValue saturates at INT_MAX or INT_MIN, integerValue
  // at the long long limits, and doubleValue gives ±HUGE_VAL on overflow and 0 on underflow. Hex
  // and "inf" are not read. boolValue is true when, after an optional sign and any leading zeros,
  // the next character is 1 to 9 or a Y or T of either case. "0.5", ".5" and "-0" therefore count
  // as false.
  const Case cases[] = {
      {"42", 42, 42, 42, true},
      {"  -17abc", -17, -17, -17, true},
      {"+3.9e2x", 3, 3, 390, true},
      {"\n\t 0012", 12, 12, 12, true},
      {"\u00A0\u2003"
       "7",
       7, 7, 7, true},
      {"abc", 0, 0, 0, false},
      {"", 0, 0, 0, false},
      {"- 5", 0, 0, 0, false},
      {"-0", 0, 0, -0.0, false},
      {"0.5", 0, 0, 0.5, false},
      {".5", 0, 0, 0.5, false},
      {"1e", 1, 1, 1, true},
      {"2.5E-1", 2, 2, 0.25, true},
      {"0x1A", 0, 0, 0, false},
      {"inf", 0, 0, 0, false},
      {"YES", 0, 0, 0, true},
      {" true", 0, 0, 0, true},
      {"no", 0, 0, 0, false},
      {"99999999999", INT_MAX, 99999999999LL, 99999999999.0, true},
      {"-99999999999999999999", INT_MIN, LLONG_MIN, -1e20, true},
      {"1e400", 1, 1, HUGE_VAL, true},
      {"-1e400", -1, -1, -HUGE_VAL, true},
      {"1e-400", 1, 1, 0, true},
  };
  for (const auto& c : cases) {
    auto s = S(c.text);
    EXPECT_EQ(s->intValue(), c.intValue) << c.text;
    EXPECT_EQ(s->integerValue(), c.integerValue) << c.text;
    EXPECT_EQ(s->doubleValue(), c.doubleValue) << c.text;
    EXPECT_EQ(s->boolValue(), c.boolValue) << c.text;
  }
}

// --- NSURL -------------------------------------------------------------------

TEST(FoundationURL, ParsesComponents) {
  struct Case {
    std::string text, scheme, host;
    int port;  // -1: none
    std::string path, query, fragment, last, extension;
  };
  const std::string none = "<none>";
  // The host keeps its case and IPv6 brackets are dropped. The path is percent-decoded while the
  // query stays encoded. A trailing slash is left off the path ("/dir"), and the root's last
  // component is "/". mailto has no host, and ".profile" has no extension because its only dot
  // leads the name.
  const Case cases[] = {
      {"https://user:pw@Example.com:8443/a/b%20c.txt?x=1&y=%20#top", "https", "Example.com", 8443, "/a/b c.txt",
       "x=1&y=%20", "top", "b c.txt", "txt"},
      {"http://example.com", "http", "example.com", -1, "", none, none, "", ""},
      {"http://[::1]:80/", "http", "::1", 80, "/", none, none, "/", ""},
      {"http://h/dir/?#", "http", "h", -1, "/dir", "", "", "dir", ""},
      {"mailto:someone@example.com", "mailto", none, -1, "someone@example.com", none, none, "someone@example.com",
       "com"},
      {"file:///tmp/archive.tar.gz", "file", none, -1, "/tmp/archive.tar.gz", none, none, "archive.tar.gz", "gz"},
      {"relative/path/.profile?q", none, none, -1, "relative/path/.profile", "q", none, ".profile", ""},
  };
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.text);
    ASSERT_TRUE(url) << c.text;
    // absoluteString must give back exactly the text the URL was made from.
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(text(url->scheme()), c.scheme) << c.text;
    EXPECT_EQ(text(url->host()), c.host) << c.text;
    EXPECT_EQ(url->port() ? url->port()->intValue() : -1, c.port) << c.text;
    EXPECT_EQ(text(url->path()), c.path) << c.text;
    EXPECT_EQ(text(url->query()), c.query) << c.text;
    EXPECT_EQ(text(url->fragment()), c.fragment) << c.text;
    EXPECT_EQ(url->lastPathComponent(), c.last) << c.text;
    EXPECT_EQ(url->pathExtension(), c.extension) << c.text;
  }
}

TEST(FoundationURL, RefusesInvalidText) {
  // Each text is refused as a whole. The cases include spaces anywhere, broken or short percent
  // escapes, a scheme starting with a digit or holding a space, angle brackets, and a port out of
  // range or not numeric. They also include an unclosed or non-hex IPv6 literal, a second '#', a
  // non-ASCII host, quotes, backslashes, square brackets in the path and an embedded NUL.
  const std::string cases[] = {
      "",
      "http://exa mple.com",
      "http://example.com/a b",
      " http://example.com",
      "http://example.com/%zz",
      "http://example.com/%4",
      "1http://x",
      "ht tp://x",
      "http://ex<am>ple.com",
      "http://h:99999/",
      "http://h:8a/",
      "http://[::1/",
      "http://[zz]/",
      "http://h/a#b#c",
      "http://ex\u00E4mple.com",
      "http://h/\"q\"",
      "http://h/a\\b",
      "http://h/a[1]",
      std::string("http://h/\0x", 10),
  };
  for (const auto& c : cases) EXPECT_FALSE(NSURL::URLWithString(c)) << c;
}

TEST(FoundationURL, FileURLsAndAppending) {
  // The space and '#' are percent-encoded in the URL text, and path() decodes them back.
  auto file = NSURL::fileURLWithPath("/tmp/My File#1.txt");
  EXPECT_EQ(file->absoluteString(), "file:///tmp/My%20File%231.txt");
  EXPECT_TRUE(file->isFileURL());
  EXPECT_EQ(text(file->path()), "/tmp/My File#1.txt");
  EXPECT_EQ(file->lastPathComponent(), "My File#1.txt");
  EXPECT_EQ(file->pathExtension(), "txt");
  // A relative path is resolved against the process's current directory.
  auto relative = NSURL::fileURLWithPath("notes \u00E9.md");
  EXPECT_EQ(text(relative->path()), (std::filesystem::current_path() / "notes \u00E9.md").string());

  // The new component goes into the path before any query and fragment. A slash is added only
  // where none ends the path, and the component's space is percent-encoded.
  const std::pair<std::string, std::string> appended[] = {
      {"https://h/api?x=1#f", "https://h/api/items%202?x=1#f"},
      {"https://h", "https://h/items%202"},
      {"https://h/dir/", "https://h/dir/items%202"},
  };
  for (const auto& [base, expected] : appended)
    EXPECT_EQ(NSURL::URLWithString(base)->URLByAppendingPathComponent("items 2")->absoluteString(), expected);

  // isFileURL ignores the scheme's case, while isEqual compares the whole text, so "HTTP" below is
  // not equal to "http".
  EXPECT_TRUE(NSURL::URLWithString("FILE:///x")->isFileURL());
  EXPECT_FALSE(NSURL::URLWithString("http://x")->isFileURL());
  EXPECT_FALSE(NSURL::URLWithString("x")->isFileURL());
  // A path whose escapes do not spell UTF-8 has no path text.
  EXPECT_FALSE(NSURL::URLWithString("http://h/%FF")->path());

  auto a = NSURL::URLWithString("http://h/p?q");
  EXPECT_TRUE(a->isEqual(NSURL::URLWithString("http://h/p?q")));
  EXPECT_EQ(a->hash(), NSURL::URLWithString("http://h/p?q")->hash());
  EXPECT_FALSE(a->isEqual(NSURL::URLWithString("HTTP://h/p?q")));
}

// --- NSUUID ------------------------------------------------------------------

TEST(FoundationUUID, RandomVersion4AndText) {
  // Upper-case hex in groups of 8-4-4-4-12, version 4, variant 10xx.
  const std::string pattern = "XXXXXXXX-XXXX-4XXX-VXXX-XXXXXXXXXXXX";
  // Checks character by character: X needs an upper-case hex digit, V one of 8, 9, A or B, and any
  // other pattern character must appear as written.
  auto matches = [&](const std::string& text) {
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i], p = pattern[i];
      bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
      if (p == 'X' ? !hex : p == 'V' ? std::string_view("89AB").find(c) == std::string_view::npos : c != p)
        return false;
    }
    return true;
  };
  std::vector<std::string> seen;
  // Eight fresh UUIDs must each match the pattern and differ from every one generated before them.
  for (int i = 0; i < 8; ++i) {
    std::string text = NSUUID::UUID()->UUIDString();
    EXPECT_TRUE(matches(text)) << text;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0);
    seen.push_back(text);
  }

  auto parsed = NSUUID::UUIDWithUUIDString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  ASSERT_TRUE(parsed);
  // Lower-case hex is accepted on parsing, but UUIDString always prints upper case.
  EXPECT_EQ(parsed->UUIDString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  auto same = NSUUID::UUIDWithUUIDString(parsed->UUIDString());
  EXPECT_TRUE(parsed->isEqual(same));
  EXPECT_EQ(parsed->hash(), same->hash());
  EXPECT_FALSE(parsed->isEqual(NSUUID::UUID()));

  // Refused: a digit too few or too many, a dash moved, a non-hex digit, braces, and spaces in
  // place of dashes.
  const std::string invalid[] = {
      "",
      "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
      "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF",
      "E621E1F8C36C-495A-93FC-0C247A3E6E5F0",
      "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
      "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
      "{621E1F8-C36C-495A-93FC-0C247A3E6E5}",
      "E621E1F8 C36C 495A 93FC 0C247A3E6E5F",
  };
  for (const auto& text : invalid) EXPECT_FALSE(NSUUID::UUIDWithUUIDString(text)) << text;
}

// --- NSDate ------------------------------------------------------------------

class FoundationDate : public ::testing::Test {
 protected:
  // Seconds since the reference date that the installed provider returns; a test moves the clock
  // by changing this field.
  double now = 1000;
  void SetUp() override {
    NSDate::setNowProvider([this] { return now; });
  }
  // Clearing the provider restores the system clock, so later tests never see the fake time.
  void TearDown() override { NSDate::setNowProvider(nullptr); }
};

TEST_F(FoundationDate, NowComesFromTheClock) {
  auto first = NSDate::date();
  EXPECT_EQ(first->timeIntervalSinceReferenceDate(), 1000);
  now += 2.5;
  auto second = NSDate::date();
  // timeIntervalSinceDate is the receiver's time minus the argument's, so swapping the dates flips
  // the sign.
  EXPECT_EQ(second->timeIntervalSinceDate(first), 2.5);
  EXPECT_EQ(first->timeIntervalSinceDate(second), -2.5);
  EXPECT_EQ(first->compare(second), NSOrderedAscending);
  EXPECT_EQ(second->compare(first), NSOrderedDescending);
  EXPECT_TRUE(first->dateByAddingTimeInterval(2.5)->isEqual(second));
  EXPECT_EQ(first->dateByAddingTimeInterval(2.5)->hash(), second->hash());
  EXPECT_EQ(first->compare(first->dateByAddingTimeInterval(0)), NSOrderedSame);
  // A null date is refused with NSException by both compare and timeIntervalSinceDate.
  EXPECT_THROW(first->compare(nullptr), NSException);
  EXPECT_THROW(first->timeIntervalSinceDate(nullptr), NSException);
}

TEST_F(FoundationDate, SystemClockIsBackWhenTheProviderIsCleared) {
  NSDate::setNowProvider(nullptr);
  // Any real clock of this decade is past 2020-01-01 (599,616,000 s).
  EXPECT_GT(NSDate::date()->timeIntervalSinceReferenceDate(), 599616000.0);
}

TEST_F(FoundationDate, EpochsAndDescription) {
  auto unixEpoch = NSDate::dateWithTimeIntervalSince1970(0);
  // 978307200 seconds separate the 1970 epoch from the reference date.
  EXPECT_EQ(unixEpoch->timeIntervalSinceReferenceDate(), -978307200.0);
  EXPECT_EQ(NSDate::dateWithTimeIntervalSinceReferenceDate(5)->timeIntervalSince1970(), 978307205.0);

  // Descriptions are in UTC and round down to the whole second: 86399.9 stays on the first day at
  // 23:59:59, and -0.5 falls back to the previous day rather than rounding toward zero.
  const std::pair<double, std::string> cases[] = {
      {0, "2001-01-01 00:00:00 +0000"},
      {86399.9, "2001-01-01 23:59:59 +0000"},
      {-0.5, "2000-12-31 23:59:59 +0000"},
      {-978307200.0, "1970-01-01 00:00:00 +0000"},
      {951782400.0 - 978307200.0, "2000-02-29 00:00:00 +0000"},
      {1e9, "2032-09-09 01:46:40 +0000"},
  };
  for (const auto& [interval, description] : cases)
    EXPECT_EQ(NSDate::dateWithTimeIntervalSinceReferenceDate(interval)->description(), description) << interval;
  // Dates far outside the calendar, or not a number, still describe themselves.
  for (double extreme : {1e300, -1e300, double(NAN), double(INFINITY)})
    EXPECT_TRUE(NSDate::dateWithTimeIntervalSinceReferenceDate(extreme)->description().ends_with(":00 +0000"));
}

// ICU's date formatting is loaded on the first date formatted or read. A
// library that cannot be loaded formats and reads no date, as for a pattern
// ICU refuses, and says why once: checked in a child process that finds a
// broken library of that name first.
TEST(FoundationDateFormatting, NoDatesWhenTheLibraryCannotBeLoaded) {
  // The child run is marked by this variable and sees the broken library. Each check runs twice,
  // so a second attempt must fail the same way, and the load failure must be reported only once
  // across both attempts.
  if (std::getenv("VX_TEST_BROKEN_DATE_LIBRARY")) {
    const Ref<NSDate> date = NSDate::dateWithTimeIntervalSinceReferenceDate(0);
    for (int attempt = 0; attempt < 2; ++attempt) {
      NSDateFormatter formatter;
      EXPECT_EQ(formatter.timeZoneName(), "");
      formatter.setDateFormat("yyyy-MM-dd");
      EXPECT_EQ(formatter.stringFromDate(date), "");
      EXPECT_FALSE(formatter.dateFromString("2001-01-01"));
      EXPECT_EQ(NSDateFormatter::localizedStringFromDate(date, NSDateFormatterShortStyle, NSDateFormatterShortStyle),
                "");
      // Without the library, ISO 8601 formatting falls back to the date's own description.
      EXPECT_EQ(ISO8601DateText::format(*date), date->description());
      EXPECT_FALSE(ISO8601DateText::parse("2001-01-01"));
    }
    return;
  }
  // The parent reruns this same test in a child process whose library search finds the broken file
  // first, then inspects the child's output.
  const ChildTestRun child =
      runCurrentTestWithBrokenLibrary(ICUDateFormat::kLibraryFile, "VX_TEST_BROKEN_DATE_LIBRARY");
  EXPECT_TRUE(child.passed()) << child.output;
  const std::string reason = std::string("ICUDateFormat: the date formatting library ") + ICUDateFormat::kLibraryFile +
                             " could not be loaded: ";
  const size_t said = child.output.find(reason);
  EXPECT_NE(said, std::string::npos) << child.output;
  // Searching again from just past the first match must find nothing, so the reason was printed
  // exactly once.
  EXPECT_EQ(child.output.find(reason, said + 1), std::string::npos) << child.output;
}

// --- NSIndexPath -------------------------------------------------------------

TEST(FoundationIndexPath, OrderEqualityAndDescription) {
  // compare goes index by index, with the section first, and a path that is a prefix of another
  // sorts first, so {0} comes before {0, 1}. Indexes compare as numbers, so 0 - 2 comes before 0 -
  // 10.
  std::vector<Ref<NSIndexPath>> paths = {
      NSIndexPath::indexPathForRowInSection(0, 1),   NSIndexPath::indexPathForRowInSection(2, 0),
      NSIndexPath::indexPathForItemInSection(10, 0), NSIndexPath::indexPathForRowInSection(1, 0),
      NSIndexPath::indexPathWithIndexes({0}),
  };
  std::sort(paths.begin(), paths.end(),
            [](const auto& a, const auto& b) { return a->compare(b) == NSOrderedAscending; });
  std::vector<std::string> order;
  for (const auto& path : paths) order.push_back(path->description());
  EXPECT_EQ(order, (std::vector<std::string>{"{length = 1, path = 0}", "{length = 2, path = 0 - 1}",
                                             "{length = 2, path = 0 - 2}", "{length = 2, path = 0 - 10}",
                                             "{length = 2, path = 1 - 0}"}));

  auto path = NSIndexPath::indexPathForItemInSection(3, 2);
  EXPECT_EQ(path->section(), 2);
  EXPECT_EQ(path->item(), 3);
  EXPECT_EQ(path->row(), 3);
  EXPECT_EQ(path->length(), 2u);
  EXPECT_EQ(path->indexAtPosition(0), 2u);
  // A position past the last index gives NSNotFound instead of throwing.
  EXPECT_EQ(path->indexAtPosition(2), NSNotFound);
  auto same = NSIndexPath::indexPathForRowInSection(3, 2);
  EXPECT_TRUE(path->isEqual(same));
  EXPECT_EQ(path->hash(), same->hash());
  EXPECT_EQ(path->compare(same), NSOrderedSame);
  // Swapping row and section gives a different path.
  EXPECT_FALSE(path->isEqual(NSIndexPath::indexPathForRowInSection(2, 3)));
  // A path of three indexes has no row, so row() throws.
  EXPECT_THROW(NSIndexPath::indexPathWithIndexes({1, 2, 3})->row(), NSException);
  EXPECT_THROW(path->compare(nullptr), NSException);
}

// --- NSError -----------------------------------------------------------------

TEST(FoundationError, LocalizedDescription) {
  auto plain = NSError::errorWithDomain("VXTestDomain", 42);
  // Without user info, the localized description is built from the domain and code.
  EXPECT_EQ(plain->localizedDescription(), "The operation couldn\u2019t be completed. (VXTestDomain error 42.)");
  EXPECT_EQ(plain->description(),
            "Error Domain=VXTestDomain Code=42 \"The operation couldn\u2019t be completed. (VXTestDomain error 42.)\"");

  auto info = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{S(NSError::LocalizedDescriptionKey), S("The file is missing.")}});
  auto described = NSError::errorWithDomain("VXTestDomain", -1, info);
  EXPECT_EQ(described->localizedDescription(), "The file is missing.");
  EXPECT_EQ(described->code(), -1);
  EXPECT_EQ(described->domain(), "VXTestDomain");
  // userInfo gives back the same dictionary object that was passed in.
  EXPECT_EQ(described->userInfo(), info);
}

}  // namespace

TEST(FoundationAttributedString, PlainTextComparedByText) {
  // An attributed string made by withString must equal and hash like one built by name through
  // createInstance and initWithString:. Equality depends on the exact text, case included, and an
  // NSString with the same text is not equal.
  auto text = NSAttributedString::withString("List of Texts");
  id made = objc::send(objc::classNamed("NSAttributedString")->createInstance(),
                       "initWithString:", std::string("List of Texts"));
  EXPECT_EQ(objc::send<std::string>(made, "string"), "List of Texts");
  EXPECT_TRUE(text->isEqual(made));
  EXPECT_EQ(text->hash(), made->hash());
  EXPECT_FALSE(text->isEqual(NSAttributedString::withString("List of texts")));
  EXPECT_FALSE(text->isEqual(NSString::stringWithUTF8String("List of Texts")));
}

}  // namespace FoundationValuesTests
