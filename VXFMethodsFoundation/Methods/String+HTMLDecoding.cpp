/*
 * Decodes the character references in UTF-8 text. decodeHTML scans for each "&" and takes
 * everything up to the next ";" as one reference. decodeReference turns that reference into a code
 * point: numeric forms by parsing the digits, named forms through a hash map that table builds
 * from kEntries on first use. A decoded code point is appended as UTF-8, and a reference that does
 * not decode is copied as written. HTMLEntities exposes the named lookup and the whole table.
 */
#include "VXFMethodsFoundation/Methods/String+HTMLDecoding.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include <unicode/utf8.h>

namespace {

// The 252 character entity references of HTML 4.01 (Latin-1, symbols,
// special) and "&apos;", by code point.
constexpr std::array<HTMLEntities::Entry, 253> kEntries = {{
    {"&quot;", 0x22},     {"&amp;", 0x26},      {"&apos;", 0x27},      {"&lt;", 0x3C},        {"&gt;", 0x3E},
    {"&nbsp;", 0xA0},     {"&iexcl;", 0xA1},    {"&cent;", 0xA2},      {"&pound;", 0xA3},     {"&curren;", 0xA4},
    {"&yen;", 0xA5},      {"&brvbar;", 0xA6},   {"&sect;", 0xA7},      {"&uml;", 0xA8},       {"&copy;", 0xA9},
    {"&ordf;", 0xAA},     {"&laquo;", 0xAB},    {"&not;", 0xAC},       {"&shy;", 0xAD},       {"&reg;", 0xAE},
    {"&macr;", 0xAF},     {"&deg;", 0xB0},      {"&plusmn;", 0xB1},    {"&sup2;", 0xB2},      {"&sup3;", 0xB3},
    {"&acute;", 0xB4},    {"&micro;", 0xB5},    {"&para;", 0xB6},      {"&middot;", 0xB7},    {"&cedil;", 0xB8},
    {"&sup1;", 0xB9},     {"&ordm;", 0xBA},     {"&raquo;", 0xBB},     {"&frac14;", 0xBC},    {"&frac12;", 0xBD},
    {"&frac34;", 0xBE},   {"&iquest;", 0xBF},   {"&Agrave;", 0xC0},    {"&Aacute;", 0xC1},    {"&Acirc;", 0xC2},
    {"&Atilde;", 0xC3},   {"&Auml;", 0xC4},     {"&Aring;", 0xC5},     {"&AElig;", 0xC6},     {"&Ccedil;", 0xC7},
    {"&Egrave;", 0xC8},   {"&Eacute;", 0xC9},   {"&Ecirc;", 0xCA},     {"&Euml;", 0xCB},      {"&Igrave;", 0xCC},
    {"&Iacute;", 0xCD},   {"&Icirc;", 0xCE},    {"&Iuml;", 0xCF},      {"&ETH;", 0xD0},       {"&Ntilde;", 0xD1},
    {"&Ograve;", 0xD2},   {"&Oacute;", 0xD3},   {"&Ocirc;", 0xD4},     {"&Otilde;", 0xD5},    {"&Ouml;", 0xD6},
    {"&times;", 0xD7},    {"&Oslash;", 0xD8},   {"&Ugrave;", 0xD9},    {"&Uacute;", 0xDA},    {"&Ucirc;", 0xDB},
    {"&Uuml;", 0xDC},     {"&Yacute;", 0xDD},   {"&THORN;", 0xDE},     {"&szlig;", 0xDF},     {"&agrave;", 0xE0},
    {"&aacute;", 0xE1},   {"&acirc;", 0xE2},    {"&atilde;", 0xE3},    {"&auml;", 0xE4},      {"&aring;", 0xE5},
    {"&aelig;", 0xE6},    {"&ccedil;", 0xE7},   {"&egrave;", 0xE8},    {"&eacute;", 0xE9},    {"&ecirc;", 0xEA},
    {"&euml;", 0xEB},     {"&igrave;", 0xEC},   {"&iacute;", 0xED},    {"&icirc;", 0xEE},     {"&iuml;", 0xEF},
    {"&eth;", 0xF0},      {"&ntilde;", 0xF1},   {"&ograve;", 0xF2},    {"&oacute;", 0xF3},    {"&ocirc;", 0xF4},
    {"&otilde;", 0xF5},   {"&ouml;", 0xF6},     {"&divide;", 0xF7},    {"&oslash;", 0xF8},    {"&ugrave;", 0xF9},
    {"&uacute;", 0xFA},   {"&ucirc;", 0xFB},    {"&uuml;", 0xFC},      {"&yacute;", 0xFD},    {"&thorn;", 0xFE},
    {"&yuml;", 0xFF},     {"&OElig;", 0x152},   {"&oelig;", 0x153},    {"&Scaron;", 0x160},   {"&scaron;", 0x161},
    {"&Yuml;", 0x178},    {"&fnof;", 0x192},    {"&circ;", 0x2C6},     {"&tilde;", 0x2DC},    {"&Alpha;", 0x391},
    {"&Beta;", 0x392},    {"&Gamma;", 0x393},   {"&Delta;", 0x394},    {"&Epsilon;", 0x395},  {"&Zeta;", 0x396},
    {"&Eta;", 0x397},     {"&Theta;", 0x398},   {"&Iota;", 0x399},     {"&Kappa;", 0x39A},    {"&Lambda;", 0x39B},
    {"&Mu;", 0x39C},      {"&Nu;", 0x39D},      {"&Xi;", 0x39E},       {"&Omicron;", 0x39F},  {"&Pi;", 0x3A0},
    {"&Rho;", 0x3A1},     {"&Sigma;", 0x3A3},   {"&Tau;", 0x3A4},      {"&Upsilon;", 0x3A5},  {"&Phi;", 0x3A6},
    {"&Chi;", 0x3A7},     {"&Psi;", 0x3A8},     {"&Omega;", 0x3A9},    {"&alpha;", 0x3B1},    {"&beta;", 0x3B2},
    {"&gamma;", 0x3B3},   {"&delta;", 0x3B4},   {"&epsilon;", 0x3B5},  {"&zeta;", 0x3B6},     {"&eta;", 0x3B7},
    {"&theta;", 0x3B8},   {"&iota;", 0x3B9},    {"&kappa;", 0x3BA},    {"&lambda;", 0x3BB},   {"&mu;", 0x3BC},
    {"&nu;", 0x3BD},      {"&xi;", 0x3BE},      {"&omicron;", 0x3BF},  {"&pi;", 0x3C0},       {"&rho;", 0x3C1},
    {"&sigmaf;", 0x3C2},  {"&sigma;", 0x3C3},   {"&tau;", 0x3C4},      {"&upsilon;", 0x3C5},  {"&phi;", 0x3C6},
    {"&chi;", 0x3C7},     {"&psi;", 0x3C8},     {"&omega;", 0x3C9},    {"&thetasym;", 0x3D1}, {"&upsih;", 0x3D2},
    {"&piv;", 0x3D6},     {"&ensp;", 0x2002},   {"&emsp;", 0x2003},    {"&thinsp;", 0x2009},  {"&zwnj;", 0x200C},
    {"&zwj;", 0x200D},    {"&lrm;", 0x200E},    {"&rlm;", 0x200F},     {"&ndash;", 0x2013},   {"&mdash;", 0x2014},
    {"&lsquo;", 0x2018},  {"&rsquo;", 0x2019},  {"&sbquo;", 0x201A},   {"&ldquo;", 0x201C},   {"&rdquo;", 0x201D},
    {"&bdquo;", 0x201E},  {"&dagger;", 0x2020}, {"&Dagger;", 0x2021},  {"&bull;", 0x2022},    {"&hellip;", 0x2026},
    {"&permil;", 0x2030}, {"&prime;", 0x2032},  {"&Prime;", 0x2033},   {"&lsaquo;", 0x2039},  {"&rsaquo;", 0x203A},
    {"&oline;", 0x203E},  {"&frasl;", 0x2044},  {"&euro;", 0x20AC},    {"&image;", 0x2111},   {"&weierp;", 0x2118},
    {"&real;", 0x211C},   {"&trade;", 0x2122},  {"&alefsym;", 0x2135}, {"&larr;", 0x2190},    {"&uarr;", 0x2191},
    {"&rarr;", 0x2192},   {"&darr;", 0x2193},   {"&harr;", 0x2194},    {"&crarr;", 0x21B5},   {"&lArr;", 0x21D0},
    {"&uArr;", 0x21D1},   {"&rArr;", 0x21D2},   {"&dArr;", 0x21D3},    {"&hArr;", 0x21D4},    {"&forall;", 0x2200},
    {"&part;", 0x2202},   {"&exist;", 0x2203},  {"&empty;", 0x2205},   {"&nabla;", 0x2207},   {"&isin;", 0x2208},
    {"&notin;", 0x2209},  {"&ni;", 0x220B},     {"&prod;", 0x220F},    {"&sum;", 0x2211},     {"&minus;", 0x2212},
    {"&lowast;", 0x2217}, {"&radic;", 0x221A},  {"&prop;", 0x221D},    {"&infin;", 0x221E},   {"&ang;", 0x2220},
    {"&and;", 0x2227},    {"&or;", 0x2228},     {"&cap;", 0x2229},     {"&cup;", 0x222A},     {"&int;", 0x222B},
    {"&there4;", 0x2234}, {"&sim;", 0x223C},    {"&cong;", 0x2245},    {"&asymp;", 0x2248},   {"&ne;", 0x2260},
    {"&equiv;", 0x2261},  {"&le;", 0x2264},     {"&ge;", 0x2265},      {"&sub;", 0x2282},     {"&sup;", 0x2283},
    {"&nsub;", 0x2284},   {"&sube;", 0x2286},   {"&supe;", 0x2287},    {"&oplus;", 0x2295},   {"&otimes;", 0x2297},
    {"&perp;", 0x22A5},   {"&sdot;", 0x22C5},   {"&lceil;", 0x2308},   {"&rceil;", 0x2309},   {"&lfloor;", 0x230A},
    {"&rfloor;", 0x230B}, {"&lang;", 0x2329},   {"&rang;", 0x232A},    {"&loz;", 0x25CA},     {"&spades;", 0x2660},
    {"&clubs;", 0x2663},  {"&hearts;", 0x2665}, {"&diams;", 0x2666},
}};

// Built once, on the first lookup. The keys are views into the string literals of kEntries, which
// live for the whole program, so they never dangle. Lookup is by the full reference with "&" and
// ";" and is case-sensitive, so "&Auml;" and "&auml;" are different keys.
const std::unordered_map<std::string_view, char32_t>& table() {
  static const auto map = [] {
    std::unordered_map<std::string_view, char32_t> made;
    made.reserve(kEntries.size());
    for (const auto& entry : kEntries) made.emplace(entry.reference, entry.codePoint);
    return made;
  }();
  return map;
}

// Only code points checked by decodeReference or taken from kEntries reach here. So the unchecked
// append always has a scalar value to encode and needs at most four bytes.
void appendUTF8(std::string& out, char32_t c) {
  char bytes[U8_MAX_LENGTH];
  size_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(bytes, length);
}

// The character a reference ("&...;") stands for, or none.
std::optional<char32_t> decodeReference(std::string_view reference) {
  int base = 0;
  size_t skip = 0;
  // The prefix picks the base: "&#x41;" and "&#X41;" parse as hex, "&#65;" as decimal, and all
  // three give U+0041. Anything else is looked up by name.
  if (reference.starts_with("&#x") || reference.starts_with("&#X")) base = 16, skip = 3;
  else if (reference.starts_with("&#")) base = 10, skip = 2;
  else return HTMLEntities::codePoint(reference);
  const std::string digits(reference.substr(skip));  // ends with the ";", so strtoul stops there
  // strtoul sets errno only on failure, so it is cleared first to tell an overflow from a value
  // left by an earlier call.
  errno = 0;
  const unsigned long number = std::strtoul(digits.c_str(), nullptr, base);
  // Values above U+10FFFF or in the surrogate range are not characters and have no UTF-8 form, so
  // such a reference stays as written.
  if (errno == ERANGE || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(number);
}

}  // namespace

std::optional<char32_t> HTMLEntities::codePoint(std::string_view reference) {
  // Exact match only; a reference missing from the table gives none.
  const auto& map = table();
  auto found = map.find(reference);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// The span views kEntries directly, so it stays valid for the whole program.
std::span<const HTMLEntities::Entry> HTMLEntities::entries() { return kEntries; }

std::string decodeHTML(std::string_view text) {
  std::string result;
  // Decoding never makes the text longer, because each reference takes at least as many bytes as
  // its UTF-8, so this reserve is enough.
  result.reserve(text.size());
  size_t p = 0;
  while (p < text.size()) {
    // Text between references is copied in one append rather than character by character.
    const size_t amp = text.find('&', p);
    if (amp == std::string_view::npos) break;
    result.append(text, p, amp - p);
    p = amp;
    // A reference runs from the "&" to the first ";" after it, whatever lies between. With no ";"
    // left, the rest of the text is copied unchanged.
    const size_t semicolon = text.find(';', amp);
    if (semicolon == std::string_view::npos) break;
    const std::string_view reference = text.substr(amp, semicolon - amp + 1);
    // Example: "a&lt;b" appends "a", decodes "&lt;" to "<", then copies "b" after the loop, giving
    // "a<b".
    p = semicolon + 1;
    if (auto c = decodeReference(reference)) appendUTF8(result, *c);
    else result.append(reference);
  }
  // Copies whatever follows the last reference, or everything from the "&" onward when no ";"
  // closed it.
  result.append(text, p);
  return result;
}
