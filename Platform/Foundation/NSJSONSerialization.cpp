#include "Platform/Foundation/NSJSONSerialization.h"

// The reader skips white space and copies strings with SSE2, which every
// x86-64 processor has. Only the reader is built so: the writers stay as in
// other libraries that use them.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#include <rapidjson/reader.h>
#undef RAPIDJSON_SSE2
#else
#include <rapidjson/reader.h>
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <typeinfo>

#include "Platform/Foundation/ByteOrderMark.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/TextHash.h"

namespace {

// The reader's 16-byte scans are specialised for its own two stream types,
// and start with a byte-by-byte walk to an aligned address. These streams,
// the same but of types of their own, skip white space and scan strings
// eight unaligned bytes at a time instead, which costs less on the short
// runs of pretty-printed text. Every text read has kLookAhead readable
// bytes past its terminating NUL, and no scan goes past that NUL.
struct WordStream : rapidjson::StringStream {
  using GenericStringStream::GenericStringStream;
};
struct InsituWordStream : rapidjson::InsituStringStream {
  using GenericInsituStringStream::GenericInsituStringStream;
};

constexpr uint64_t kEachByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t loadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The bytes of a word (little-endian) that end a run of plain string
// characters: '"', '\\' and those below 0x20, each marked by its high bit.
// Marks above the first one may be false, so only the first is used.
uint64_t stringEnds(uint64_t word) {
  auto zeroBytes = [](uint64_t x) { return (x - kEachByte) & ~x & kHighBits; };
  return zeroBytes(word ^ (kEachByte * '"')) | zeroBytes(word ^ (kEachByte * '\\')) |
         ((word - kEachByte * 0x20) & ~word & kHighBits);
}

size_t firstMarked(uint64_t marks) { return static_cast<size_t>(std::countr_zero(marks)) / 8; }

template <class Char> Char* skipWhiteSpace(Char* p) {
  for (;;) {
    if (*p == ' ') {
      // Indentation: runs of spaces, a word at a time.
      uint64_t notSpaces = loadWord(p) ^ (kEachByte * ' ');
      p += notSpaces ? firstMarked(notSpaces) : 8;
    } else if (*p == '\n' || *p == '\r' || *p == '\t') {
      ++p;
    } else {
      return p;
    }
  }
}

}  // namespace

// Kept in registers while reading, as the reader's own streams are.
template <> struct rapidjson::StreamTraits<WordStream> {
  enum { copyOptimization = 1 };
};
template <> struct rapidjson::StreamTraits<InsituWordStream> {
  enum { copyOptimization = 1 };
};

template <> inline void rapidjson::SkipWhitespace(WordStream& is) { is.src_ = skipWhiteSpace(is.src_); }
template <> inline void rapidjson::SkipWhitespace(InsituWordStream& is) { is.src_ = skipWhiteSpace(is.src_); }

// Plain string characters copied to the reader's stack a word at a time.
template <> template <> inline void rapidjson::Reader::ScanCopyUnescapedString(WordStream& is, StackStream<char>& os) {
  const char* p = is.src_;
  for (;;) {
    uint64_t word = loadWord(p);
    if (uint64_t ends = stringEnds(word)) {
      size_t plain = firstMarked(ends);
      char* out = static_cast<char*>(os.Push(static_cast<SizeType>(plain)));
      for (size_t i = 0; i < plain; ++i) out[i] = p[i];
      is.src_ = p + plain;
      return;
    }
    std::memcpy(os.Push(8), &word, 8);
    p += 8;
  }
}

// Plain string characters passed over where they lie, or moved down over
// the room that escapes decoded before them have left.
template <> template <>
inline void rapidjson::Reader::ScanCopyUnescapedString(InsituWordStream& is, InsituWordStream&) {
  char* p = is.src_;
  char* q = is.dst_;
  for (;;) {
    uint64_t word = loadWord(p);
    uint64_t ends = stringEnds(word);
    size_t plain = ends ? firstMarked(ends) : 8;
    if (q != p)
      for (size_t i = 0; i < plain; ++i) q[i] = p[i];
    p += plain;
    q += plain;
    if (ends) break;
  }
  is.src_ = p;
  is.dst_ = q;
}

namespace {

using rapidjson::SizeType;

// The message goes under the platform's NSDebugDescription and also serves
// as the localized description, so that it is what gets shown.
// `reason`: the message without where (NSError::LocalizedFailureReasonKey),
// when it says more than where.
void setError(Ref<NSError>* error, long long code, std::string message, std::optional<size_t> index = std::nullopt,
              const std::string& reason = {}) {
  if (!error) return;
  auto text = NSString::stringWithUTF8String(std::move(message));
  std::vector<NSDictionary::Entry> entries{{NSString::stringWithUTF8String("NSDebugDescription"), text},
                                           {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey), text}};
  if (!reason.empty())
    entries.emplace_back(NSString::stringWithUTF8String(NSError::LocalizedFailureReasonKey),
                         NSString::stringWithUTF8String(reason));
  if (index)
    entries.emplace_back(NSString::stringWithUTF8String(NSJSONSerialization::ErrorIndexKey),
                         NSNumber::numberWithUnsignedLongLong(*index));
  auto userInfo = std::make_shared<NSDictionary>(std::move(entries));
  *error = NSError::errorWithDomain("NSCocoaErrorDomain", code, std::move(userInfo));
}

// Turns the reader's events into objects. Finished values wait on one
// stack; inside an object its keys and values alternate there until the
// object ends and takes them.
//
// A Careful builder repairs what escapes produce (a lone low surrogate),
// for a reader of text whose raw encoding is checked (as it goes, or
// beforehand). The other one serves a reader that copies strings without
// checking them and refuses any string that is not well-formed once
// decoded; text it refuses is read again carefully, which then gives the
// exact error.
template <bool Careful> class ObjectBuilder {
 public:
  // `size`: the length of the text, which sizes the caches.
  ObjectBuilder(unsigned options, size_t size)
      : keys_(cacheBits(size, StringCacheBits)),
        values_(cacheBits(size, StringCacheBits)),
        numbers_(cacheBits(size, NumberCacheBits)),
        mutableContainers_(options & NSJSONSerialization::ReadingMutableContainers),
        fragmentsAllowed_(options & NSJSONSerialization::ReadingFragmentsAllowed) {
    stack_.resize(InitialStack);
  }

  bool Null() { return scalar(NSNull::null()); }
  bool Bool(bool b) { return scalar(b ? True() : False()); }
  // Numbers come as their text (kParseNumbersAsStringsFlag): the reader's
  // own conversion of long mantissas can be far off. Equal texts make equal
  // numbers, so a short text read again takes the number made before.
  bool RawNumber(const char* text, SizeType length, bool) {
    std::string_view digits(text, length);
    // One to three digits: a small integer, read at once.
    if (length <= 3 && std::all_of(text, text + length, [](char c) { return c >= '0' && c <= '9'; })) {
      int value = 0;
      for (char c : digits) value = value * 10 + (c - '0');
      if (value < SmallIntegers) return scalar(smallInteger(value));
    }
    if (length > ShortNumber) {
      id value = number(digits);
      return value && scalar(std::move(value));
    }
    NumberSlot& slot = numbers_[textHash(digits)];
    if (!slot.number || slot.length != length || std::memcmp(slot.text, text, length) != 0) {
      id value = number(digits);
      if (!value) return false;
      slot.number = std::move(value);
      slot.length = length;
      std::memcpy(slot.text, text, length);
    }
    return scalar(slot.number);
  }
  // With numbers as text the reader calls none of these.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }
  bool String(const char* text, SizeType length, bool) {
    Ref<NSString> value = string(values_, std::string_view(text, length));
    return value && scalar(std::move(value));
  }
  bool Key(const char* text, SizeType length, bool) {
    Ref<NSString> key = string(keys_, std::string_view(text, length));
    if (!key) return false;
    push(std::move(key));
    return true;
  }
  bool StartObject() { return open(); }
  bool StartArray() { return open(); }

  bool EndArray(SizeType count) {
    --depth_;
    if (count == 0 && !mutableContainers_) {
      push(emptyArray());
      return true;
    }
    auto first = top() - count;
    std::vector<id> elements(std::make_move_iterator(first), std::make_move_iterator(top()));
    size_ -= count;
    if (mutableContainers_) push(std::make_shared<NSMutableArray>(std::move(elements)));
    else push(std::make_shared<NSArray>(std::move(elements)));
    return true;
  }

  bool EndObject(SizeType count) {
    --depth_;
    if (count == 0 && !mutableContainers_) {
      push(emptyDictionary());
      return true;
    }
    auto first = top() - 2 * static_cast<std::ptrdiff_t>(count);
    std::vector<NSDictionary::Entry> entries;
    entries.reserve(count);
    // Keys are plain strings made here, so their text is known.
    for (auto it = first; it != top(); it += 2) {
      const std::string* text = &static_cast<const NSString&>(*it[0]).UTF8String();
      entries.push_back({std::move(it[0]), std::move(it[1]), text});
    }
    size_ -= 2 * count;
    if (mutableContainers_) push(std::make_shared<NSMutableDictionary>(NSDictionary::StringKeys{}, std::move(entries)));
    else push(std::make_shared<NSDictionary>(NSDictionary::StringKeys{}, std::move(entries)));
    return true;
  }

  id result() { return std::move(stack_[size_ - 1]); }
  /// Why the builder stopped the reader, or empty.
  const std::string& failure() const { return failure_; }
  /// How many bytes before the reader's place of failure the failure lies:
  /// the reader stops past the bracket that opens one level too many.
  size_t failureBehind() const { return failureBehind_; }

 private:
  // Numbers and strings never change, so one object can stand for every
  // occurrence of a common value: true, false, small integers, empty
  // immutable containers, short strings such as keys and class names, and
  // short number texts. That saves most allocations.
  static constexpr int SmallIntegers = 256;
  static constexpr size_t ShortString = 39;
  static constexpr unsigned StringCacheBits = 10;
  static constexpr size_t ShortNumber = 24;
  static constexpr unsigned NumberCacheBits = 8;
  // Room for the values of a few nested objects, so that the stack rarely grows.
  static constexpr size_t InitialStack = 256;

  // A cache slot holds the last string whose text hashed to it, with the
  // full hash and a copy of the text, so that a look-up reads the slot
  // alone. Keys and values have caches of their own: the few names an
  // app description uses as keys stay cached among its many one-off values.
  struct alignas(64) StringSlot {
    uint64_t hash = 0;
    Ref<NSString> string;
    uint8_t length = 0;
    char text[ShortString];
  };
  static_assert(sizeof(StringSlot) == 64, "a slot fills one cache line");
  // A cache slot holds the last number whose text hashed to it, with that text.
  struct NumberSlot {
    id number;
    size_t length = 0;
    char text[ShortNumber];
  };

  // The caches live with the builder, on the reader's stack (two fewer heap
  // blocks per reading), with room for their largest size; a short text
  // (a settings file, a server's answer) sets up and touches only a few
  // slots, one to each 64 bytes of text.
  static unsigned cacheBits(size_t size, unsigned most) {
    return std::clamp(static_cast<unsigned>(std::bit_width(size / 64)), 4u, most);
  }
  template <class Slot, unsigned MostBits> class Cache {
   public:
    explicit Cache(unsigned bits) : bits_(bits) { std::uninitialized_default_construct_n(slots(), count()); }
    ~Cache() { std::destroy_n(slots(), count()); }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;
    /// The slot of a text by its hash.
    Slot& operator[](uint64_t hash) { return slots()[hash >> (64 - bits_)]; }

   private:
    size_t count() const { return size_t{1} << bits_; }
    Slot* slots() { return std::launder(reinterpret_cast<Slot*>(storage_)); }
    unsigned bits_;
    alignas(Slot) std::byte storage_[sizeof(Slot) << MostBits];
  };
  using StringCache = Cache<StringSlot, StringCacheBits>;

  static const id& True() {
    static const id value = NSNumber::numberWithBool(true);
    return value;
  }
  static const id& False() {
    static const id value = NSNumber::numberWithBool(false);
    return value;
  }
  static const id& smallInteger(int value) {
    static const std::vector<id> numbers = [] {
      std::vector<id> all;
      for (int i = 0; i < SmallIntegers; ++i) all.push_back(NSNumber::numberWithLongLong(i));
      return all;
    }();
    return numbers[static_cast<size_t>(value)];
  }
  static const id& emptyArray() {
    static const id value = std::make_shared<NSArray>();
    return value;
  }
  static const id& emptyDictionary() {
    static const id value = std::make_shared<NSDictionary>();
    return value;
  }

  // The number of a valid JSON number text, or none (with the failure)
  // when it is too large for a double.
  id number(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (std::find_if(begin, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
      long long integer;
      if (std::from_chars(begin, end, integer).ec == std::errc()) {
        if (integer >= 0 && integer < SmallIntegers) return smallInteger(static_cast<int>(integer));
        return NSNumber::numberWithLongLong(integer);
      }
      unsigned long long natural;
      if (*begin != '-' && std::from_chars(begin, end, natural).ec == std::errc())
        return NSNumber::numberWithUnsignedLongLong(natural);
    }
    double value;
    if (std::from_chars(begin, end, value).ec != std::errc()) {
      // Out of range: too large is an error, too small reads as zero.
      if (isTooLarge(text)) {
        failure_ = "Number too big to be stored in double";
        return nullptr;
      }
      value = *begin == '-' ? -0.0 : 0.0;
    }
    return NSNumber::numberWithDouble(value);
  }

  Ref<NSString> string(StringCache& cache, std::string_view text) {
    if (text.size() > ShortString) return makeString(text);
    uint64_t hash = textHash(text);
    StringSlot& slot = cache[hash];
    if (slot.hash != hash || slot.length != text.size() || !sameShortText(slot.text, text) || !slot.string) {
      Ref<NSString> made = makeString(text);
      if (!made) return nullptr;
      slot.hash = hash;
      slot.length = static_cast<uint8_t>(text.size());
      std::memcpy(slot.text, text.data(), text.size());
      slot.string = std::move(made);
    }
    return slot.string;
  }

  // Whether a short text equals the start of `stored`, compared in words as
  // textHash reads them.
  static bool sameShortText(const char* stored, std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    auto differ = [&](size_t at, auto word) {
      decltype(word) a, b;
      std::memcpy(&a, stored + at, sizeof a);
      std::memcpy(&b, p + at, sizeof b);
      return a != b;
    };
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8)
        if (differ(i, uint64_t{})) return false;
      return !differ(n - 8, uint64_t{});
    }
    if (n >= 4) return !differ(0, uint32_t{}) && !differ(n - 4, uint32_t{});
    return std::memcmp(stored, p, n) == 0;
  }

  Ref<NSString> makeString(std::string_view text) {
    if constexpr (Careful) return std::make_shared<NSString>(std::string(text));
    else return NSString::stringIfWellFormed(text);
  }

  // Whether a valid JSON number that does not fit a double is too large
  // rather than too small: its decimal exponent is positive.
  static bool isTooLarge(std::string_view text) {
    size_t i = text[0] == '-' ? 1 : 0;
    long long magnitude = 0;
    bool significant = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      significant = significant || text[i] != '0';
      if (significant) ++magnitude;
    }
    if (i < text.size() && text[i] == '.') {
      for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        significant = significant || text[i] != '0';
        if (!significant) --magnitude;
      }
    }
    long long exponent = 0;
    if (i < text.size()) {  // 'e' or 'E', a sign, digits
      bool negative = text[++i] == '-';
      if (text[i] == '-' || text[i] == '+') ++i;
      for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
      if (negative) exponent = -exponent;
    }
    return magnitude + exponent > 0;
  }

  bool scalar(id value) {
    if (depth_ == 0 && !fragmentsAllowed_) {
      failure_ = "JSON text did not start with an array or object and the option to allow fragments is not set";
      return false;
    }
    push(std::move(value));
    return true;
  }

  // The value stack holds none past its top (values taken from it are
  // moved out), so that a push is one assignment; it doubles when full.
  void push(id value) {
    if (size_ == stack_.size()) [[unlikely]]
      stack_.resize(2 * size_);
    stack_[size_++] = std::move(value);
  }
  std::vector<id>::iterator top() { return stack_.begin() + static_cast<std::ptrdiff_t>(size_); }

  bool open() {
    if (++depth_ <= NSJSONSerialization::MaxDepth) return true;
    failure_ = "JSON text nests deeper than " + std::to_string(NSJSONSerialization::MaxDepth) + " levels";
    failureBehind_ = 1;
    return false;
  }

  std::vector<id> stack_;
  size_t size_ = 0;
  StringCache keys_;
  StringCache values_;
  Cache<NumberSlot, NumberCacheBits> numbers_;
  unsigned depth_ = 0;
  bool mutableContainers_;
  bool fragmentsAllowed_;
  std::string failure_;
  size_t failureBehind_ = 0;
};

// White space and strings are scanned sixteen aligned bytes at a time,
// which may look up to fifteen bytes past the terminating NUL.
constexpr size_t kLookAhead = 16;
static_assert(NSData::Padding >= kLookAhead);

// Text with a line break every few dozen bytes (pretty-printed: one short
// value per line, as app descriptions are stored) reads faster a word at a
// time: on runs of a few spaces and on short strings the aligned 16-byte
// scans cost more than they save. Other text (long strings above all) is
// scanned 16 bytes at a time. The first few kilobytes tell.
bool readsFasterByWords(std::string_view text) {
  std::string_view sample = text.substr(0, 4096);
  return static_cast<size_t>(std::count(sample.begin(), sample.end(), '\n')) * 64 >= sample.size() && !sample.empty();
}

// "Unescaped control character U+0009 in a string."
std::string controlCharacterInString(unsigned char character) {
  char code[8];
  std::snprintf(code, sizeof code, "U+%04X", character);
  return std::string("Unescaped control character ") + code + " in a string.";
}

// A reading error: what is wrong (`reason`) at the byte `index` of the
// caller's text.
void setReadError(Ref<NSError>* error, const std::string& reason, size_t index) {
  setError(error, NSJSONSerialization::ReadCorruptError,
           "JSON text is not valid: " + reason + " (at byte offset " + std::to_string(index) + ")", index, reason);
}

// How a reading treats the encoding of the text.
enum class Encoding {
  /// Strings copied unchecked; one that is not well-formed once decoded
  /// stops the reading, and the text is read again Carefully.
  Fast,
  /// The raw text checked as it goes; what escapes produce is repaired.
  Careful,
  /// The raw text found well-formed beforehand; what escapes produce is
  /// repaired, as a careful reading does.
  Checked,
};

// One reading of a NUL-terminated text with kLookAhead bytes readable past
// its start + `size`: a NUL byte inside the text therefore ends the reading
// early, which is caught by checking how far it got. Answers none on
// failure, with the error when asked for one. An in-place stream decodes
// strings where they lie (the text is the reader's to change); the other
// kind leaves the text as it is.
// `offset`: where the text starts in what the caller gave (after a
// byte-order mark), so that errors point into the caller's bytes.
template <Encoding encoding, class Stream>
id read(Stream& stream, const char* text, size_t size, size_t offset, unsigned options, Ref<NSError>* error) {
  rapidjson::Reader reader;
  ObjectBuilder<encoding != Encoding::Fast> builder(options, size);
  constexpr bool inPlace = std::is_base_of_v<rapidjson::InsituStringStream, Stream>;
  constexpr unsigned flags = rapidjson::kParseNumbersAsStringsFlag |
                             (inPlace ? unsigned{rapidjson::kParseInsituFlag} : 0u) |
                             (encoding == Encoding::Careful ? unsigned{rapidjson::kParseValidateEncodingFlag} : 0u);
  rapidjson::ParseResult result = reader.Parse<flags>(stream, builder);
  if (result.IsError()) {
    const size_t at = result.Offset() - builder.failureBehind();
    std::string reason = builder.failure().empty() ? rapidjson::GetParseError_En(result.Code()) : builder.failure();
    // The text is NUL-terminated: the byte at the end is readable. The
    // reader's own place is on the byte it stopped at, which an in-place
    // reading has not moved yet.
    const auto stopped = static_cast<unsigned char>(text[at]);
    if (stopped == 0 && at < size && builder.failure().empty()) {
      // A NUL byte ends the reader's text: inside a string the reader calls
      // it a missing quotation mark; elsewhere it says the document is empty
      // or names what it expected. Text with NUL bytes between its
      // characters is UTF-16 (or UTF-32) read as UTF-8.
      reason = result.Code() == rapidjson::kParseErrorStringMissQuotationMark
                   ? controlCharacterInString(stopped)
                   : "NUL byte outside a string: the text looks like UTF-16, not UTF-8.";
    } else if (result.Code() == rapidjson::kParseErrorStringEscapeInvalid && stopped < 0x20) {
      // The reader calls any other raw control character in a string (a
      // tab, a line end) an invalid escape.
      reason = controlCharacterInString(stopped);
    }
    setReadError(error, reason, offset + at);
    return nullptr;
  }
  if (stream.Tell() != size) {
    // Only a NUL byte ends the reader's text before its end.
    setReadError(error, "NUL byte after the document.", offset + stream.Tell());
    return nullptr;
  }
  return builder.result();
}

// Reads text where it lies, in the stream kind that suits its layout. A
// careful reading, which checks every byte and only runs to find an
// error, takes the reader's own streams.
template <Encoding encoding, class Text>
id readSuited(Text* text, size_t size, size_t offset, unsigned options, Ref<NSError>* error) {
  constexpr bool inPlace = !std::is_const_v<Text>;
  if constexpr (encoding != Encoding::Careful) {
    if (readsFasterByWords(std::string_view(text, size))) {
      std::conditional_t<inPlace, InsituWordStream, WordStream> stream(text);
      return read<encoding>(stream, text, size, offset, options, error);
    }
  }
  std::conditional_t<inPlace, rapidjson::InsituStringStream, rapidjson::StringStream> stream(text);
  return read<encoding>(stream, text, size, offset, options, error);
}

// Reads a terminated copy of the text, in place.
template <Encoding encoding> id readCopy(std::string_view text, size_t offset, unsigned options, Ref<NSError>* error) {
  std::string buffer;
  buffer.reserve(text.size() + kLookAhead);
  buffer.assign(text);
  return readSuited<encoding>(buffer.data(), text.size(), offset, options, error);
}

bool isTooLarge(std::string_view text, Ref<NSError>* error) {
  // The reader counts string lengths in 32 bits.
  if (text.size() <= std::numeric_limits<SizeType>::max()) return false;
  setError(error, NSJSONSerialization::ReadCorruptError,
           "JSON text is too large (" + std::to_string(text.size()) + " bytes)");
  return true;
}

// Where the JSON text starts in the caller's bytes: after a UTF-8
// byte-order mark, which is no part of it (ByteOrderMark). None, with the
// error, for a text too large or marked as another encoding.
std::optional<size_t> textStart(std::string_view text, Ref<NSError>* error) {
  if (isTooLarge(text, error)) return std::nullopt;
  if (std::string foreign = ByteOrderMark::foreignEncoding(text); !foreign.empty()) {
    foreign[0] = 'T';
    setReadError(error, foreign + ".", 0);
    return std::nullopt;
  }
  return ByteOrderMark::utf8Length(text);
}

enum class JSONKind { String, Number, Dictionary, Array, Null, Other };

// The JSON kind of an object: exact classes by their type first, which is
// cheaper than a cast, then subclasses.
JSONKind kindOf(const NSObject& object) {
  const std::type_info& type = typeid(object);
  if (type == typeid(NSString)) return JSONKind::String;
  if (type == typeid(NSNumber)) return JSONKind::Number;
  if (type == typeid(NSDictionary) || type == typeid(NSMutableDictionary)) return JSONKind::Dictionary;
  if (type == typeid(NSArray) || type == typeid(NSMutableArray)) return JSONKind::Array;
  if (dynamic_cast<const NSString*>(&object)) return JSONKind::String;
  if (dynamic_cast<const NSNumber*>(&object)) return JSONKind::Number;
  if (dynamic_cast<const NSDictionary*>(&object)) return JSONKind::Dictionary;
  if (dynamic_cast<const NSArray*>(&object)) return JSONKind::Array;
  if (dynamic_cast<const NSNull*>(&object)) return JSONKind::Null;
  return JSONKind::Other;
}

// Walks objects into a RapidJSON writer, stopping at the first thing that
// cannot be written.
template <class Writer> class ObjectWriter {
 public:
  ObjectWriter(Writer& writer, bool sortedKeys) : writer_(writer), sortedKeys_(sortedKeys) {}

  bool write(const NSObject* object, unsigned depth) {
    switch (kindOf(*object)) {
      case JSONKind::String: return writeString(static_cast<const NSString*>(object)->UTF8String(), false);
      case JSONKind::Number: return writeNumber(*static_cast<const NSNumber*>(object));
      case JSONKind::Dictionary: return writeDictionary(*static_cast<const NSDictionary*>(object), depth + 1);
      case JSONKind::Array: return writeArray(*static_cast<const NSArray*>(object), depth + 1);
      case JSONKind::Null: return writer_.Null();
      case JSONKind::Other: break;
    }
    return fail("Invalid type in JSON write (" + object->className() + ")");
  }

  const std::string& failure() const { return failure_; }

 private:
  bool fail(std::string message) {
    failure_ = std::move(message);
    return false;
  }

  bool writeString(const std::string& text, bool key) {
    if (text.size() > std::numeric_limits<SizeType>::max()) return fail("String too long for JSON write");
    // Strings are well-formed UTF-8 from the moment they are made, so the
    // text is copied without checking it again.
    auto length = static_cast<SizeType>(text.size());
    return key ? writer_.Key(text.data(), length) : writer_.String(text.data(), length);
  }

  bool writeNumber(const NSNumber& number) {
    const Slot& value = number.slot();
    switch (number.kind()) {
      case TypeCode::Bool: return writer_.Bool(value.as<bool>());
      case TypeCode::Double: return writeFloating(value.as<double>(), number);
      case TypeCode::Float: return writeFloating(value.as<float>(), number);
      default:
        if (isSignedCode(number.kind())) return writer_.Int64(value.longLongValue());
        return writer_.Uint64(value.unsignedLongLongValue());
    }
  }

  // The shortest text that reads back as the same value, with a decimal
  // point when it would otherwise read as an integer.
  template <class Floating> bool writeFloating(Floating value, const NSNumber& number) {
    if (!std::isfinite(value)) return fail("Invalid number value (" + number.description() + ") in JSON write");
    char text[48];
    char* end = std::to_chars(text, text + sizeof text - 2, value).ptr;
    if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
      *end++ = '.';
      *end++ = '0';
    }
    return writer_.RawValue(text, static_cast<size_t>(end - text), rapidjson::kNumberType);
  }

  bool checkDepth(unsigned depth) {
    if (depth <= NSJSONSerialization::MaxDepth) return true;
    return fail("Nesting deeper than " + std::to_string(NSJSONSerialization::MaxDepth) +
                " levels (or a collection that contains itself) in JSON write");
  }

  bool writeArray(const NSArray& array, unsigned depth) {
    if (!checkDepth(depth)) return false;
    writer_.StartArray();
    for (const id& element : array)
      if (!write(element.get(), depth)) return false;
    return writer_.EndArray(static_cast<SizeType>(array.count()));
  }

  bool writeDictionary(const NSDictionary& dictionary, unsigned depth) {
    if (!checkDepth(depth)) return false;
    for (const NSDictionary::Entry& entry : dictionary)
      if (!entry.keyText) return fail("Invalid (non-string) key in JSON dictionary: " + entry.key->description());
    writer_.StartObject();
    if (sortedKeys_) {
      std::vector<const NSDictionary::Entry*> order;
      order.reserve(dictionary.count());
      for (const NSDictionary::Entry& entry : dictionary) order.push_back(&entry);
      std::sort(order.begin(), order.end(), [](auto a, auto b) { return *a->keyText < *b->keyText; });
      for (const NSDictionary::Entry* entry : order)
        if (!writeMember(*entry, depth)) return false;
    } else {
      for (const NSDictionary::Entry& entry : dictionary)
        if (!writeMember(entry, depth)) return false;
    }
    return writer_.EndObject(static_cast<SizeType>(dictionary.count()));
  }

  bool writeMember(const NSDictionary::Entry& entry, unsigned depth) {
    return writeString(*entry.keyText, true) && write(entry.value.get(), depth);
  }

  Writer& writer_;
  bool sortedKeys_;
  std::string failure_;
};

template <class Writer> bool writeObject(Writer& writer, const id& object, unsigned options, std::string& failure) {
  if (!object) {
    failure = "Cannot write none as JSON";
    return false;
  }
  if (!(options & NSJSONSerialization::WritingFragmentsAllowed)) {
    JSONKind kind = kindOf(*object);
    if (kind != JSONKind::Array && kind != JSONKind::Dictionary) {
      failure = "Invalid top-level type in JSON write (" + object->className() + ")";
      return false;
    }
  }
  ObjectWriter<Writer> objectWriter(writer, options & NSJSONSerialization::WritingSortedKeys);
  if (objectWriter.write(object.get(), 0)) return true;
  failure = objectWriter.failure().empty() ? "JSON write failed" : objectWriter.failure();
  return false;
}

// An output that keeps nothing, for checking whether an object can be written.
struct DiscardingStream {
  using Ch = char;
  void Put(char) {}
  void Flush() {}
};

}  // namespace

id NSJSONSerialization::JSONObjectWithData(std::string_view text, unsigned options, Ref<NSError>* error) {
  const std::optional<size_t> start = textStart(text, error);
  if (!start) return nullptr;
  const size_t offset = *start;
  text.remove_prefix(offset);
  // Most text is read at full speed; text that fails is read again
  // carefully, which reports the error exactly.
  if (id object = readCopy<Encoding::Fast>(text, offset, options, nullptr)) return object;
  return readCopy<Encoding::Careful>(text, offset, options, error);
}

id NSJSONSerialization::JSONObjectWithData(const NSData& data, unsigned options, Ref<NSError>* error) {
  const std::string& bytes = data.bytes();
  if (bytes.capacity() - bytes.size() < kLookAhead) return JSONObjectWithData(std::string_view(bytes), options, error);
  const std::optional<size_t> start = textStart(bytes, error);
  if (!start) return nullptr;
  // Read where it lies: the string ends in a NUL and the look-ahead stays
  // inside its allocation.
  const size_t offset = *start;
  const size_t size = bytes.size() - offset;
  if (id object = readSuited<Encoding::Fast>(bytes.c_str() + offset, size, offset, options, nullptr)) return object;
  return readSuited<Encoding::Careful>(bytes.c_str() + offset, size, offset, options, error);
}

id NSJSONSerialization::JSONObjectWithData(Ref<NSData>&& data, unsigned options, Ref<NSError>* error) {
  std::string bytes = NSData::takeBytes(std::move(data));
  const std::optional<size_t> start = textStart(bytes, error);
  if (!start) return nullptr;
  const size_t offset = *start;
  const size_t size = bytes.size() - offset;
  // Text that is not UTF-8 is read carefully, without changing it, for the
  // exact error. Well-formed text is decoded in place in one reading: only
  // escapes can then make a string that is not well-formed, and they are
  // repaired as a careful reading repairs them.
  if (!NSString::isWellFormedUTF8(std::string_view(bytes).substr(offset)))
    return JSONObjectWithData(std::string_view(bytes), options, error);
  if (bytes.capacity() - bytes.size() < kLookAhead) bytes.reserve(bytes.size() + kLookAhead);
  return readSuited<Encoding::Checked>(bytes.data() + offset, size, offset, options, error);
}

std::optional<std::string> NSJSONSerialization::dataWithJSONObject(const id& object, unsigned options,
                                                                   Ref<NSError>* error) {
  rapidjson::StringBuffer buffer;
  std::string failure;
  bool written;
  if (options & WritingPrettyPrinted) {
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    written = writeObject(writer, object, options, failure);
  } else {
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    written = writeObject(writer, object, options, failure);
  }
  if (!written) {
    setError(error, WriteInvalidError, std::move(failure));
    return std::nullopt;
  }
  return std::string(buffer.GetString(), buffer.GetSize());
}

bool NSJSONSerialization::isValidJSONObject(const id& object) {
  DiscardingStream stream;
  rapidjson::Writer<DiscardingStream> writer(stream);
  std::string failure;
  return writeObject(writer, object, 0, failure);
}

std::string NSJSONSerialization::lineAndColumn(std::string_view text, size_t index) {
  const std::string_view before = text.substr(0, std::min(index, text.size()));
  size_t line = 1, column = 1;
  for (size_t i = std::min(ByteOrderMark::utf8Length(text), before.size()); i < before.size(); ++i) {
    if (before[i] == '\n') line += 1, column = 1;
    else if ((static_cast<unsigned char>(before[i]) & 0xC0) != 0x80) column += 1;  // a character's first byte
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

std::string NSJSONSerialization::readingErrorMessage(std::string_view text, const NSError& error,
                                                     std::string_view file) {
  const NSDictionary* info = error.userInfo().get();
  auto reason = info ? cast<NSString>(info->objectForKey(NSError::LocalizedFailureReasonKey)) : nullptr;
  auto index = info ? cast<NSNumber>(info->objectForKey(ErrorIndexKey)) : nullptr;
  std::string place(file);
  if (index) place += (place.empty() ? "" : ":") + lineAndColumn(text, index->unsignedLongLongValue());
  return (place.empty() ? "" : place + ": ") +
         "not JSON: " + (reason ? reason->UTF8String() : error.localizedDescription());
}

std::string NSJSONSerialization::kindName(const id& object) {
  if (!object) return "nothing";
  switch (kindOf(*object)) {
    case JSONKind::String: return "a string";
    case JSONKind::Number: return static_cast<const NSNumber&>(*object).isBoolean() ? "a boolean" : "a number";
    case JSONKind::Dictionary: return "an object";
    case JSONKind::Array: return "an array";
    case JSONKind::Null: return "null";
    case JSONKind::Other: break;
  }
  return "a " + object->className();
}
