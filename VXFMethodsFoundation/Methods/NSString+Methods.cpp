/*
 * Implements the text methods that user functions call and lists them for the runtime. Most
 * methods are thin calls on NSString. The position methods (getCharacterAt, substring) read a
 * missing number as 0, do their arithmetic in 128 bits, and check the range before any index
 * reaches NSString. declareRuntimeFace registers each method under its selector with a description
 * key, argument and result kinds, and sometimes a display name. Entries made with described alone
 * name a selector of NSString and no function from this file.
 */
#include "VXFMethodsFoundation/Methods/NSString+Methods.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSCharacterSet.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSURL.h"
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFMethodsFoundation/Methods/String+HTMLDecoding.h"

using StringMethods = NSStringVXFMethodsFoundation;

namespace {

// Positions are 64-bit; sums of two of them are worked out in 128 bits so
// that no number an app passes can overflow them.
using Wide = __int128;

// A missing number counts as 0, so an absent position behaves like position 0.
NSInteger integerOf(const Ref<NSNumber>& number) { return number ? number->integerValue() : 0; }

// Null entries add no text but keep their separators: ["a", null, "b"] joined with "," gives
// "a,,b". An empty array gives the empty text.
std::string joined(const std::vector<Ref<NSString>>& texts, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) text += separator;
    if (texts[i]) text += texts[i]->UTF8String();
  }
  return text;
}

// The UTF-8 form of one UTF-16 code unit; a lone surrogate half is U+FFFD.
std::string unitText(unichar unit) {
  // U8_MAX_LENGTH bytes are enough for any code point; a BMP unit takes at most three, and U+FFFD
  // takes exactly three.
  char bytes[U8_MAX_LENGTH];
  size_t length = 0;
  // A surrogate half is no scalar value and has no UTF-8 form, so it is replaced rather than
  // encoded.
  U8_APPEND_UNSAFE(bytes, length, U16_IS_SURROGATE(unit) ? 0xFFFD : unit);
  return std::string(bytes, length);
}

// Whether a code point joins the character before it (a grapheme cluster
// does not break before it).
bool extendsCharacter(UChar32 c) {
  // These three kinds never start a new cluster, so a space followed by one of them is part of a
  // larger character.
  const int kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
  return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

// The receiver percent-encoded outside one of the URL character sets.
template <const Ref<NSCharacterSet>& (*Allowed)()> Ref<NSString> percentEncoded(NSString* self) {
  // The set is a template argument so that each URL set yields its own plain function, which
  // declareRuntimeFace can register by address.
  return self->stringByAddingPercentEncodingWithAllowedCharacters(Allowed());
}

}  // namespace

Ref<NSString> StringMethods::appendWithFirstString(Ref<NSString> first, Ref<NSString> second) {
  // A text the interpreter could not supply reads as the empty text.
  if (!first) first = NSString::stringWithUTF8String("");
  // A null second text appends nothing, so with both texts null the result is the empty text.
  return second ? first->stringByAppendingString(second->UTF8String()) : first->stringByAppendingString("");
}

std::vector<Ref<NSString>> StringMethods::getComponentsSeparatedBy(NSString* self, const std::string& separator) {
  return self->componentsSeparatedByString(separator);
}

std::string StringMethods::stringJoinedWith(const std::vector<Ref<NSString>>& texts) { return joined(texts, ""); }

std::string StringMethods::stringJoinedWithStringsArray(const std::vector<Ref<NSString>>& texts,
                                                        const std::string& separator) {
  return joined(texts, separator);
}

NSInteger StringMethods::indexOfText(NSString* self, const std::string& text, const std::string& end) {
  if (end != "FIRST" && end != "LAST") return -1;
  // NSBackwardsSearch finds the last occurrence, and the location counts UTF-16 units: in "abab"
  // the text "ab" is at 0 for FIRST and at 2 for LAST.
  const NSRange found = self->rangeOfString(text, end == "LAST" ? NSBackwardsSearch : 0);
  return found.location == NSNotFound ? -1 : static_cast<NSInteger>(found.location);
}

std::string StringMethods::getCharacterAt(NSString* self, Ref<NSNumber> position, const std::string& fromWhere) {
  // In 128 bits, length - 1 is -1 for the empty text, so every position fails the check below
  // instead of wrapping around.
  const Wide length = self->length(), n = integerOf(position);
  // The range is checked before the keyword, so a valid position with an unknown keyword still
  // reaches the empty answer at the end.
  if (n < 0 || n > length - 1) return {};
  if (fromWhere == "FROM_START") return unitText(self->characterAtIndex(static_cast<NSUInteger>(n)));
  // Counting from the end: in "abc", 0 gives index 2 ("c") and 2 gives index 0 ("a").
  if (fromWhere == "FROM_END") return unitText(self->characterAtIndex(static_cast<NSUInteger>(length - n - 1)));
  return {};
}

std::string StringMethods::substring(NSString* self, Ref<NSNumber> start, Ref<NSNumber> end,
                                     const std::string& startDescription, const std::string& endDescription) {
  // For the empty text last is -1, so every end is negative and the check below gives the empty
  // text.
  const Wide length = self->length(), last = length - 1;
  Wide s, e;
  // FROM_START takes the number as it is, FROM_END counts back from the last unit, and FIRST is 0.
  // In "hello" (last 4), a start of 1 from the end gives s = 3, and a start past the first unit
  // makes s negative.
  if (startDescription == "FROM_START") s = integerOf(start);
  else if (startDescription == "FROM_END") s = last - integerOf(start);
  else if (startDescription == "FIRST") s = 0;
  else return {};
  if (endDescription == "FROM_START") {
    // An end past the text is cut to the last unit: in "hello", from 1 to 10 gives "ello".
    e = std::min<Wide>(integerOf(end), last);
  } else if (endDescription == "FROM_END") {
    // A negative count would name a unit past the end: it is cut back to
    // the last unit, as a count from the start is.
    const Wide count = integerOf(end);
    // A count larger than last would put the end before unit 0, so it gives the empty text at
    // once.
    if (count > last) return {};
    e = std::min(last - count, last);
  } else if (endDescription == "LAST") {
    e = last;
  } else {
    return {};
  }
  // After this check 0 <= s <= e <= last, so the range lies inside the text and holds at least one
  // unit. A start beyond the text fails e < s, because e never exceeds last.
  if (e < s || s < 0 || e < 0) return {};
  return self->substringWithRange(NSMakeRange(static_cast<NSUInteger>(s), static_cast<NSUInteger>(e - s + 1)))
      ->UTF8String();
}

Ref<NSString> StringMethods::changeCaseTo(NSString* self, const std::string& caseKeyword) {
  if (caseKeyword == "UPPERCASE") return self->uppercaseString();
  if (caseKeyword == "LOWERCASE") return self->lowercaseString();
  if (caseKeyword == "TITLECASE") return self->capitalizedString();
  // An unknown keyword returns the receiver itself, not a copy.
  return self->selfRef();
}

std::string StringMethods::getDecodedHTMLString(NSString* self) { return decodeHTML(self->UTF8String()); }

Ref<NSString> StringMethods::trimSpacesWithSides(NSString* self, const std::string& sides) {
  // BOTH uses the platform's whitespace set. LEFT and RIGHT strip only U+0020, compared byte by
  // byte, which works in UTF-8 because the byte 0x20 never occurs inside a multi-byte sequence.
  if (sides == "BOTH") return self->stringByTrimmingCharactersInSet(NSCharacterSet::whitespaceCharacterSet());
  const std::string& text = self->UTF8String();
  if (sides == "LEFT") {
    size_t begin = 0;
    while (begin < text.size() && text[begin] == ' ') {
      // The space is a character of its own unless a mark joins it.
      UChar32 next = 0;
      // next stays 0 when the space is the last byte, and U+0000 is not one of the extending
      // kinds, so a final space is removed.
      if (size_t at = begin + 1; at < text.size()) U8_NEXT(text.data(), at, text.size(), next);
      // Example: a space followed by U+0301 stays, since U+0301 is an extending mark, while "  x"
      // loses both spaces.
      if (extendsCharacter(next)) break;
      ++begin;
    }
    return NSString::stringWithUTF8String(text.substr(begin));
  }
  if (sides == "RIGHT") {
    // A trailing space never carries a mark, so each is a character.
    const size_t end = text.find_last_not_of(' ');
    // A text of spaces only has no other character, so find_last_not_of gives npos and the result
    // is empty.
    return NSString::stringWithUTF8String(end == std::string::npos ? std::string() : text.substr(0, end + 1));
  }
  return self->selfRef();
}

Ref<NSNumber> StringMethods::toIntNumber(NSString* self) { return NSNumber::numberWithInteger(self->integerValue()); }

Ref<NSNumber> StringMethods::toFloatNumber(NSString* self) { return NSNumber::numberWithFloat(self->floatValue()); }

bool StringMethods::isEmpty(NSString* self) { return self->length() == 0; }

std::string StringMethods::getNewLine() { return "\n"; }

// Aborts through fatalError when there is no current application. Otherwise it looks through every
// installed family in order and returns the first font file that can be read.
std::optional<std::string> StringMethods::convertCustomFontToBase64String(const std::string& postScriptName) {
  auto application = VXApplication::current();
  if (!application) fatalError("No current application to read its custom fonts from");
  const auto& helper = application->customFontsHelper();
  for (const auto& [family, fonts] : helper->installedFontFamilies()) {
    for (const auto& font : fonts) {
      if (font.postScriptName != postScriptName) continue;
      auto url = helper->localUrlForFont(font.fontFileName);
      // A font with no local URL or no path is treated like an unreadable file.
      auto path = url ? url->path() : nullptr;
      if (auto data = path ? NSFileManager::defaultManager()->contentsAtPath(path->UTF8String()) : nullptr)
        return Base64::encode(data->bytes());
      break;  // the first font of that name in the family; go on with the next family
    }
  }
  return std::nullopt;
}

void StringMethods::declareRuntimeFace(VXClassDeclaration<NSString>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  auto text = [] { return A::notNullNSStringClass(); };
  auto maybeText = [] { return A::nullableNSStringClass(); };
  // texts makes a new array-of-NSString argument on each call; canBeNil and the optional name are
  // passed through.
  auto texts = [](bool canBeNil, std::optional<std::string> name = std::nullopt) {
    return std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(NSString::staticClass(), canBeNil,
                                                                            std::move(name));
  };
  d.classMethod("appendWithFirstString:secondString:", &StringMethods::appendWithFirstString)
      .described("method_appendStrings",
                 {A::notNullNSStringClass("First Text"), A::notNullNSStringClass("Second Text")}, text())
      .displayed("Get Text From Appending First Text");
  d.method("getComponentsSeparatedBy:", &StringMethods::getComponentsSeparatedBy)
      .described("method_getComponentsSeparatedBy", {text()}, texts(true))
      .displayed("Get Sub-Texts Separated By");
  d.classMethod("stringJoinedWith:", &StringMethods::stringJoinedWith)
      .described("method_stringFromJoinedStringsArray", {texts(false)}, text())
      .displayed("Get Text By Joining Array Of Texts");
  d.method("indexOfText:end:", &StringMethods::indexOfText)
      .described("method_indexOfTextInString", {text(), text()}, A::notNullInt());
  d.method("getCharacterAt:fromWhere:", &StringMethods::getCharacterAt)
      .described("method_getCharacterAtIndex", {A::notNullNSNumberClass(), text()}, text());
  d.method("substringWithStart:end:startDescription:endDescription:", &StringMethods::substring)
      .described("method_getSubstringFromIndexToIndex",
                 {A::nullableNSNumberClass(), A::nullableNSNumberClass(), text(), text()}, text())
      .displayed("Get Sub-Text");
  d.method("changeCaseTo:", &StringMethods::changeCaseTo).described("method_changeCase", {text()}, text());
  d.method("getDecodedHTMLString", &StringMethods::getDecodedHTMLString)
      .described("method_decodeHTML", {}, text())
      .displayed("Decoded HTML Text");
  d.method("trimSpacesWithSides:", &StringMethods::trimSpacesWithSides)
      .described("method_trimSpaces", {text()}, text());
  d.classMethod("stringJoinedWithStringsArray:separator:", &StringMethods::stringJoinedWithStringsArray)
      .described("method_stringFromJoinedStringsArrayWithSeparator",
                 {texts(false, "textsArray"), A::notNullNSStringClass("with Separator")}, text())
      .displayed("Get Text By Joining Array of Texts");
  // toInt registers NSString::integerValue directly. toIntNumber, at the end, wraps the same value
  // in an NSNumber but is registered without a description.
  d.method("toInt", &NSString::integerValue).described("method_toInt", {}, A::notNullInt());
  d.method("isEmpty", &StringMethods::isEmpty).described("method_isEmpty", {}, A::notNullBool());
  // Entries like this one name an existing NSString selector (here length) and attach only the
  // description.
  d.described("method_getLength", "length", {}, A::notNullInt());
  d.method("toFloatNumber", &StringMethods::toFloatNumber)
      .described("method_toFloatNumber", {}, A::notNullNSNumberClass());
  d.described("method_removingPercentEncoding", "stringByRemovingPercentEncoding", {}, maybeText())
      .displayed("Get Text By Removing Percent Encoding");
  d.method("getAddingPercentEncodingWithURLFragmentAllowed",
           &percentEncoded<&NSCharacterSet::URLFragmentAllowedCharacterSet>)
      .described("method_addingPercentEncoding_urlFragmentAllowed", {}, maybeText());
  d.method("getAddingPercentEncodingWithURLHostAllowed", &percentEncoded<&NSCharacterSet::URLHostAllowedCharacterSet>)
      .described("method_addingPercentEncoding_urlHostAllowed", {}, maybeText());
  d.method("getAddingPercentEncodingWithURLPasswordAllowed",
           &percentEncoded<&NSCharacterSet::URLPasswordAllowedCharacterSet>)
      .described("method_addingPercentEncoding_urlPasswordAllowed", {}, maybeText());
  d.method("getAddingPercentEncodingWithURLPathAllowed", &percentEncoded<&NSCharacterSet::URLPathAllowedCharacterSet>)
      .described("method_addingPercentEncoding_urlPathAllowed", {}, maybeText());
  d.method("getAddingPercentEncodingWithURLQueryAllowed", &percentEncoded<&NSCharacterSet::URLQueryAllowedCharacterSet>)
      .described("method_addingPercentEncoding_urlQueryAllowed", {}, maybeText());
  d.method("getAddingPercentEncodingWithURLUserAllowed", &percentEncoded<&NSCharacterSet::URLUserAllowedCharacterSet>)
      .described("method_addingPercentEncoding_urlUserAllowed", {}, maybeText());
  d.described("method_hasSuffix", "hasSuffix:", {text()}, A::notNullBool()).displayed("Has Suffix");
  d.described("method_hasPrefix", "hasPrefix:", {text()}, A::notNullBool()).displayed("Has Prefix");
  d.described("method_replaceOccurencies",
              "stringByReplacingOccurrencesOfString:withString:", {text(), A::notNullNSStringClass("With Text")},
              text())
      .displayed("Get Text By Replacing Occurrences Of Text");
  d.described("method_contains", "containsString:", {text()}, A::notNullBool()).displayed("Contains");
  d.classMethod("getNewLine", &StringMethods::getNewLine)
      .described("method_getNewLine", {}, text())
      .displayed("Get New Line");
  d.classMethod("convertCustomFontToBase64String:", &StringMethods::convertCustomFontToBase64String)
      .described("method_convertCustomFontToBase64String", {text()}, maybeText())
      .displayed("Get Base 64 of Installed Font With Name");
  // Registered without described, so this file gives it no description key or argument kinds.
  d.method("toIntNumber", &StringMethods::toIntNumber);
}
