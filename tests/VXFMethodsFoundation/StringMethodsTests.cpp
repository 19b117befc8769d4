// The text methods of user functions: the catalogue, then each method as
// the interpreter sends it to a text, with tables of cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"
#include "tests/VXFMethodsFoundation/CatalogueRows.h"

namespace StringMethodsTests {

namespace {

using Rows = std::vector<std::string>;

Ref<NSString> text(const std::string& utf8) { return NSString::stringWithUTF8String(utf8); }
Ref<NSNumber> number(NSInteger value) { return NSNumber::numberWithInteger(value); }
id stringClass() { return NSString::staticClass()->self(); }

/// The text a method answers, "(none)" for none.
template <class... A> std::string sendText(const std::string& receiver, const char* selector, A... arguments) {
  auto result = objc::send<Ref<NSString>>(text(receiver), selector, arguments...);
  return result ? result->UTF8String() : "(none)";
}

// Rows for methods that later tests send to the class object, such as getNewLine and the join
// methods, begin with "+". The rest, sent to a text, begin with "-". A trailing "?" on a type
// marks an answer that may be nil, and quoted text is the display name.
TEST(StringMethods, TheCatalogueListsItsTwentySevenEntriesInOrder) {
  EXPECT_EQ(
      catalogue_rows::rowsOf("NSString"),
      (Rows{
          // A row too long for one line, split in two (not a missing comma):
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
          "+appendWithFirstString:secondString:(NSString First Text, NSString Second Text) -> NSString 'Get Text "
          "From Appending First Text'",
          "-getComponentsSeparatedBy:(NSString) -> [NSString]? 'Get Sub-Texts Separated By'",
          "+stringJoinedWith:([NSString]) -> NSString 'Get Text By Joining Array Of Texts'",
          "-indexOfText:end:(NSString, NSString) -> int",
          "-getCharacterAt:fromWhere:(NSNumber, NSString) -> NSString",
          "-substringWithStart:end:startDescription:endDescription:(NSNumber?, NSNumber?, NSString, NSString) -> "
          "NSString 'Get Sub-Text'",
          "-changeCaseTo:(NSString) -> NSString",
          "-getDecodedHTMLString() -> NSString 'Decoded HTML Text'",
          "-trimSpacesWithSides:(NSString) -> NSString",
          "+stringJoinedWithStringsArray:separator:([NSString] textsArray, NSString with Separator) -> NSString "
          "'Get Text By Joining Array of Texts'",
          "-toInt() -> int",
          "-isEmpty() -> bool",
          "-length() -> int",
          "-toFloatNumber() -> NSNumber",
          "-stringByRemovingPercentEncoding() -> NSString? 'Get Text By Removing Percent Encoding'",
          "-getAddingPercentEncodingWithURLFragmentAllowed() -> NSString?",
          "-getAddingPercentEncodingWithURLHostAllowed() -> NSString?",
          "-getAddingPercentEncodingWithURLPasswordAllowed() -> NSString?",
          "-getAddingPercentEncodingWithURLPathAllowed() -> NSString?",
          "-getAddingPercentEncodingWithURLQueryAllowed() -> NSString?",
          "-getAddingPercentEncodingWithURLUserAllowed() -> NSString?",
          "-hasSuffix:(NSString) -> bool 'Has Suffix'",
          "-hasPrefix:(NSString) -> bool 'Has Prefix'",
          "-stringByReplacingOccurrencesOfString:withString:(NSString, NSString With Text) -> NSString 'Get Text By "
          "Replacing Occurrences Of Text'",
          "-containsString:(NSString) -> bool 'Contains'",
          "+getNewLine() -> NSString 'Get New Line'",
          "+convertCustomFontToBase64String:(NSString) -> NSString? 'Get Base 64 of Installed Font With Name'",
      }));
}

TEST(StringMethods, IndexOfTheFirstOrLastOccurrence) {
  struct Case {
    std::string receiver, find, end;
    NSInteger index;
  };
  // Only FIRST and LAST are understood; any other keyword, or an empty search text, gives -1.
  // Positions count UTF-16 units, so the emoji in "😀banana" takes two and the first "an" is found
  // at 3.
  for (const auto& c :
       {Case{"banana", "an", "FIRST", 1}, Case{"banana", "an", "LAST", 3}, Case{"banana", "x", "FIRST", -1},
        Case{"banana", "x", "LAST", -1}, Case{"😀banana", "an", "FIRST", 3},  // UTF-16 positions
        Case{"banana", "an", "MIDDLE", -1}, Case{"banana", "", "FIRST", -1}}) {
    SCOPED_TRACE(c.receiver + " " + c.find + " " + c.end);
    EXPECT_EQ(objc::send<NSInteger>(text(c.receiver), "indexOfText:end:", text(c.find), text(c.end)), c.index);
  }
}

TEST(StringMethods, OneCodeUnitFromTheStartOrTheEnd) {
  struct Case {
    std::string receiver;
    NSInteger position;
    std::string side, unit;
  };
  // FROM_END counts back from the last unit, so "abc" at 2 FROM_END is "a". A position out of
  // range, a negative position, an unknown side or an empty receiver all give "". The answer is
  // always one UTF-16 unit, so half of a surrogate pair comes back as U+FFFD.
  for (const auto& c :
       {Case{"abc", 0, "FROM_START", "a"}, Case{"abc", 0, "FROM_END", "c"}, Case{"abc", 2, "FROM_END", "a"},
        Case{"abc", 3, "FROM_START", ""}, Case{"abc", 3, "FROM_END", ""}, Case{"abc", -1, "FROM_START", ""},
        Case{"abc", -1, "FROM_END", ""}, Case{"abc", 1, "SIDEWAYS", ""}, Case{"", 0, "FROM_START", ""},
        Case{"aé", 1, "FROM_START", "é"},       // the whole unit, not a truncated byte
        Case{"a€", 0, "FROM_END", "€"},         // three UTF-8 bytes, one unit
        Case{"😀", 0, "FROM_START", "\uFFFD"},  // half of a surrogate pair
        Case{"x😀", 0, "FROM_END", "\uFFFD"}}) {
    SCOPED_TRACE(c.receiver + " " + std::to_string(c.position) + " " + c.side);
    EXPECT_EQ(sendText(c.receiver, "getCharacterAt:fromWhere:", number(c.position), text(c.side)), c.unit);
  }
}

TEST(StringMethods, PartsOfATextBetweenDescribedPositions) {
  const char* selector = "substringWithStart:end:startDescription:endDescription:";
  struct Case {
    std::string receiver;
    std::optional<NSInteger> start, end;
    std::string startKeyword, endKeyword, part;
  };
  // Both ends are inclusive, so 1 to 3 in "abcdef" is "bcd". FIRST and LAST ignore their numbers,
  // and an end past the text is clamped, so 99 gives "bcdef". A nil start reads as 0, and a nil
  // end reads as the start. FROM_END 2 and 1 map to indexes 3 and 4, giving "de". A start after
  // the end, a negative start or an unknown keyword gives "". The INT64 extremes show that
  // converting positions does not wrap around.
  for (const auto& c : {
           Case{"abcdef", 1, 3, "FROM_START", "FROM_START", "bcd"},
           Case{"abcdef", 7, 7, "FIRST", "LAST", "abcdef"},
           Case{"abcdef", 1, 99, "FROM_START", "FROM_START", "bcdef"},
           Case{"abcdef", 9, 0, "FROM_START", "LAST", ""},
           Case{"abcdef", 0, 0, "FROM_END", "FROM_END", "f"},
           Case{"abcdef", 4, 2, "FROM_START", "FROM_START", ""},
           Case{"abcdef", std::nullopt, 1, "FROM_START", "FROM_START", "ab"},
           Case{"abcdef", 0, std::nullopt, "FROM_START", "FROM_START", "a"},
           Case{"abcdef", 0, 0, "FROM_START", "FROM_START", "a"},
           Case{"abcdef", 2, 1, "FROM_END", "FROM_END", "de"},
           Case{"abcdef", 0, 6, "FROM_START", "FROM_END", ""},         // an end before the text
           Case{"abcdef", 0, -3, "FROM_START", "FROM_END", "abcdef"},  // cut back to the last unit
           Case{"abcdef", -1, 2, "FROM_START", "FROM_START", ""},
           Case{"abcdef", 0, INT64_MAX, "FROM_END", "FROM_START", "f"},
           Case{"abcdef", INT64_MIN, INT64_MIN, "FROM_END", "FROM_END", ""},
           Case{"abcdef", 0, 2, "SOMEWHERE", "FROM_START", ""},
           Case{"abcdef", 0, 2, "FROM_START", "SOMEWHERE", ""},
           Case{"", 0, 0, "FIRST", "LAST", ""},
           Case{"a😀b", 1, 2, "FROM_START", "FROM_START", "😀"},
           Case{"a😀b", 0, 1, "FROM_START", "FROM_START", "a\uFFFD"},
       }) {
    SCOPED_TRACE(c.receiver + " " + c.startKeyword + " " + c.endKeyword);
    // An absent position is sent as a nil number, not as zero.
    auto start = c.start ? number(*c.start) : nullptr;
    auto end = c.end ? number(*c.end) : nullptr;
    EXPECT_EQ(sendText(c.receiver, selector, start, end, text(c.startKeyword), text(c.endKeyword)), c.part);
  }
}

TEST(StringMethods, CaseAndTrimming) {
  struct Case {
    std::string receiver, selector, keyword, result;
  };
  for (const auto& c : {
           // Uppercasing uses full case mapping, so ß becomes SS. Keywords are matched exactly, so
           // "upper" leaves the text unchanged. TITLECASE starts a capital only after a space,
           // which is why the t after the apostrophe in "don't" stays small.
           Case{"straße Ǆ", "changeCaseTo:", "UPPERCASE", "STRASSE Ǆ"},  // one character may become several
           Case{"ÀÉÎ İ", "changeCaseTo:", "LOWERCASE", "àéî i̇"},
           Case{"hello wORLD, don't", "changeCaseTo:", "TITLECASE", "Hello World, Don't"},
           Case{"Mixed", "changeCaseTo:", "upper", "Mixed"},
           Case{"  a b  ", "trimSpacesWithSides:", "LEFT", "a b  "},
           Case{"  a b  ", "trimSpacesWithSides:", "RIGHT", "  a b"},
           Case{"  a b  ", "trimSpacesWithSides:", "BOTH", "a b"},
           Case{"\ta ", "trimSpacesWithSides:", "LEFT", "\ta "},
           Case{"\ta\u00A0", "trimSpacesWithSides:", "BOTH", "a"},
           Case{"a\n", "trimSpacesWithSides:", "BOTH", "a\n"},  // line ends are not spaces
           Case{"   ", "trimSpacesWithSides:", "LEFT", ""},
           Case{"   ", "trimSpacesWithSides:", "RIGHT", ""},
           Case{"   ", "trimSpacesWithSides:", "BOTH", ""},
           Case{"  \u0301a", "trimSpacesWithSides:", "LEFT", " \u0301a"},  // a space with a mark is no space
           Case{" a ", "trimSpacesWithSides:", "MIDDLE", " a "},
       }) {
    SCOPED_TRACE(c.receiver + " " + c.keyword);
    EXPECT_EQ(sendText(c.receiver, c.selector.c_str(), text(c.keyword)), c.result);
  }
}

TEST(StringMethods, JoiningSplittingAndNewLines) {
  // Joining without a separator concatenates. An empty list gives "", and a single element comes
  // back without any separator.
  auto letters = NSArray::arrayWithObjects({text("a"), text("b"), text("c")});
  EXPECT_EQ(objc::send<Ref<NSString>>(stringClass(), "stringJoinedWith:", letters)->UTF8String(), "abc");
  EXPECT_EQ(objc::send<Ref<NSString>>(stringClass(), "stringJoinedWithStringsArray:separator:", letters, text("-"))
                ->UTF8String(),
            "a-b-c");
  auto empty = NSArray::arrayWithObjects({});
  EXPECT_EQ(objc::send<Ref<NSString>>(stringClass(), "stringJoinedWith:", empty)->UTF8String(), "");
  EXPECT_EQ(objc::send<Ref<NSString>>(stringClass(), "stringJoinedWithStringsArray:separator:", empty, text("-"))
                ->UTF8String(),
            "");
  EXPECT_EQ(objc::send<Ref<NSString>>(stringClass(), "stringJoinedWithStringsArray:separator:",
                                      NSArray::arrayWithObjects({text("only")}), text("-"))
                ->UTF8String(),
            "only");
  // A list element that is not a text is refused, not read.
  EXPECT_THROW(
      objc::send<Ref<NSString>>(stringClass(), "stringJoinedWith:", NSArray::arrayWithObjects({text("a"), number(1)})),
      NSException);
  // Empty pieces are kept: ",a,,b" splits into "", "a", "", "b", so the fourth piece is "b".
  auto pieces = objc::send<Ref<NSArray>>(text(",a,,b"), "getComponentsSeparatedBy:", text(","));
  ASSERT_EQ(pieces->count(), 4u);
  EXPECT_EQ(cast<NSString>(pieces->objectAtIndex(3))->UTF8String(), "b");
  EXPECT_EQ(objc::send<Ref<NSString>>(stringClass(), "getNewLine")->UTF8String(), "\n");
}

TEST(StringMethods, NumbersLengthAndEmptiness) {
  // Leading space is skipped and reading stops at the first letter, so " -42abc" gives -42.
  EXPECT_EQ(objc::send<NSInteger>(text(" -42abc"), "toInt"), -42);
  EXPECT_EQ(objc::send<Ref<NSNumber>>(text("12"), "toIntNumber")->integerValue(), 12);
  auto tenth = objc::send<Ref<NSNumber>>(text("0.1"), "toFloatNumber");
  EXPECT_EQ(tenth->floatValue(), 0.1f);
  EXPECT_NE(tenth->doubleValue(), 0.1);  // a 32-bit value, not the 64-bit one
  // A text that is not a number gives 0.
  EXPECT_EQ(objc::send<Ref<NSNumber>>(text("x"), "toFloatNumber")->floatValue(), 0.0f);
  // Length counts UTF-16 units: "a" is one and the emoji two, for 3.
  EXPECT_EQ(objc::send<NSUInteger>(text("a😀"), "length"), 3u);
  EXPECT_TRUE(objc::send<bool>(text(""), "isEmpty"));
  // Emptiness means no units at all, so a single space is not empty.
  EXPECT_FALSE(objc::send<bool>(text(" "), "isEmpty"));
}

// Expected values: python3's urllib.parse.quote(text, safe=...) with each
// part's allowed punctuation, run once; and urllib.parse.unquote for
// decoding (which gives no answer here where the escapes are malformed or
// not UTF-8).
TEST(StringMethods, PercentEncodingPerURLPart) {
  struct Case {
    std::string receiver, fragment, host, password, path, query, user;
  };
  // Each row lists the receiver, then its expected encoding for fragment, host, password, path,
  // query and user, in that order. For example, "/" is kept in fragment, path and query but
  // becomes %2F in host, password and user. A literal "%" is always escaped as %25, and non-ASCII
  // text is escaped as its UTF-8 bytes. Decoding the fragment form must give back the receiver.
  for (const auto& c : {
           Case{"a b&c=d/e?f#g", "a%20b&c=d/e?f%23g", "a%20b&c=d%2Fe%3Ff%23g", "a%20b&c=d%2Fe%3Ff%23g",
                "a%20b&c=d/e%3Ff%23g", "a%20b&c=d/e?f%23g", "a%20b&c=d%2Fe%3Ff%23g"},
           Case{"Jörg:pä@host;x", "J%C3%B6rg:p%C3%A4@host;x", "J%C3%B6rg:p%C3%A4%40host;x",
                "J%C3%B6rg%3Ap%C3%A4%40host;x", "J%C3%B6rg:p%C3%A4@host%3Bx", "J%C3%B6rg:p%C3%A4@host;x",
                "J%C3%B6rg%3Ap%C3%A4%40host;x"},
           Case{"[::1]%41", "%5B::1%5D%2541", "[::1]%2541", "%5B%3A%3A1%5D%2541", "%5B::1%5D%2541", "%5B::1%5D%2541",
                "%5B%3A%3A1%5D%2541"},
           Case{"😀~", "%F0%9F%98%80~", "%F0%9F%98%80~", "%F0%9F%98%80~", "%F0%9F%98%80~", "%F0%9F%98%80~",
                "%F0%9F%98%80~"},
       }) {
    SCOPED_TRACE(c.receiver);
    EXPECT_EQ(sendText(c.receiver, "getAddingPercentEncodingWithURLFragmentAllowed"), c.fragment);
    EXPECT_EQ(sendText(c.receiver, "getAddingPercentEncodingWithURLHostAllowed"), c.host);
    EXPECT_EQ(sendText(c.receiver, "getAddingPercentEncodingWithURLPasswordAllowed"), c.password);
    EXPECT_EQ(sendText(c.receiver, "getAddingPercentEncodingWithURLPathAllowed"), c.path);
    EXPECT_EQ(sendText(c.receiver, "getAddingPercentEncodingWithURLQueryAllowed"), c.query);
    EXPECT_EQ(sendText(c.receiver, "getAddingPercentEncodingWithURLUserAllowed"), c.user);
    EXPECT_EQ(sendText(c.fragment, "stringByRemovingPercentEncoding"), c.receiver);
  }
  // The cases are a trailing "%", a single hex digit, non-hex digits, an incomplete UTF-8 sequence
  // and a byte that never starts UTF-8; each decodes to nil.
  for (const char* malformed : {"100%", "%4", "%zz", "%C3", "%FF"}) {
    SCOPED_TRACE(malformed);
    EXPECT_EQ(sendText(malformed, "stringByRemovingPercentEncoding"), "(none)");
  }
}

// Fonts are found by PostScript name among the families the current
// application registered; the file's bytes come back as Base64.
TEST(StringMethods, AnInstalledCustomFontAsBase64) {
  // Gives the test its own folder for the fonts file.
  ScopedTestFolder folder("string-fonts");
  std::filesystem::create_directories(folder.path / "CustomFonts");
  // The two-argument constructor keeps the leading NUL byte, which a plain C string would end at.
  // The file is written in binary so every byte lands unchanged.
  const std::string bytes = std::string("\x00\x01", 2) + "font bytes\xff";
  std::ofstream(folder.path / "CustomFonts" / "Brand.ttf", std::ios::binary) << bytes;

  auto json = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(
      R"({"uniqueId":"VXApplication_0123456789ABCDEF0123456789ABCDEF"})", 0, nullptr));
  auto application = VXApplication::applicationWithJSONDictionary(json);
  // Installs the application as current through its getter and setter for the rest of this scope.
  ScopedSetting<Ref<VXApplication>> current(&VXApplication::current, &VXApplication::setCurrent, application);
  auto helper = application->customFontsHelper();
  helper->setCustomFontsFolderUrl(NSURL::fileURLWithPath((folder.path / "CustomFonts").string()));
  // "Brand-Bold" is listed twice: first in a family whose file is absent, then in "Brand Pro" with
  // the real file. "Brand-Regular" exists only in "Brand Pro".
  helper->setInstalledFontFamilies({{"Brand", {{"Brand-Bold", "Missing.ttf"}}},
                                    {"Brand Pro", {{"Brand-Regular", "Brand.ttf"}, {"Brand-Bold", "Brand.ttf"}}}});
  auto base64 = [](const char* name) {
    auto result = objc::send<Ref<NSString>>(stringClass(), "convertCustomFontToBase64String:", text(name));
    return result ? result->UTF8String() : "(none)";
  };
  EXPECT_EQ(base64("Brand-Regular"), Base64::encode(bytes));
  EXPECT_EQ(base64("Brand-Bold"), Base64::encode(bytes));  // the family whose file is missing is passed over
  // A name no family lists gives nil.
  EXPECT_EQ(base64("Nobody"), "(none)");
}

}  // namespace

}  // namespace StringMethodsTests
