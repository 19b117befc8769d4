/*
 * Builds the shared character sets, either from ICU patterns or from ASCII lists for URL parts.
 * Each set is made once on first use and handed out by reference. Unions are formed in a thawed
 * clone.
 */
#include "Platform/Foundation/NSCharacterSet.h"

#include <memory>

namespace {

// Parses an ICU set pattern. A pattern ICU rejects stops the process, so every fixed pattern below
// must parse.
Ref<NSCharacterSet> makeSet(const char16_t* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set(icu::UnicodeString(pattern), status);
  if (U_FAILURE(status)) fatalError("bad character set pattern");
  return std::make_shared<NSCharacterSet>(std::move(set));
}

}  // namespace

const Ref<NSCharacterSet>& NSCharacterSet::whitespaceCharacterSet() {
  // The static is built once, on the first call, even when threads race; every later call returns
  // the same set.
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

namespace {

// A set of ASCII characters: the unreserved characters and sub-delimiters
// of RFC 3986, with `more` added and `less` taken out.
Ref<NSCharacterSet> urlSet(std::string_view more, std::string_view less = {}) {
  icu::UnicodeSet set(u'A', u'Z');
  set.add(u'a', u'z').add(u'0', u'9');
  for (std::string_view part : {std::string_view("-._~!$&'()*+,;="), more})
    for (char c : part) set.add(static_cast<UChar32>(c));
  // Removal runs after all additions, so a character named in `less` ends up out even when it is a
  // sub-delimiter, as ";" is for paths.
  for (char c : less) set.remove(static_cast<UChar32>(c));
  return std::make_shared<NSCharacterSet>(std::move(set));
}

}  // namespace

const Ref<NSCharacterSet>& NSCharacterSet::URLHostAllowedCharacterSet() {
  static const Ref<NSCharacterSet> set = urlSet(":[]");
  return set;
}

const Ref<NSCharacterSet>& NSCharacterSet::URLUserAllowedCharacterSet() {
  static const Ref<NSCharacterSet> set = urlSet("");
  return set;
}

// Shares the user-name set object, as both allow the same characters.
const Ref<NSCharacterSet>& NSCharacterSet::URLPasswordAllowedCharacterSet() { return URLUserAllowedCharacterSet(); }

const Ref<NSCharacterSet>& NSCharacterSet::URLPathAllowedCharacterSet() {
  static const Ref<NSCharacterSet> set = urlSet(":@/", ";");
  return set;
}

const Ref<NSCharacterSet>& NSCharacterSet::URLQueryAllowedCharacterSet() {
  static const Ref<NSCharacterSet> set = urlSet(":@/?");
  return set;
}

const Ref<NSCharacterSet>& NSCharacterSet::URLFragmentAllowedCharacterSet() { return URLQueryAllowedCharacterSet(); }

Ref<NSCharacterSet> NSCharacterSet::unionOf(const Ref<NSCharacterSet>& a, const Ref<NSCharacterSet>& b) {
  // The stored sets are frozen, so the union is built in a thawed clone. The unique_ptr frees that
  // clone once the new set has taken its own frozen copy.
  std::unique_ptr<icu::UnicodeSet> set(a->set_.cloneAsThawed());
  set->addAll(b->set_);
  return std::make_shared<NSCharacterSet>(std::move(*set));
}
