#include "Platform/Contacts/VCardReader.h"

#include <unicode/ucnv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Platform/Contacts/CNLabeledValue.h"
#include "Platform/Foundation/ByteOrderMark.h"
#include "Platform/Foundation/OutsideFile.h"

namespace {

using Field = CNContact::Field;
using Group = CNContact::Group;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

/// Whether the head of a line (its name and parameters) names
/// quoted-printable ("QUOTED-PRINTABLE") or base64 ("BASE64", "ENCODING=B")
/// anywhere, in any case; one pass over it.
void encodingsNamed(std::string_view head, bool& quotedPrintable, bool& base64) {
  quotedPrintable = base64 = false;
  constexpr std::string_view QuotedPrintable = "QUOTED-PRINTABLE", Base64 = "BASE64", EncodingB = "ENCODING=B";
  const auto at = [head](size_t i, std::string_view word) {
    return head.size() - i >= word.size() && equalsIgnoringCase(head.substr(i, word.size()), word);
  };
  // Only where the shortest word still fits; `| 0x20` lower-cases a letter
  // and makes a "b", "e" or "q" of nothing else.
  for (size_t i = 0; i + Base64.size() <= head.size(); ++i) {
    const char letter = static_cast<char>(head[i] | 0x20);
    if (letter == 'b') base64 = base64 || at(i, Base64);
    else if (letter == 'e') base64 = base64 || at(i, EncodingB);
    else if (letter == 'q') quotedPrintable = quotedPrintable || at(i, QuotedPrintable);
  }
}

/// Where the value starts: the first ':' outside double quotes.
size_t colonOf(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

bool isValidUTF8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // ASCII, eight bytes at a time.
    for (uint64_t word = 0; i + sizeof word <= text.size(); i += sizeof word) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if (word & 0x8080808080808080ULL) break;
    }
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    if (more == 0 || i + more >= text.size()) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    const auto c1 = static_cast<unsigned char>(text[i + 1]);
    // No overlong forms, surrogates or code points past U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
      return false;
    i += more + 1;
  }
  return true;
}

/// The bytes in `charset` as UTF-8; none when ICU knows no such set or
/// the bytes do not fit it.
std::optional<std::string> toUTF8(std::string_view bytes, const char* charset) {
  if (bytes.empty()) return std::string();
  std::string out(bytes.size() * 4 + 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_convert("UTF-8", charset, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                      static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<size_t>(length));
  return out;
}

/// Bytes as UTF-8 text: as they are when they are UTF-8, else read as
/// Windows-1252, as older exports write text without a character set.
std::string asText(std::string_view bytes) {
  if (isValidUTF8(bytes)) return std::string(bytes);
  return toUTF8(bytes, "windows-1252").value_or(std::string());
}

std::optional<std::string> decodeQuotedPrintable(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = upper(c);
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
      continue;
    }
    if (i + 1 == text.size()) break;  // a soft break at the very end
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex(text[i + 1]), low = hex(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

/// The first backslash of [at, end) (or comma, with `commas`), else end.
const char* escapeIn(const char* at, const char* end, bool commas) {
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8('\\'), comma = _mm_set1_epi8(commas ? ',' : '\\');
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, comma))));
    if (found != 0) return at + std::countr_zero(found);
  }
#endif
  while (at < end && *at != '\\' && !(commas && *at == ',')) ++at;
  return at;
}

/// Line breaks as LF.
void normaliseLineBreaks(std::string& text) {
  if (text.find('\r') == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') out += text[i];
    else {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  text = std::move(out);
}

/// Hands on the parts of `text` split at `separator` outside double
/// quotes, in order.
template <class F> void forEachOutsideQuotes(std::string_view text, char separator, F&& part) {
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == separator && !quoted) {
      part(text.substr(start, i - start));
      start = i + 1;
    }
  }
  part(text.substr(start));
}

std::string_view unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

struct Parameter {
  std::string name;                 // upper case
  std::vector<std::string> values;  // unquoted
};

/// One property line, taken apart. Reused from line to line: its
/// parameters keep their buffers.
struct Property {
  std::string_view group, name;  // name upper-cased into nameUpper
  std::string nameUpper;
  std::vector<Parameter> parameters;  // the first parameterCount are the line's
  size_t parameterCount = 0;
  std::string_view rawValue;

  std::span<const Parameter> lineParameters() const { return {parameters.data(), parameterCount}; }
  const Parameter* parameter(std::string_view parameterName) const {
    for (const auto& p : lineParameters())
      if (p.name == parameterName) return &p;
    return nullptr;
  }
  std::string_view first(std::string_view parameterName) const {
    const Parameter* p = parameter(parameterName);
    return p && !p->values.empty() ? std::string_view(p->values.front()) : std::string_view();
  }
  /// The TYPE values in lower case (bare 2.1 parameters count as TYPE),
  /// into `all`.
  void types(std::vector<std::string>& all) const {
    all.clear();
    for (const auto& p : lineParameters())
      if (p.name == "TYPE")
        for (const auto& quotedList : p.values)  // a quoted value may hold a list itself
          forEachOutsideQuotes(quotedList, ',', [&all](std::string_view v) {
            std::string& t = all.emplace_back(v);
            std::transform(t.begin(), t.end(), t.begin(), lower);
          });
  }
};

/// `knownColon`: where the value starts when the caller knows it
/// (npos: look for it).
bool parseProperty(std::string_view line, Property& property, size_t knownColon) {
  const size_t colon = knownColon != std::string_view::npos ? knownColon : colonOf(line);
  if (colon == std::string_view::npos) return false;
  property.rawValue = line.substr(colon + 1);
  property.parameterCount = 0;
  bool first = true, named = true;
  forEachOutsideQuotes(line.substr(0, colon), ';', [&](std::string_view item) {
    if (std::exchange(first, false)) {
      const size_t dot = item.find('.');
      property.group = dot == std::string_view::npos ? std::string_view() : item.substr(0, dot);
      property.name = dot == std::string_view::npos ? item : item.substr(dot + 1);
      named = !property.name.empty();
      return;
    }
    if (!named || item.empty()) return;
    if (property.parameterCount == property.parameters.size()) property.parameters.emplace_back();
    Parameter& parameter = property.parameters[property.parameterCount++];
    parameter.values.clear();
    const size_t equals = item.find('=');
    std::string_view values = item;
    if (equals == std::string_view::npos) {
      // 2.1: a bare value; the encodings and charsets say what they are.
      if (equalsIgnoringCase(item, "QUOTED-PRINTABLE") || equalsIgnoringCase(item, "BASE64"))
        parameter.name = "ENCODING";
      else parameter.name = "TYPE";
    } else {
      parameter.name.assign(item.substr(0, equals));
      std::transform(parameter.name.begin(), parameter.name.end(), parameter.name.begin(), upper);
      values = item.substr(equals + 1);
    }
    // Parameter values become texts of the contact (a social profile's
    // service and user, a label of the user's own): UTF-8 as values are.
    forEachOutsideQuotes(values, ',',
                         [&](std::string_view value) { parameter.values.push_back(asText(unquoted(value))); });
  });
  if (!named) return false;
  property.nameUpper.assign(property.name);
  std::transform(property.nameUpper.begin(), property.nameUpper.end(), property.nameUpper.begin(), upper);
  return true;
}

/// Properties that are one text of the contact.
constexpr std::pair<std::string_view, Field> SingleTextProperties[] = {
    {"TITLE", Field::jobTitle},
    {"UID", Field::identifier},
    {"X-MAIDENNAME", Field::previousFamilyName},
    {"X-PHONETIC-FIRST-NAME", Field::phoneticGivenName},
    {"X-PHONETIC-MIDDLE-NAME", Field::phoneticMiddleName},
    {"X-PHONETIC-LAST-NAME", Field::phoneticFamilyName},
    {"X-PHONETIC-ORG", Field::phoneticOrganizationName},
};

/// What a line of one card is made of; the state between the card's lines.
class CardReader {
 public:
  CardReader(const VCardReader::ContactHandler& handler, std::vector<VCardReader::Problem>& problems,
             VCardReader::HashSet& identifiers)
      : handler_(handler), problems_(problems), identifiers_(identifiers) {}

  /// Whether a property of this name (any case) is read; the others are
  /// passed over and need not be held.
  static bool reads(std::string_view name) {
    static constexpr std::string_view Read[] = {
        "BEGIN", "END", "VERSION",         "N",         "ORG",    "NICKNAME", "FN", "NOTE", "TEL", "EMAIL",
        "URL",   "ADR", "X-SOCIALPROFILE", "X-ABLABEL", "X-ABADR"};
    char buffer[24];  // longer than any name read
    if (name.size() > sizeof buffer) return false;
    std::transform(name.begin(), name.end(), buffer, upper);
    const std::string_view upperName(buffer, name.size());
    for (std::string_view each : Read)
      if (upperName == each) return true;
    for (const auto& property : SingleTextProperties)
      if (upperName == property.first) return true;
    return false;
  }

  void begin(size_t line) {
    inCard_ = true;
    startLine_ = line;
    failure_.clear();
    version21_ = false;
    hasName_ = false;
    fullName_.clear();
    hash1_ = 1469598103934665603ULL ^ (cardIndex_ * 0x9E3779B97F4A7C15ULL);
    hash2_ = 0x84222325CBF29CE4ULL + cardIndex_;
    unhashed_.clear();
    builder_.clear();
    grouped_.clear();
    groupLabels_.clear();
    groupCountries_.clear();
    ++cardIndex_;
  }

  bool inCard() const { return inCard_; }

  /// A piece of a line that is passed over: it only counts towards the
  /// identifier of a card without UID, as if the line were held.
  void passedOver(std::string_view piece) {
    if (failure_.empty()) hash(piece);
  }

  /// The card is skipped when it ends.
  void fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
  }

  /// A line of the card (neither BEGIN nor END).
  /// `colon`: where its value starts, when known (else npos).
  void line(std::string_view text, size_t colon) {
    if (!failure_.empty()) return;
    hash(text);
    if (!parseProperty(text, property_, colon)) return fail("a line that is no property: " + preview(text));
    // Compared as views: the lengths first, so most names differ at once.
    const std::string_view name = property_.nameUpper;
    if (name == "VERSION") {
      const std::string_view version = property_.rawValue;
      if (version == "2.1") version21_ = true;
      else if (version != "3.0" && version != "4.0") fail("unsupported vCard version " + preview(version));
      return;
    }
    if (name == "N")
      return structured(
          [&](std::vector<std::string>& c) {
            hasName_ = true;
            assign(Field::familyName, c, 0), assign(Field::givenName, c, 1), assign(Field::middleName, c, 2);
            assign(Field::namePrefix, c, 3), assign(Field::nameSuffix, c, 4);
          },
          " ");
    if (name == "ORG")
      return structured(
          [&](std::vector<std::string>& c) {
            assign(Field::organizationName, c, 0);
            std::string& department = builder_.field(Field::departmentName);
            department.clear();
            for (size_t i = 1; i < c.size(); ++i) {
              if (c[i].empty()) continue;
              if (!department.empty()) department += ", ";
              department += c[i];
            }
          },
          nullptr);
    if (name == "NICKNAME") return plain([&](std::string& v) { builder_.field(Field::nickname) = v; }, ", ");
    if (name == "FN") return plain([&](std::string& v) { fullName_ = v; }, nullptr);
    if (name == "NOTE")
      return plain(
          [&](std::string& v) {
            std::string& note = builder_.field(Field::note);
            if (!note.empty()) note += '\n';
            note += v;
          },
          nullptr);
    for (const auto& [propertyName, field] : SingleTextProperties) {
      const Field target = field;
      if (name == propertyName) return plain([&](std::string& v) { builder_.field(target) = v; }, nullptr);
    }
    if (name == "TEL")
      return labeled(Group::phoneNumbers, [&](std::string& v, std::string* entry) {
        if (v.size() >= 4 && equalsIgnoringCase(std::string_view(v).substr(0, 4), "tel:")) v.erase(0, 4);
        entry[1] = v;
      });
    if (name == "EMAIL")
      return labeled(Group::emailAddresses, [&](std::string& v, std::string* entry) { entry[1] = v; });
    if (name == "URL") return labeled(Group::urlAddresses, [&](std::string& v, std::string* entry) { entry[1] = v; });
    if (name == "ADR")
      return labeledStructured(Group::postalAddresses, [&](std::vector<std::string>& c, std::string* e) {
        // PO box; extended address; street; locality; region; postal code; country
        std::string& street = e[1];
        street.clear();
        for (size_t i : {2, 1, 0}) {
          if (i >= c.size() || c[i].empty()) continue;
          if (!street.empty()) street += '\n';
          street += c[i];
        }
        for (size_t i = 3; i < 7; ++i)
          if (i < c.size()) e[i - 1] = c[i];
          else e[i - 1].clear();
      });
    if (name == "X-SOCIALPROFILE")
      return labeled(Group::socialProfiles, [&](std::string& v, std::string* entry) {
        entry[1] = v;
        entry[2] = std::string(property_.first("X-USER"));
        entry[3] = std::string(property_.first("X-USERID"));
        property_.types(types_);
        entry[4] = types_.empty() ? std::string() : types_.front();
        if (!entry[4].empty()) entry[4][0] = upper(entry[4][0]);
      });
    if (name == "X-ABLABEL" && !property_.group.empty())
      return plain([&](std::string& v) { groupLabels_.insert_or_assign(std::string(property_.group), std::move(v)); },
                   nullptr);
    if (name == "X-ABADR" && !property_.group.empty())
      return plain(
          [&](std::string& v) { groupCountries_.insert_or_assign(std::string(property_.group), std::move(v)); },
          nullptr);
    // Anything else is not part of a contact's fetched fields.
  }

  /// END:VCARD: hands the contact on, or tells why the card is skipped.
  void end() {
    inCard_ = false;
    if (!failure_.empty()) {
      problems_.push_back({startLine_, "card skipped: " + failure_});
      return;
    }
    for (const auto& [group, entryIndex, groupName] : grouped_) {
      std::string* entry = builder_.entry(group, entryIndex);
      // The group's last label (and country) is the one.
      if (auto label = groupLabels_.find(groupName); label != groupLabels_.end()) entry[0] = label->second;
      if (group == Group::postalAddresses)
        if (auto country = groupCountries_.find(groupName); country != groupCountries_.end())
          entry[6] = country->second;
    }
    if (!hasName_ && !fullName_.empty()) builder_.field(Field::givenName) = fullName_;
    std::string& identifier = builder_.field(Field::identifier);
    if (identifier.empty() || !claim(identifier)) {
      hashHeldBytes();
      for (uint64_t salt = 0;; ++salt)
        if (std::string made = generatedIdentifier(salt); claim(made)) {
          identifier = std::move(made);
          break;
        }
    }
    handler_(builder_.build());
  }

  /// The card never ended.
  void abandon(const std::string& why) {
    inCard_ = false;
    problems_.push_back({startLine_, "card skipped: " + (failure_.empty() ? why : failure_)});
  }

 private:
  /// Takes the identifier for this card; false when an earlier card has it.
  bool claim(std::string_view identifier) { return identifiers_.insert(std::hash<std::string_view>()(identifier)); }

  static std::string preview(std::string_view text) {
    constexpr size_t limit = 40;
    return "\"" + std::string(text.substr(0, limit)) + (text.size() > limit ? "...\"" : "\"");
  }

  /// The card's bytes count towards the identifier made for it, which
  /// only a card without a UID of its own needs: they are held (up to
  /// HashBatch bytes) and hashed when it turns out to be needed.
  void hash(std::string_view text) {
    if (unhashed_.size() + text.size() > HashBatch) {
      hashHeldBytes();
      if (text.size() > HashBatch) return hashNow(text);
    }
    unhashed_ += text;
  }
  void hashHeldBytes() {
    hashNow(unhashed_);
    unhashed_.clear();
  }
  void hashNow(std::string_view text) {
    for (unsigned char c : text) {
      hash1_ = (hash1_ ^ c) * 1099511628211ULL;
      hash2_ = (hash2_ ^ c) * 0x100000001B3ULL + 0x9E37;
    }
  }
  static constexpr size_t HashBatch = 64 * 1024;

  /// An identifier made from the card's place and lines; each salt gives
  /// another (salt 0 is the one a card without UID has always had).
  std::string generatedIdentifier(uint64_t salt) const {
    const uint64_t hash1 = hash1_ ^ (salt * 0xC2B2AE3D27D4EB4FULL), hash2 = hash2_ + salt * 0x165667B19E3779F9ULL;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(hash1 >> 32),
                  static_cast<unsigned>((hash1 >> 16) & 0xFFFF), static_cast<unsigned>(hash1 & 0xFFFF),
                  static_cast<unsigned>(hash2 >> 48), static_cast<unsigned long long>(hash2 & 0xFFFFFFFFFFFFULL));
    return buffer;
  }

  /// The property's value as UTF-8 text before unescaping (the line's own
  /// bytes when they are that already, else decoded_); none when it cannot
  /// be decoded (the card fails).
  std::optional<std::string_view> decodedValue() {
    const std::string_view encoding = property_.first("ENCODING");
    std::string_view bytes = property_.rawValue;
    if (equalsIgnoringCase(encoding, "QUOTED-PRINTABLE")) {
      auto decoded = decodeQuotedPrintable(property_.rawValue);
      if (!decoded) {
        fail("a broken quoted-printable value in " + property_.nameUpper);
        return std::nullopt;
      }
      decoded_ = std::move(*decoded);
      bytes = decoded_;
    } else if (equalsIgnoringCase(encoding, "B") || equalsIgnoringCase(encoding, "BASE64")) {
      return std::nullopt;  // binary data: nothing a text field takes
    }
    const std::string_view charset = property_.first("CHARSET");
    if (!charset.empty() && !equalsIgnoringCase(charset, "UTF-8") && !equalsIgnoringCase(charset, "UTF8")) {
      auto converted = toUTF8(bytes, std::string(charset).c_str());
      if (!converted) {
        fail("the character set " + preview(charset) + " is unknown");
        return std::nullopt;
      }
      decoded_ = std::move(*converted);
      return std::string_view(decoded_);
    }
    if (isValidUTF8(bytes)) return bytes;
    auto converted = toUTF8(bytes, "windows-1252");
    if (!converted) return std::nullopt;
    decoded_ = std::move(*converted);
    return std::string_view(decoded_);
  }

  /// Unescapes one component into `out`; with `listJoin`, unescaped commas
  /// separate list items, joined with it.
  void unescape(std::string_view text, const char* listJoin, std::string& out) const {
    out.clear();
    out.reserve(text.size());
    const bool joinsLists = listJoin && !version21_;
    size_t i = 0;
    while (i < text.size()) {
      // The text up to the next backslash (or list comma) as it is.
      const auto run =
          static_cast<size_t>(escapeIn(text.data() + i, text.data() + text.size(), joinsLists) - text.data());
      out.append(text.data() + i, run - i);
      if (run == text.size()) break;
      i = run;
      const char c = text[i];
      if (c == ',') {
        out += listJoin;
        ++i;
      } else if (i + 1 == text.size()) {
        out += c;  // a backslash at the end
        ++i;
      } else if (const char next = text[i + 1]; version21_) {
        // 2.1 escapes only ';' and '\\'; another backslash stays, and so
        // does what follows it.
        if (next == ';' || next == '\\') {
          out += next;
          i += 2;
        } else {
          out += c;
          ++i;
        }
      } else {
        if (next == 'n' || next == 'N') out += '\n';
        else if (next == ',' || next == ';' || next == '\\' || next == ':') out += next;
        else {
          out += c;
          out += next;
        }
        i += 2;
      }
    }
    normaliseLineBreaks(out);
  }

  /// Components split at unescaped ';', each unescaped, into parts_.
  std::vector<std::string>& components(std::string_view text, const char* listJoin) {
    size_t count = 0;
    const auto add = [&](std::string_view component) {
      if (count == parts_.size()) parts_.emplace_back();
      unescape(component, listJoin, parts_[count++]);
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\') ++i;
      else if (text[i] == ';') {
        add(text.substr(start, i - start));
        start = i + 1;
      }
    }
    add(text.substr(start));
    parts_.resize(count);
    return parts_;
  }

  template <class F> void plain(F&& take, const char* listJoin) {
    if (auto value = decodedValue()) {
      unescape(*value, listJoin, value_);
      take(value_);
    }
  }
  template <class F> void structured(F&& take, const char* listJoin) {
    if (auto value = decodedValue()) take(components(*value, listJoin));
  }

  void assign(Field field, std::vector<std::string>& parts, size_t index) {
    // Copied, not moved: both buffers stay for the next card.
    std::string& text = builder_.field(field);
    if (index < parts.size()) text.assign(parts[index]);
    else text.clear();
  }

  template <class F> void labeled(Group group, F&& fill) {
    auto value = decodedValue();
    if (!value) return;
    std::string* entry = newEntry(group);
    if (!entry) return;
    unescape(*value, nullptr, value_);
    fill(value_, entry);
  }
  template <class F> void labeledStructured(Group group, F&& fill) {
    auto value = decodedValue();
    if (!value) return;
    std::string* entry = newEntry(group);
    if (!entry) return;
    fill(components(*value, ", "), entry);
  }

  std::string* newEntry(Group group) {
    std::string* entry = builder_.addEntry(group);
    if (!entry) return nullptr;
    property_.types(types_);
    entry[0] = labelFromTypes(group, types_);
    if (!property_.group.empty()) grouped_.push_back({group, builder_.count(group) - 1, std::string(property_.group)});
    return entry;
  }

  static std::string labelFromTypes(Group group, const std::vector<std::string>& types) {
    auto has = [&](std::string_view type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    if (group == Group::socialProfiles) return {};
    if (group == Group::phoneNumbers) {
      if (has("iphone")) return CNLabelPhoneNumberiPhone;
      if (has("pager")) return CNLabelPhoneNumberPager;
      if (has("fax"))
        return has("home")   ? CNLabelPhoneNumberHomeFax
               : has("work") ? CNLabelPhoneNumberWorkFax
                             : CNLabelPhoneNumberOtherFax;
      if (has("main")) return CNLabelPhoneNumberMain;
      if (has("cell") || has("mobile")) return CNLabelPhoneNumberMobile;
    }
    if (group == Group::urlAddresses && has("homepage")) return CNLabelURLAddressHomePage;
    if (has("home")) return CNLabelHome;
    if (has("work")) return CNLabelWork;
    if (has("school")) return CNLabelSchool;
    if (has("other")) return CNLabelOther;
    // A label of the user's own, written as an extension type.
    for (const auto& type : types)
      if (type.size() > 2 && type.starts_with("x-")) return type.substr(2);
    return {};
  }

  struct GroupedEntry {
    Group group;
    size_t index;
    std::string groupName;
  };

  const VCardReader::ContactHandler& handler_;
  std::vector<VCardReader::Problem>& problems_;
  VCardReader::HashSet& identifiers_;
  CNContactBuilder builder_;
  Property property_;
  // Reused from line to line, so that reading a line allocates little;
  // texts are copied out of them, never moved, so that they keep their room.
  std::string decoded_, value_;
  std::vector<std::string> parts_, types_;
  std::vector<GroupedEntry> grouped_;
  // By group name: a card with many groups costs no more than its lines.
  std::unordered_map<std::string, std::string> groupLabels_, groupCountries_;
  std::string failure_, fullName_;
  size_t startLine_ = 0, cardIndex_ = 0;
  uint64_t hash1_ = 0, hash2_ = 0;
  std::string unhashed_;  // bytes of the card not yet in hash1_ and hash2_
  bool inCard_ = false, version21_ = false, hasName_ = false;
};

bool isMarker(std::string_view line, std::string_view marker) {
  // "BEGIN:VCARD" / "END:VCARD", any case, blanks around the value allowed.
  if (line.empty() || upper(line[0]) != marker[0]) return false;  // most lines
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view name = line.substr(0, colon), value = line.substr(colon + 1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return equalsIgnoringCase(name, marker) && equalsIgnoringCase(value, "VCARD");
}

/// The name of the property on a line (without its group); none when the
/// line is no property (see parseProperty).
std::optional<std::string_view> propertyName(std::string_view head) {
  // The first item of the head split at ';' outside quotes.
  bool quoted = false;
  size_t end = 0;
  for (; end < head.size(); ++end) {
    if (head[end] == '"') quoted = !quoted;
    else if (head[end] == ';' && !quoted) break;
  }
  std::string_view name = head.substr(0, end);
  const size_t dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(dot + 1);
  if (name.empty()) return std::nullopt;
  return name;
}

constexpr std::string_view UTF8ByteOrderMark = "\xEF\xBB\xBF";

/// The first CR or LF of [at, end), else end.
const char* lineEndIn(const char* at, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto found =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    if (found != 0) return at + std::countr_zero(found);
  }
#endif
  while (at < end && *at != '\r' && *at != '\n') ++at;
  return at;
}

/// Joins physical lines into the logical lines of the cards (folding,
/// quoted-printable soft breaks, 2.1 base64 data lines) and hands them to
/// the card.
class LineJoiner {
 public:
  LineJoiner(CardReader& card, std::vector<VCardReader::Problem>& problems) : card_(card), problems_(problems) {}

  /// The next physical line, without its line end; `overlong`: it was cut
  /// at MaxLineLength. A line with a NUL byte inside it (not around it)
  /// ends the reading: the input is no text (notText).
  void physical(std::string& raw, bool overlong, size_t number) {
    trim(raw);
    if (raw.find('\0') != std::string::npos) {
      notText_ = {number, "line " + std::to_string(number) + " holds a NUL byte: it is not text"};
      return;
    }
    if (mode_ != Mode::none) {
      const bool softBreak = quotedPrintable_ && lastByte() == '=';
      const bool folded = !raw.empty() && (raw[0] == ' ' || raw[0] == '\t');
      const bool base64Data = base64_ && !raw.empty() && raw.find(':') == std::string::npos;
      if (softBreak || folded || base64Data) {
        if (overlong) tooLong(number);
        append(softBreak || !folded ? std::string_view(raw) : std::string_view(raw).substr(1), softBreak);
        return;
      }
    }
    finish();
    if (raw.empty() && !overlong) return;
    start(raw, overlong, number);
  }

  /// The logical line under way is complete.
  void finish() {
    const Mode mode = std::exchange(mode_, Mode::none);
    if (mode == Mode::none) return;
    if (mode == Mode::passedOver) {
      if (heldBack_) card_.passedOver(std::string_view(&*heldBack_, 1));
      heldBack_.reset();
      return;
    }
    const std::string_view line = logical_;
    if (tooLong_) {
      if (!card_.inCard()) stray(line);
    } else if (isMarker(line, "BEGIN")) {
      if (card_.inCard()) card_.abandon("no END:VCARD before the next BEGIN:VCARD");
      card_.begin(logicalLine_);
      strayLine_.reset();
    } else if (!card_.inCard()) {
      stray(line);
    } else if (isMarker(line, "END")) {
      card_.end();
    } else {
      card_.line(line, colon_);
    }
    logical_.clear();
  }

  /// Why the input is not read, once a line showed it is no text.
  const std::optional<VCardReader::Problem>& notText() const { return notText_; }

 private:
  /// A line that is held, or one of a property that is passed over (only
  /// its last byte is held back, in case it is a soft break's '=').
  enum class Mode { none, held, passedOver };

  /// Byte-order marks and NUL bytes before the line, NUL bytes after it.
  static void trim(std::string& raw) {
    size_t start = 0;
    for (;;) {
      if (std::string_view(raw).substr(start).starts_with(UTF8ByteOrderMark)) start += UTF8ByteOrderMark.size();
      else if (start < raw.size() && raw[start] == '\0') ++start;
      else break;
    }
    if (start > 0) raw.erase(0, start);
    while (!raw.empty() && raw.back() == '\0') raw.pop_back();
  }

  char lastByte() const {
    if (mode_ == Mode::passedOver) return heldBack_.value_or('\0');
    return logical_.empty() ? '\0' : logical_.back();
  }

  void start(std::string& raw, bool overlong, size_t number) {
    logicalLine_ = number;
    tooLong_ = false;
    // The parameters part of the line says the encoding.
    const size_t colon = colonOf(raw);
    // Folded lines and soft breaks only add to the end: a colon of the
    // first physical line is the logical line's.
    colon_ = colon;
    const std::string_view head =
        colon == std::string_view::npos ? std::string_view() : std::string_view(raw).substr(0, colon);
    encodingsNamed(head, quotedPrintable_, base64_);
    const std::optional<std::string_view> name = colon == std::string_view::npos ? std::nullopt : propertyName(head);
    if (!overlong && card_.inCard() && name && !CardReader::reads(*name)) {
      mode_ = Mode::passedOver;
      append(raw, false);
      return;
    }
    mode_ = Mode::held;
    logical_.swap(raw);  // the line moves, its buffer is not copied
    if (overlong) tooLong(number);
  }

  void append(std::string_view piece, bool softBreak) {
    if (mode_ == Mode::passedOver) {
      if (softBreak) heldBack_.reset();  // the '=' is no part of the value
      else if (heldBack_) card_.passedOver(std::string_view(&*heldBack_, 1));
      if (piece.empty()) return;
      card_.passedOver(piece.substr(0, piece.size() - 1));
      heldBack_ = piece.back();
      return;
    }
    if (tooLong_) return;
    if (softBreak) logical_.pop_back();
    if (logical_.size() + piece.size() > VCardReader::MaxLineLength) return tooLong(logicalLine_);
    logical_ += piece;
  }

  /// The line under way is longer than a line may be: its card is skipped;
  /// outside a card it is stray text. Only its start is kept.
  void tooLong(size_t number) {
    if (tooLong_) return;
    tooLong_ = true;
    if (card_.inCard())
      card_.fail("line " + std::to_string(number) + " is longer than " +
                 OutsideFile::sizeText(VCardReader::MaxLineLength));
    // Held from here on: the start of the line, to name it.
    mode_ = Mode::held;
    heldBack_.reset();
    logical_.resize(std::min<size_t>(logical_.size(), 64));
    logical_.shrink_to_fit();
  }

  /// Text outside any card: told once for each run of it.
  void stray(std::string_view line) {
    if (strayLine_) return;
    strayLine_ = logicalLine_;
    problems_.push_back({logicalLine_, "text outside a card passed over: " + std::string(line.substr(0, 40))});
  }

  CardReader& card_;
  std::vector<VCardReader::Problem>& problems_;
  Mode mode_ = Mode::none;
  std::string logical_;
  std::optional<char> heldBack_;
  size_t logicalLine_ = 0;
  size_t colon_ = std::string_view::npos;  // of the logical line, when its first line has one
  bool quotedPrintable_ = false, base64_ = false, tooLong_ = false;
  std::optional<size_t> strayLine_;
  std::optional<VCardReader::Problem> notText_;
};

}  // namespace

bool VCardReader::HashSet::insert(uint64_t hash) {
  if (hash == 0) return !std::exchange(holdsZero_, true);
  if (2 * (count_ + 1) > slots_.size()) {
    std::vector<uint64_t> old(std::max<size_t>(64, 2 * slots_.size()), 0);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const uint64_t each : old)
      if (each != 0) place(each);
  }
  // The slot from the hash's top bits, mixed: low bits alike spread too.
  const size_t mask = slots_.size() - 1;
  for (size_t i = (hash * 0x9E3779B97F4A7C15ULL) >> shift_;; i = (i + 1) & mask) {
    if (slots_[i] == hash) return false;
    if (slots_[i] == 0) {
      slots_[i] = hash;
      ++count_;
      return true;
    }
  }
}

void VCardReader::HashSet::place(uint64_t hash) {
  const size_t mask = slots_.size() - 1;
  size_t i = (hash * 0x9E3779B97F4A7C15ULL) >> shift_;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = hash;
}

std::optional<VCardReader::Problem> VCardReader::read(const Source& source, std::vector<Problem>& problems) {
  CardReader card(handler_, problems, identifiers_);
  LineJoiner joiner(card, problems);
  constexpr size_t PieceSize = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(PieceSize);
  std::string raw;
  bool overlong = false, afterCR = false;
  size_t lineNumber = 0;
  bool first = true;
  for (size_t count; (count = source(buffer.get(), PieceSize)) != 0;) {
    if (std::exchange(first, false)) {
      // The first bytes decide the byte-order mark: read on until they do
      // (a source may give them one at a time). A text in another
      // encoding holds no line this reader can read.
      while (count < PieceSize && ByteOrderMark::undecided({buffer.get(), count})) {
        const size_t more = source(buffer.get() + count, PieceSize - count);
        if (more == 0) break;
        count += more;
      }
      if (std::string foreign = ByteOrderMark::foreignEncoding({buffer.get(), count}); !foreign.empty())
        return Problem{1, std::move(foreign)};
    }
    const char* at = buffer.get();
    const char* const end = at + count;
    if (afterCR && *at == '\n') ++at;  // a CRLF split between two pieces
    afterCR = false;
    while (at < end) {
      const char* lineEnd = lineEndIn(at, end);
      const size_t length = static_cast<size_t>(lineEnd - at);
      if (!overlong) {
        const size_t room = MaxLineLength - raw.size();
        raw.append(at, std::min(length, room));
        overlong = length > room;
      }
      if (lineEnd == end) break;
      joiner.physical(raw, overlong, ++lineNumber);
      if (joiner.notText()) return joiner.notText();
      raw.clear();
      overlong = false;
      if (*lineEnd == '\r') {
        if (lineEnd + 1 == end) afterCR = true;
        else if (lineEnd[1] == '\n') ++lineEnd;
      }
      at = lineEnd + 1;
    }
  }
  if (!raw.empty() || overlong) joiner.physical(raw, overlong, ++lineNumber);
  if (joiner.notText()) return joiner.notText();
  joiner.finish();
  if (card.inCard()) card.abandon("the file ends before END:VCARD");
  return std::nullopt;
}

std::optional<VCardReader::Problem> VCardReader::read(std::istream& in, std::vector<Problem>& problems) {
  return read(
      [&in](char* buffer, size_t capacity) -> size_t {
        in.read(buffer, static_cast<std::streamsize>(capacity));
        return static_cast<size_t>(in.gcount());
      },
      problems);
}

std::optional<VCardReader::Problem> VCardReader::read(std::istream& in, const ContactHandler& handler,
                                                      std::vector<Problem>& problems) {
  return VCardReader(handler).read(in, problems);
}
