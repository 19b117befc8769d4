#include "Foundation/NSCharacterSet.h"

namespace {

Ref<NSCharacterSet> makeSet(const char16_t* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set(icu::UnicodeString(pattern), status);
  if (U_FAILURE(status)) fatalError("bad character set pattern");
  return std::make_shared<NSCharacterSet>(std::move(set));
}

}  // namespace

const Ref<NSCharacterSet>& NSCharacterSet::whitespaceCharacterSet() {
  static const Ref<NSCharacterSet> set = makeSet(u"[\\p{Zs}\\u0009]");
  return set;
}

const Ref<NSCharacterSet>& NSCharacterSet::whitespaceAndNewlineCharacterSet() {
  static const Ref<NSCharacterSet> set = makeSet(u"[\\p{Z}\\u0009-\\u000D\\u0085]");
  return set;
}

const Ref<NSCharacterSet>& NSCharacterSet::decimalDigitCharacterSet() {
  static const Ref<NSCharacterSet> set = makeSet(u"[\\p{Nd}]");
  return set;
}

const Ref<NSCharacterSet>& NSCharacterSet::alphanumericCharacterSet() {
  static const Ref<NSCharacterSet> set = makeSet(u"[\\p{L}\\p{M}\\p{N}]");
  return set;
}
