#pragma once
// A set of Unicode code points, for trimming and scanning text. The shared
// sets are made once, frozen, and safe to read from any thread.
#include <unicode/uniset.h>

#include "Platform/Foundation/NSString.h"

class NSCharacterSet : public NSObject {
  VX_OBJECT(NSCharacterSet, NSObject)
 public:
  /// The empty set.
  NSCharacterSet() { set_.freeze(); }
  explicit NSCharacterSet(const icu::UnicodeSet& set) : set_(set) { set_.freeze(); }

  /// Spaces (general category Zs) and the tab.
  static const Ref<NSCharacterSet>& whitespaceCharacterSet();
  /// Separators (category Z), the tab and the line ends U+000A-U+000D, U+0085.
  static const Ref<NSCharacterSet>& whitespaceAndNewlineCharacterSet();
  /// Decimal digits of any script (category Nd).
  static const Ref<NSCharacterSet>& decimalDigitCharacterSet();
  /// Letters, marks and numbers (categories L, M and N).
  static const Ref<NSCharacterSet>& alphanumericCharacterSet();

  // The characters each part of a URL may hold unescaped (RFC 3986): the
  // unreserved characters and sub-delimiters "!$&'()*+,;=", plus
  /// ":" "[" "]" in a host,
  static const Ref<NSCharacterSet>& URLHostAllowedCharacterSet();
  /// nothing more in a user name or a password,
  static const Ref<NSCharacterSet>& URLUserAllowedCharacterSet();
  static const Ref<NSCharacterSet>& URLPasswordAllowedCharacterSet();
  /// ":" "@" "/" in a path, where ";" is escaped (it once began path
  /// parameters),
  static const Ref<NSCharacterSet>& URLPathAllowedCharacterSet();
  /// ":" "@" "/" "?" in a query or a fragment.
  static const Ref<NSCharacterSet>& URLQueryAllowedCharacterSet();
  static const Ref<NSCharacterSet>& URLFragmentAllowedCharacterSet();
  /// The union of two sets.
  static Ref<NSCharacterSet> unionOf(const Ref<NSCharacterSet>& a, const Ref<NSCharacterSet>& b);

  bool characterIsMember(unichar c) const { return set_.contains(c); }
  /// Membership of any code point, including those beyond the BMP.
  bool longCharacterIsMember(unsigned int codePoint) const { return set_.contains(static_cast<UChar32>(codePoint)); }

 private:
  icu::UnicodeSet set_;
};
