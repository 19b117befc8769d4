/*
 * Implements NSString over a UTF-8 std::string, with its length in UTF-16 code units kept beside
 * it. Construction checks the bytes with measure and puts the replacement character in place of
 * each malformed byte. Every other method can therefore assume well-formed text and walk it with
 * leadLength and decode. Index-based methods turn UTF-16 indices into byte offsets by walking
 * sequences, with a shortcut when isASCII() holds. Searches, comparisons and case mapping go
 * through ICU: non-ASCII text becomes a decomposed, optionally case-folded UTF-16 key whose
 * positions map back to byte offsets. Number parsing reads only a checked prefix, under the C
 * locale.
 */
#include "Platform/Foundation/NSString.h"

#include "Platform/Foundation/NSCharacterSet.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Platform/Foundation/NSCharacterSet.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

// Put in place of each malformed byte by repaired, and of a cut surrogate pair by
// substringWithRange; unitsIn counts it as one UTF-16 unit.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

unsigned char byteAt(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is malformed
// (bad lead, missing continuation, overlong form, surrogate, past U+10FFFF).
size_t sequenceLength(std::string_view s, size_t i) {
  unsigned char lead = byteAt(s, i);
  if (lead < 0x80) return 1;
  // Leads C0 and C1 could only start overlong forms, F5 and above go past the code space, and
  // continuation bytes cannot lead, so all of these give 0.
  size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // A sequence cut short by the end of the text is malformed.
  if (n == 0 || s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byteAt(s, i + k) & 0xC0) != 0x80) return 0;
  unsigned char second = byteAt(s, i + 1);
  // The second byte rules out overlong three- and four-byte forms, the surrogates (ED A0..BF) and
  // anything past U+10FFFF (F4 90..).
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second >= 0x90))
    return 0;
  return n;
}

// Length of the sequence at s[i] in text known to be well-formed.
size_t leadLength(std::string_view s, size_t i) {
  unsigned char lead = byteAt(s, i);
  // Trusts the text; a stray continuation byte here would be taken as a two-byte lead.
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

UChar32 decode(std::string_view s, size_t i, size_t n) {
  // Indexed by sequence length, keeping the payload bits of the lead: C3 A9 gives (0xC3 & 0x1F) <<
  // 6 | (0xA9 & 0x3F) = 0xE9.
  static constexpr unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  UChar32 c = byteAt(s, i) & leadMask[n];
  for (size_t k = 1; k < n; ++k) c = (c << 6) | (byteAt(s, i + k) & 0x3F);
  return c;
}

// UTF-16 code units of well-formed text: one per sequence, two for the
// four-byte ones.
NSUInteger unitsIn(std::string_view s) {
  NSUInteger units = 0;
  for (char ch : s) {
    auto byte = static_cast<unsigned char>(ch);
    // Each non-continuation byte starts a character (1 unit), and an F0..F4 lead adds a second
    // unit for the surrogate pair: "é" (C3 A9) counts 1, and a four-byte emoji counts 2.
    units += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
  }
  return units;
}

bool isASCIIText(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// Whether the text is well-formed; counts its UTF-16 code units on the way.
// ASCII runs are skipped in blocks; every other character is checked once,
// by its lead byte, so text of any script costs a few instructions a byte.
bool measure(std::string_view s, NSUInteger& units) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* const end = p + s.size();
  const auto continues = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
  NSUInteger count = 0;
  units = 0;
  while (p != end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      // An ASCII run, 32 bytes at a time, then eight, then byte by byte.
      const auto* const start = p;
      // memcpy reads unaligned bytes without breaking alignment rules; OR-ing the words and
      // masking every byte's top bit tells whether any byte in the block is 0x80 or above.
      uint64_t word[4];
      while (end - p >= 32 &&
             (std::memcpy(word, p, 32), ((word[0] | word[1] | word[2] | word[3]) & 0x8080808080808080ull) == 0))
        p += 32;
      while (end - p >= 8 && (std::memcpy(word, p, 8), (word[0] & 0x8080808080808080ull) == 0)) p += 8;
      while (p != end && *p < 0x80) ++p;
      // Each ASCII byte is one UTF-16 unit.
      count += static_cast<NSUInteger>(p - start);
      continue;
    }
    const ptrdiff_t left = end - p;
    if (lead >= 0xC2 && lead <= 0xDF) {
      if (left < 2 || !continues(p[1])) return false;
      p += 2;
      count += 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      // No overlong forms (E0 80...9F) and no surrogates (ED A0...BF).
      if (left < 3 || !continues(p[1]) || !continues(p[2]) || (lead == 0xE0 && p[1] < 0xA0) ||
          (lead == 0xED && p[1] >= 0xA0))
        return false;
      p += 3;
      count += 1;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      // No overlong forms (F0 80...8F) and nothing past U+10FFFF (F4 90...).
      if (left < 4 || !continues(p[1]) || !continues(p[2]) || !continues(p[3]) || (lead == 0xF0 && p[1] < 0x90) ||
          (lead == 0xF4 && p[1] >= 0x90))
        return false;
      p += 4;
      // A four-byte sequence is a supplementary character, which UTF-16 stores as two units.
      count += 2;
    } else {
      return false;
    }
  }
  // On failure units is left at 0.
  units = count;
  return true;
}

std::string repaired(std::string_view s) {
  std::string out;
  // A little slack for a few three-byte replacements.
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    size_t n = sequenceLength(s, i);
    if (n == 0) {
      out += kReplacementCharacter;
      // Only one byte is skipped, so each malformed byte gets its own replacement and decoding
      // resumes at the next byte: "a" followed by a lone C3 becomes "a" plus one replacement
      // character.
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

// The text itself when well-formed, else a repaired copy kept in `storage`.
std::string_view wellFormed(const std::string& s, std::string& storage) {
  NSUInteger units;
  // Well-formed input is returned as a view of s itself; storage is filled only for a repair, so
  // the view lives as long as whichever of the two it points into.
  if (measure(s, units)) return s;
  storage = repaired(s);
  return storage;
}

[[noreturn]] void rangeError(const char* method, NSRange range, NSUInteger length) {
  throw NSException(NSException::RangeError, std::string("-[NSString ") + method + "]: range {" +
                                                 std::to_string(range.location) + ", " + std::to_string(range.length) +
                                                 "} out of bounds; string length " + std::to_string(length));
}

std::string toUTF8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString fromUTF8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

char lowerASCII(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }
char upperASCII(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; }

std::string loweredASCII(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = lowerASCII(ch);
  return out;
}

NSComparisonResult orderOf(int comparison) {
  return comparison < 0 ? NSOrderedAscending : comparison > 0 ? NSOrderedDescending : NSOrderedSame;
}

// --- Searching -------------------------------------------------------------

const icu::Normalizer2& nfd() {
  // Looked up once; without ICU's normalization data no search or comparison can work, so that is
  // fatal.
  static const icu::Normalizer2* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) fatalError("Unicode normalization data is missing");
    return normalizer;
  }();
  return *instance;
}

// Text as a search or a comparison sees it: decomposed (unless literal) and
// case-folded (when case-insensitive).
icu::UnicodeString comparable(std::string_view s, bool literal, bool fold) {
  icu::UnicodeString text = fromUTF8(s);
  UErrorCode status = U_ZERO_ERROR;
  // Decomposing lets "é" as one code point match "e" followed by a combining accent.
  if (!literal) text = nfd().normalize(text, status);
  if (fold) {
    text.foldCase();
    // Folding can change characters, so the text is decomposed again to keep both sides in the
    // same form.
    if (!literal) text = nfd().normalize(text, status);
  }
  return text;
}

// Whether a character begins a new composed character sequence, i.e. is not
// a combining mark, joiner or Hangul vowel/final attached to what precedes it.
bool beginsSequence(UChar32 c) {
  // A character with no normalization boundary before it combines with what precedes it.
  if (!nfd().hasBoundaryBefore(c)) return false;
  switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
    case U_GCB_V:
    case U_GCB_T: return false;
    default: return true;
  }
}

// Finds `needle` in `key` where both its ends satisfy `isStop`, and reports
// non-overlapping matches (first to last, or last to first) to `onMatch`
// until it answers false.
template <class C, class IsStop, class OnMatch> void scan(std::basic_string_view<C> key,
                                                          std::basic_string_view<C> needle, bool backwards,
                                                          IsStop isStop, OnMatch onMatch) {
  constexpr size_t none = std::basic_string_view<C>::npos;
  size_t n = needle.size();
  // An empty needle never matches, and one longer than the key cannot.
  if (n == 0 || n > key.size()) return;
  size_t pos = backwards ? key.rfind(needle) : key.find(needle);
  // Backwards, the next match must end at or before a hit's start (rfind from pos - n) or start
  // before a miss (pos - 1); a hit with pos < n, or a miss at 0, leaves no room, so the scan ends.
  while (pos != none) {
    bool hit = isStop(pos) && isStop(pos + n);
    if (hit && !onMatch(pos, pos + n)) return;
    // After a hit the search resumes at its end, so matches never overlap; after a rejected
    // position it moves one step on.
    if (!backwards) pos = key.find(needle, hit ? pos + n : pos + 1);
    else if (hit ? pos < n : pos == 0) return;
    else pos = key.rfind(needle, hit ? pos - n : pos - 1);
  }
}

// Reports the byte ranges of `haystack` that match `needle` (both
// well-formed) under the options, as scan does.
template <class OnMatch> void search(std::string_view haystack, bool haystackASCII, std::string_view needle,
                                     NSStringCompareOptions options, OnMatch onMatch) {
  bool fold = options & NSCaseInsensitiveSearch;
  bool literal = options & NSLiteralSearch;
  bool backwards = options & NSBackwardsSearch;
  auto everywhere = [](size_t) { return true; };
  // The ASCII paths need both sides ASCII.
  bool ascii = haystackASCII && isASCIIText(needle);
  // A byte match between well-formed UTF-8 strings can only start and end on character boundaries,
  // so no stop check is needed.
  if (!fold && (ascii || literal)) {
    // Well-formed UTF-8 matches UTF-8 only on character boundaries.
    scan(haystack, needle, backwards, everywhere, onMatch);
    return;
  }
  if (ascii) {
    // Lowering ASCII keeps every byte in place, so offsets in the lowered copies are offsets in
    // the haystack.
    scan(std::string_view(loweredASCII(haystack)), std::string_view(loweredASCII(needle)), backwards, everywhere,
         onMatch);
    return;
  }
  // Each composed character sequence (each character when literal) maps to
  // its comparable text; matches must begin and end between sequences.
  icu::UnicodeString key;
  // Sorted by both fields, since offsets grow with bytes; lets a key offset be mapped back to a
  // byte position.
  std::vector<std::pair<size_t, size_t>> stops;  // (offset in key, byte in haystack)
  size_t start = 0;
  for (size_t i = 0; i <= haystack.size();) {
    size_t n = i < haystack.size() ? leadLength(haystack, i) : 0;
    // A stop goes before each character that begins a sequence (every character when literal) and
    // at the end. For "e" followed by a combining acute (bytes 65 CC 81), the stops are (0,0) and
    // (2,3).
    if (i == haystack.size() || (i > start && (literal || beginsSequence(decode(haystack, i, n))))) {
      stops.emplace_back(static_cast<size_t>(key.length()), start);
      key.append(comparable(haystack.substr(start, i - start), literal, fold));
      start = i;
    }
    // n is 0 only once i has reached the end.
    if (n == 0) break;
    i += n;
  }
  stops.emplace_back(static_cast<size_t>(key.length()), haystack.size());
  auto stopAt = [&](size_t offset) {
    // The first stop whose key offset is not below the given offset.
    return std::lower_bound(stops.begin(), stops.end(), std::pair<size_t, size_t>(offset, 0));
  };
  icu::UnicodeString target = comparable(needle, literal, fold);
  scan(
      std::u16string_view(key.getBuffer(), key.length()), std::u16string_view(target.getBuffer(), target.length()),
      backwards,
      [&](size_t offset) {
        auto stop = stopAt(offset);
        // Only an exact stop counts, so a match cannot end inside a sequence: with the stops
        // above, "e" matches key range [0,1), but 1 is no stop, so it is rejected; a precomposed
        // "é" decomposes to the whole key [0,2) and is reported as bytes [0,3).
        return stop != stops.end() && stop->first == offset;
      },
      [&](size_t begin, size_t end) { return onMatch(stopAt(begin)->second, stopAt(end)->second); });
}

// --- Numbers ---------------------------------------------------------------

std::string_view afterSpace(std::string_view s) {
  // White space and newlines as that set defines them, including non-ASCII ones.
  const NSCharacterSet& space = *NSCharacterSet::whitespaceAndNewlineCharacterSet();
  size_t i = 0;
  while (i < s.size()) {
    size_t n = leadLength(s, i);
    if (!space.longCharacterIsMember(decode(s, i, n))) break;
    i += n;
  }
  return s.substr(i);
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

long long parseInteger(std::string_view s) {
  s = afterSpace(s);
  bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  // The negative limit is 2^63, which fits in unsigned long long but not in long long.
  const unsigned long long limit = negative ? 1ULL + LLONG_MAX : LLONG_MAX;
  unsigned long long magnitude = 0;
  for (char ch : s) {
    if (!isDigit(ch)) break;
    unsigned digit = ch - '0';
    // Would the next digit pass the limit? Then the value saturates: twenty 9s give LLONG_MAX.
    // Parsing also stops at the first non-digit, so "12ab" gives 12, and "" or "abc" give 0.
    if (magnitude > (limit - digit) / 10) {
      magnitude = limit;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<long long>(magnitude);
  // "-9223372036854775808" reaches exactly the limit; negating it as a long long would overflow,
  // so LLONG_MIN is returned directly.
  return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
}

locale_t cLocale() {
  // Made once; parsing under "C" keeps '.' the decimal point whatever the process locale is.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

}  // namespace

NSString::NSString(std::string utf8) : utf8_(std::move(utf8)) {
  // measure fills length_ when the bytes are well-formed; otherwise the repaired text is counted
  // instead.
  if (!measure(utf8_, length_)) {
    utf8_ = repaired(utf8_);
    length_ = unitsIn(utf8_);
  }
}

// Malformed bytes give nullptr here instead of being repaired.
Ref<NSString> NSString::stringIfWellFormed(std::string_view utf8) {
  NSUInteger length;
  if (!measure(utf8, length)) return nullptr;
  return make(std::string(utf8), length);
}

bool NSString::isWellFormedUTF8(std::string_view utf8) {
  NSUInteger length;
  return measure(utf8, length);
}

// Both byte offsets must fall on character boundaries; callers pass search matches or trimming
// positions.
Ref<NSString> NSString::slice(size_t beginByte, size_t endByte) const {
  std::string text = utf8_.substr(beginByte, endByte - beginByte);
  NSUInteger length = isASCII() ? text.size() : unitsIn(text);
  return make(std::move(text), length);
}

unichar NSString::characterAtIndex(NSUInteger index) const {
  // index counts UTF-16 units, not bytes or characters.
  if (index >= length_) rangeError("characterAtIndex:", NSMakeRange(index, 1), length_);
  if (isASCII()) return static_cast<unsigned char>(utf8_[index]);
  size_t byte = 0;
  for (NSUInteger units = 0;;) {
    size_t n = leadLength(utf8_, byte);
    NSUInteger width = n == 4 ? 2 : 1;
    // For "a" followed by a four-byte character, index 1 or 2 lands in the second character's
    // width of 2; index 1 answers its lead surrogate, index 2 its trail.
    if (units + width > index) {
      UChar32 c = decode(utf8_, byte, n);
      if (width == 1) return static_cast<unichar>(c);
      return static_cast<unichar>(units == index ? U16_LEAD(c) : U16_TRAIL(c));
    }
    units += width;
    byte += n;
  }
}

Ref<NSString> NSString::substringWithRange(NSRange range) const {
  // Compared this way so that location + length cannot overflow.
  if (range.location > length_ || range.length > length_ - range.location)
    rangeError("substringWithRange:", range, length_);
  if (isASCII()) return make(utf8_.substr(range.location, range.length), range.length);
  if (range.length == 0) return make({}, 0);
  // Byte offsets of both ends; an end may fall between the halves of a pair.
  struct Cut {
    size_t byte = 0;
    bool insidePair = false;
  };
  // Walks from a character boundary (`byte`, at code unit `units`) to `index`.
  auto locate = [&](NSUInteger index, size_t byte, NSUInteger units) {
    while (units < index) {
      size_t n = leadLength(utf8_, byte);
      // The index falls between the two halves of a surrogate pair.
      if (n == 4 && units + 1 == index) return Cut{byte, true};
      units += n == 4 ? 2 : 1;
      byte += n;
    }
    return Cut{byte, false};
  };
  Cut begin = locate(range.location, 0, 0);
  // The end search starts from the begin cut; its unit count is location, minus one when that cut
  // sits inside a pair.
  Cut end = locate(NSMaxRange(range), begin.byte, range.location - begin.insidePair);
  std::string text;
  size_t from = begin.byte;
  // Cutting "😀b" at {1, 2}: begin is byte 0 inside the pair, end is byte 5; the result is a
  // replacement character followed by "b", of length 2.
  if (begin.insidePair) {
    text += kReplacementCharacter;
    from += 4;
  }
  if (end.byte > from) text.append(utf8_, from, end.byte - from);
  if (end.insidePair) text += kReplacementCharacter;
  return make(std::move(text), range.length);
}

Ref<NSString> NSString::substringFromIndex(NSUInteger from) const {
  if (from > length_) rangeError("substringFromIndex:", NSMakeRange(from, 0), length_);
  return substringWithRange(NSMakeRange(from, length_ - from));
}

Ref<NSString> NSString::substringToIndex(NSUInteger to) const {
  if (to > length_) rangeError("substringToIndex:", NSMakeRange(0, to), length_);
  return substringWithRange(NSMakeRange(0, to));
}

Ref<NSString> NSString::stringByReplacingCharactersInRange(NSRange range, const std::string& replacement) const {
  if (range.location > length_ || range.length > length_ - range.location)
    rangeError("stringByReplacingCharactersInRange:withString:", range, length_);
  // A range edge inside a surrogate pair leaves a replacement character on that side, as
  // substringWithRange does.
  return stringWithUTF8String(substringToIndex(range.location)->UTF8String() + replacement +
                              substringFromIndex(range.location + range.length)->UTF8String());
}

NSRange NSString::rangeOfString(const std::string& text, NSStringCompareOptions options) const {
  std::string storage;
  NSRange found{NSNotFound, 0};
  // Answering false stops at the first match found, which is the last one when NSBackwardsSearch
  // is set.
  search(utf8_, isASCII(), wellFormed(text, storage), options, [&](size_t begin, size_t end) {
    std::string_view all(utf8_);
    found = isASCII() ? NSMakeRange(begin, end - begin)
                      : NSMakeRange(unitsIn(all.substr(0, begin)), unitsIn(all.substr(begin, end - begin)));
    return false;
  });
  return found;
}

bool NSString::containsString(const std::string& text) const { return rangeOfString(text).location != NSNotFound; }

bool NSString::hasPrefix(const std::string& prefix) const {
  std::string storage;
  std::string_view text = wellFormed(prefix, storage);
  // An empty prefix never matches; the comparison is byte for byte, without normalization or case
  // folding.
  return !text.empty() && std::string_view(utf8_).starts_with(text);
}

bool NSString::hasSuffix(const std::string& suffix) const {
  std::string storage;
  std::string_view text = wellFormed(suffix, storage);
  return !text.empty() && std::string_view(utf8_).ends_with(text);
}

Ref<NSString> NSString::stringByAppendingString(const std::string& text) const {
  std::string storage;
  std::string_view tail = wellFormed(text, storage);
  return make(utf8_ + std::string(tail), length_ + unitsIn(tail));
}

Ref<NSString> NSString::stringByReplacingOccurrencesOfString(const std::string& target,
                                                             const std::string& replacement) const {
  std::string targetStorage, replacementStorage;
  std::string_view with = wellFormed(replacement, replacementStorage);
  std::string out;
  size_t copied = 0;
  // With options 0, non-ASCII text is matched by composed character sequences. An empty target
  // never matches, so the text comes back unchanged.
  search(utf8_, isASCII(), wellFormed(target, targetStorage), 0, [&](size_t begin, size_t end) {
    out.append(utf8_, copied, begin - copied);
    out += with;
    copied = end;
    return true;
  });
  out.append(utf8_, copied);
  NSUInteger length = unitsIn(out);
  return make(std::move(out), length);
}

std::vector<Ref<NSString>> NSString::componentsSeparatedByString(const std::string& separator) const {
  std::string storage;
  std::vector<Ref<NSString>> parts;
  size_t start = 0;
  // Adjacent separators give empty parts; with no match, or an empty separator, the result is a
  // single part holding the whole text.
  search(utf8_, isASCII(), wellFormed(separator, storage), 0, [&](size_t begin, size_t end) {
    parts.push_back(slice(start, begin));
    start = end;
    return true;
  });
  parts.push_back(slice(start, utf8_.size()));
  return parts;
}

Ref<NSString> NSString::stringByTrimmingCharactersInSet(const Ref<NSCharacterSet>& set) const {
  if (!set) throw NSException(NSException::InvalidArgument, "-[NSString stringByTrimmingCharactersInSet:]: nil set");
  size_t begin = 0, end = utf8_.size();
  while (begin < end) {
    size_t n = leadLength(utf8_, begin);
    if (!set->longCharacterIsMember(decode(utf8_, begin, n))) break;
    begin += n;
  }
  while (end > begin) {
    size_t start = end - 1;
    while ((byteAt(utf8_, start) & 0xC0) == 0x80) --start;
    if (!set->longCharacterIsMember(decode(utf8_, start, end - start))) break;
    end = start;
  }
  return slice(begin, end);
}

Ref<NSString> NSString::lowercaseString() const {
  if (isASCII()) return make(loweredASCII(utf8_), length_);
  // Root locale, so no language-specific rules apply; the length is counted again because case
  // mapping can change it.
  std::string text = toUTF8(fromUTF8(utf8_).toLower(icu::Locale::getRoot()));
  NSUInteger length = unitsIn(text);
  return make(std::move(text), length);
}

Ref<NSString> NSString::uppercaseString() const {
  if (isASCII()) {
    std::string text = utf8_;
    for (char& ch : text) ch = upperASCII(ch);
    return make(std::move(text), length_);
  }
  // Uppercasing can lengthen text: "ß" becomes "SS".
  std::string text = toUTF8(fromUTF8(utf8_).toUpper(icu::Locale::getRoot()));
  NSUInteger length = unitsIn(text);
  return make(std::move(text), length);
}

Ref<NSString> NSString::capitalizedString() const {
  // The text is cut before each word start; a chunk that starts a word is
  // title-cased as a whole (first character title case, the rest lower case
  // with its context, e.g. for a final sigma); the chunk before the first
  // word is lower-cased.
  std::string out;
  out.reserve(utf8_.size());
  size_t chunkStart = 0;
  bool chunkIsWord = false;
  auto flush = [&](size_t end) {
    std::string_view chunk(utf8_.data() + chunkStart, end - chunkStart);
    if (isASCII()) {
      for (size_t k = 0; k < chunk.size(); ++k)
        out += k == 0 && chunkIsWord ? upperASCII(chunk[k]) : lowerASCII(chunk[k]);
      return;
    }
    icu::UnicodeString text = fromUTF8(chunk);
    // The whole chunk is title-cased without adjusting where the break falls, so its first
    // character gets title case and the rest lower case.
    if (chunkIsWord)
      text.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT);
    else text.toLower(icu::Locale::getRoot());
    text.toUTF8String(out);
  };
  bool afterCased = false;
  for (size_t i = 0; i < utf8_.size();) {
    size_t n = leadLength(utf8_, i);
    UChar32 c = decode(utf8_, i, n);
    // Case-ignorable characters such as the apostrophe neither start nor end a word, so "it's"
    // becomes "It's" and not "It'S".
    if (!u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE)) {
      bool cased = u_hasBinaryProperty(c, UCHAR_CASED);
      // A word starts at a cased character not preceded by another cased one: "x2y" has two words
      // and becomes "X2Y".
      if (cased && !afterCased) {
        flush(i);
        chunkStart = i;
        chunkIsWord = true;
      }
      afterCased = cased;
    }
    i += n;
  }
  flush(utf8_.size());
  // ASCII case mapping keeps every byte, so the old length holds.
  NSUInteger length = isASCII() ? length_ : unitsIn(out);
  return make(std::move(out), length);
}

NSComparisonResult NSString::compare(const std::string& other, NSStringCompareOptions options) const {
  std::string storage;
  std::string_view text = wellFormed(other, storage);
  bool fold = options & NSCaseInsensitiveSearch;
  bool literal = options & NSLiteralSearch;
  if (isASCII() && isASCIIText(text)) {
    // For ASCII, byte order is code point order.
    if (!fold) return orderOf(std::string_view(utf8_).compare(text));
    size_t common = std::min(utf8_.size(), text.size());
    for (size_t i = 0; i < common; ++i) {
      char a = lowerASCII(utf8_[i]), b = lowerASCII(text[i]);
      // "abc" against "ABD": a and b fold equal, then c < d, so the result is ascending.
      if (a != b) return a < b ? NSOrderedAscending : NSOrderedDescending;
    }
    return orderOf(utf8_.size() < text.size() ? -1 : utf8_.size() > text.size() ? 1 : 0);
  }
  // UTF-16 code unit order of the decomposed (and, with the option, folded) texts.
  return orderOf(comparable(utf8_, literal, fold).compare(comparable(text, literal, fold)));
}

int NSString::intValue() const {
  // Values past the int range saturate: "99999999999" gives INT_MAX.
  return static_cast<int>(std::clamp<long long>(parseInteger(utf8_), INT_MIN, INT_MAX));
}

NSInteger NSString::integerValue() const { return parseInteger(utf8_); }

namespace {

// The decimal number at the start of the text (after white space): sign,
// digits, fraction, exponent; empty when there are no digits. Only this
// checked prefix reaches strtod, so no hexadecimal, "inf" or "nan".
std::string numberPrefix(std::string_view text) {
  std::string_view s = afterSpace(text);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && isDigit(s[i]); ++i) ++digits;
  // A sign or point alone is no number: "." and "-" give empty, while ".5" is kept.
  if (digits == 0) return {};
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // An exponent counts only with digits: "1e" keeps "1", and "12.5e3x" gives "12.5e3".
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      i = j;
    }
  }
  return std::string(s.substr(0, i));
}

}  // namespace

double NSString::doubleValue() const {
  std::string number = numberPrefix(utf8_);
  // No digits gives 0 without calling strtod_l.
  return number.empty() ? 0 : strtod_l(number.c_str(), nullptr, cLocale());
}

float NSString::floatValue() const {
  // Read as a float directly: rounding through a double could round twice.
  std::string number = numberPrefix(utf8_);
  return number.empty() ? 0 : strtof_l(number.c_str(), nullptr, cLocale());
}

bool NSString::boolValue() const {
  std::string_view s = afterSpace(utf8_);
  if (s.empty()) return false;
  // Only the first character is checked here, so "yes", "true" and "t" are all true.
  if (s[0] == 'Y' || s[0] == 'y' || s[0] == 'T' || s[0] == 't') return true;
  if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
  size_t zeros = s.find_first_not_of('0');
  // After a sign and leading zeros, a nonzero digit decides: "-007" is true, while "000" and "0.5"
  // are false.
  return zeros != std::string_view::npos && s[zeros] >= '1' && s[zeros] <= '9';
}

bool NSString::isEqual(const NSObject* other) const {
  auto text = dynamic_cast<const NSString*>(other);
  // Byte equality: a composed and a decomposed "é" are different strings here.
  return text && text->utf8_ == utf8_;
}

void NSString::declareRuntimeFace(objc::ClassDeclaration<NSString>& d) {
  d.method("length", &NSString::length);
  d.method("characterAtIndex:", &NSString::characterAtIndex);
  d.method("substringFromIndex:", &NSString::substringFromIndex);
  d.method("substringToIndex:", &NSString::substringToIndex);
  d.method("stringByReplacingCharactersInRange:withString:", &NSString::stringByReplacingCharactersInRange);
  d.method("containsString:", &NSString::containsString);
  d.method("hasPrefix:", &NSString::hasPrefix);
  d.method("hasSuffix:", &NSString::hasSuffix);
  d.method("stringByAppendingString:", &NSString::stringByAppendingString);
  d.method("stringByReplacingOccurrencesOfString:withString:", &NSString::stringByReplacingOccurrencesOfString);
  d.method("stringByTrimmingCharactersInSet:", &NSString::stringByTrimmingCharactersInSet);
  d.method("lowercaseString", &NSString::lowercaseString);
  d.method("uppercaseString", &NSString::uppercaseString);
  d.method("capitalizedString", &NSString::capitalizedString);
  d.method(
      "compare:", +[](NSString* self, std::string other) { return self->compare(other); });
  d.method("caseInsensitiveCompare:", &NSString::caseInsensitiveCompare);
  d.method(
      "isEqualToString:", +[](NSString* self, std::string other) { return self->UTF8String() == other; });
  d.method("componentsSeparatedByString:", &NSString::componentsSeparatedByString);
  d.method("intValue", &NSString::intValue);
  d.method("integerValue", &NSString::integerValue);
  d.method("longLongValue", &NSString::longLongValue);
  d.method("doubleValue", &NSString::doubleValue);
  d.method("floatValue", &NSString::floatValue);
  d.method("stringByRemovingPercentEncoding", &NSString::stringByRemovingPercentEncoding);
  d.method("boolValue", &NSString::boolValue);
  // stringWithString: is served by stringWithUTF8String.
  d.classMethod("stringWithString:", &NSString::stringWithUTF8String);
}

Ref<NSString> NSString::stringByAddingPercentEncodingWithAllowedCharacters(const Ref<NSCharacterSet>& allowed) const {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8_.size());
  for (size_t i = 0; i < utf8_.size();) {
    const size_t n = leadLength(utf8_, i);
    const UChar32 c = decode(utf8_, i, n);
    // With a null set nothing is allowed, so every character is encoded.
    if (allowed && allowed->longCharacterIsMember(static_cast<unsigned>(c))) {
      out.append(utf8_, i, n);
    } else {
      // Each UTF-8 byte of the character is encoded on its own: "é" becomes "%C3%A9".
      for (size_t k = i; k < i + n; ++k) {
        out += '%';
        out += digits[byteAt(utf8_, k) >> 4];
        out += digits[byteAt(utf8_, k) & 15];
      }
    }
    i += n;
  }
  return stringWithUTF8String(std::move(out));
}

Ref<NSString> NSString::stringByRemovingPercentEncoding() const {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(utf8_.size());
  for (size_t i = 0; i < utf8_.size(); ++i) {
    if (utf8_[i] != '%') {
      out += utf8_[i];
      continue;
    }
    // A "%" needs two hex digits after it: "%4" at the end or "%zz" gives nullptr.
    if (i + 2 >= utf8_.size() || hex(utf8_[i + 1]) < 0 || hex(utf8_[i + 2]) < 0) return nullptr;
    out += static_cast<char>(hex(utf8_[i + 1]) * 16 + hex(utf8_[i + 2]));
    i += 2;
  }
  // Decoded bytes that are not well-formed UTF-8, such as a lone "%C3", give nullptr.
  return stringIfWellFormed(out);
}
