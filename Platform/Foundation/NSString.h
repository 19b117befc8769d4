#pragma once
// Text. Kept as UTF-8; lengths, indexes and ranges count UTF-16 code units
// as the platform's strings do, so a character beyond the BMP counts 2.
//
// Text that is not well-formed UTF-8 is repaired when the string is made:
// each malformed byte becomes U+FFFD. The UTF-16 length is counted at the
// same time, so a string never changes after it is made and any thread may
// read it.
//
// Searching and comparing without NSLiteralSearch treat canonically
// equivalent text as equal ("e" + U+0301 matches "é") and never match part
// of a character with its combining marks. Case mapping follows Unicode
// (through ICU) in the root locale.
#include <string>
#include <string_view>
#include <vector>

#include "Platform/CoreFoundation/NSRange.h"
#include "Platform/Foundation/NSComparisonResult.h"
#include "Platform/Runtime/ObjCClass.h"

class NSCharacterSet;

/// One UTF-16 code unit.
using unichar = unsigned short;

using NSStringCompareOptions = NSUInteger;
inline constexpr NSStringCompareOptions NSCaseInsensitiveSearch = 1;
/// Code unit by code unit: no canonical equivalence.
inline constexpr NSStringCompareOptions NSLiteralSearch = 2;
/// The last match instead of the first.
inline constexpr NSStringCompareOptions NSBackwardsSearch = 4;

class NSString : public NSObject {
  VX_OBJECT(NSString, NSObject)
 public:
  NSString() = default;
  explicit NSString(std::string utf8);
  static Ref<NSString> stringWithUTF8String(std::string utf8) { return std::make_shared<NSString>(std::move(utf8)); }
  /// The UTF-8 text of `value` when it is a string; none otherwise.
  static const std::string* utf8StringOf(const id& value) {
    const auto* text = dynamic_cast<const NSString*>(value.get());
    return text ? &text->UTF8String() : nullptr;
  }
  /// The string of well-formed UTF-8 text, or none when the text is not
  /// well-formed (nothing is repaired).
  static Ref<NSString> stringIfWellFormed(std::string_view utf8);
  /// Whether the text is well-formed UTF-8 (checked where it lies).
  static bool isWellFormedUTF8(std::string_view utf8);

  const std::string& UTF8String() const { return utf8_; }

  /// Length in UTF-16 code units.
  NSUInteger length() const { return length_; }
  /// The code unit at an index (one half of a surrogate pair for a character
  /// beyond the BMP). An index past the end throws NSRangeException.
  unichar characterAtIndex(NSUInteger index) const;

  /// The text of a range of code units; a range past the end throws
  /// NSRangeException. Half of a surrogate pair cut off by the range comes
  /// out as U+FFFD, since UTF-8 cannot hold a lone surrogate.
  Ref<NSString> substringWithRange(NSRange range) const;
  Ref<NSString> substringFromIndex(NSUInteger from) const;
  Ref<NSString> substringToIndex(NSUInteger to) const;
  /// The text with a range of code units replaced; a range past the end
  /// throws NSRangeException.
  Ref<NSString> stringByReplacingCharactersInRange(NSRange range, const std::string& replacement) const;

  /// Where `text` first occurs (last with NSBackwardsSearch); {NSNotFound, 0}
  /// when it does not, or when `text` is empty.
  NSRange rangeOfString(const std::string& text, NSStringCompareOptions options = 0) const;
  /// False for the empty string, as on the platform.
  bool containsString(const std::string& text) const;
  /// Code unit comparisons of the start and end; false for the empty string.
  bool hasPrefix(const std::string& prefix) const;
  bool hasSuffix(const std::string& suffix) const;

  Ref<NSString> stringByAppendingString(const std::string& text) const;
  /// Every non-overlapping occurrence of `target`, searched from the start,
  /// replaced. An empty target changes nothing.
  Ref<NSString> stringByReplacingOccurrencesOfString(const std::string& target, const std::string& replacement) const;
  /// The pieces between occurrences of the separator; the whole string when
  /// it does not occur (or is empty). Separators at the ends give empty pieces.
  std::vector<Ref<NSString>> componentsSeparatedByString(const std::string& separator) const;
  /// The string without the members of the set at its start and end.
  Ref<NSString> stringByTrimmingCharactersInSet(const Ref<NSCharacterSet>& set) const;

  /// Every character outside the set replaced by the "%XX" escapes of its
  /// UTF-8 bytes (upper-case hex digits).
  Ref<NSString> stringByAddingPercentEncodingWithAllowedCharacters(const Ref<NSCharacterSet>& allowed) const;
  /// Each "%XX" escape replaced by its byte; none when a "%" is not
  /// followed by two hex digits or the bytes are not UTF-8 text.
  Ref<NSString> stringByRemovingPercentEncoding() const;

  Ref<NSString> lowercaseString() const;
  Ref<NSString> uppercaseString() const;
  /// Each word starts upper case (title case), the rest is lower case. A
  /// word starts at a cased letter that does not follow another cased letter
  /// (case-ignorable characters such as the apostrophe are skipped), so
  /// "don't stop" gives "Don't Stop" and "1st" gives "1St".
  Ref<NSString> capitalizedString() const;

  /// Orders by UTF-16 code units; options as for rangeOfString (backwards
  /// has no effect).
  NSComparisonResult compare(const std::string& other, NSStringCompareOptions options = 0) const;
  NSComparisonResult caseInsensitiveCompare(const std::string& other) const {
    return compare(other, NSCaseInsensitiveSearch);
  }

  /// Numbers read from the start of the text: leading white space and line
  /// ends are skipped, then an optional sign and decimal digits; reading
  /// stops at the first character that does not fit, and no number gives 0.
  /// Integers saturate at the limits of their type.
  int intValue() const;
  NSInteger integerValue() const;
  long long longLongValue() const { return integerValue(); }
  /// Also reads a fraction and an exponent; out of range gives ±HUGE_VAL or 0.
  double doubleValue() const;
  /// The same number read as a float (rounded once).
  float floatValue() const;
  /// True when the text (after white space) starts with Y, y, T or t, or
  /// with an optional sign, any zeros and then a digit 1-9.
  bool boolValue() const;

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override { return std::hash<std::string>()(utf8_); }
  std::string description() const override { return utf8_; }

  /// The selectors sent to texts by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSString>& d);

 private:
  struct WellFormed {};

 public:
  /// A string of text known to be well-formed, with its UTF-16 length.
  NSString(WellFormed, std::string utf8, NSUInteger length) : utf8_(std::move(utf8)), length_(length) {}

 private:
  static Ref<NSString> make(std::string wellFormed, NSUInteger length) {
    return std::make_shared<NSString>(WellFormed{}, std::move(wellFormed), length);
  }
  /// Whether every character is ASCII, so code units and bytes coincide.
  bool isASCII() const { return length_ == utf8_.size(); }
  /// The text between two character boundaries, as a string.
  Ref<NSString> slice(size_t beginByte, size_t endByte) const;

  std::string utf8_;
  NSUInteger length_ = 0;
};
