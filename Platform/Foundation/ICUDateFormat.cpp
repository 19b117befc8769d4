#include "Platform/Foundation/ICUDateFormat.h"

#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <iterator>

#include "Platform/Network/LoadedLibrary.h"

// ICU renames its C functions after its major version (unicode/urename.h
// makes udat_open udat_open_72): an entry point is looked up by the name
// that the function's macro spells.
#define VX_ICU_SPELLED(name) #name
#define VX_ICU_ENTRY_POINT(function) VX_ICU_SPELLED(function)

const char* const ICUDateFormat::kLibraryFile = "libicui18n.so." U_ICU_VERSION_SHORT;

namespace {

struct DateFunctions {
  decltype(&udat_open) open = nullptr;
  decltype(&udat_close) close = nullptr;
  decltype(&udat_setLenient) setLenient = nullptr;
  decltype(&udat_format) format = nullptr;
  decltype(&udat_parse) parse = nullptr;
  decltype(&ucal_getDefaultTimeZone) defaultTimeZone = nullptr;
};

/// The library's functions, bound at the first call; none when it cannot
/// be used (the attempt is made once, and its failure written once).
const DateFunctions* loaded() {
  static const DateFunctions* const functions = []() -> const DateFunctions* {
    static LoadedLibrary library("the date formatting library", ICUDateFormat::kLibraryFile);
    static DateFunctions table;
    library.bind(table.open, VX_ICU_ENTRY_POINT(udat_open));
    library.bind(table.close, VX_ICU_ENTRY_POINT(udat_close));
    library.bind(table.setLenient, VX_ICU_ENTRY_POINT(udat_setLenient));
    library.bind(table.format, VX_ICU_ENTRY_POINT(udat_format));
    library.bind(table.parse, VX_ICU_ENTRY_POINT(udat_parse));
    library.bind(table.defaultTimeZone, VX_ICU_ENTRY_POINT(ucal_getDefaultTimeZone));
    if (library.usable()) return &table;
    std::fprintf(stderr, "ICUDateFormat: %s; no date is formatted or read\n", library.failure().c_str());
    return nullptr;
  }();
  return functions;
}

/// The functions, once a format has been made with them.
const DateFunctions& functions() { return *loaded(); }

icu::UnicodeString fromUTF8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

/// The text that an ICU function writes as UTF-16, in UTF-8: `write(buffer,
/// capacity, status)` answers the length, which may exceed the capacity.
/// Empty when it fails.
template <class Write> std::string writtenText(const Write& write) {
  UChar buffer[64];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = write(buffer, static_cast<int32_t>(std::size(buffer)), status);
  std::u16string larger;
  const UChar* text = buffer;
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    larger.resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    length = write(larger.data(), length, status);
    text = larger.data();
  }
  if (U_FAILURE(status)) return {};
  std::string out;
  return icu::UnicodeString(false, text, length).toUTF8String(out);
}

}  // namespace

void ICUDateFormat::Close::operator()(UDateFormat* format) const { functions().close(format); }

std::optional<ICUDateFormat> ICUDateFormat::withPattern(std::string_view pattern, const char* locale,
                                                        std::optional<std::string_view> zone) {
  const DateFunctions* icu = loaded();
  if (!icu) return std::nullopt;
  const icu::UnicodeString patternText = fromUTF8(pattern);
  const icu::UnicodeString zoneText = zone ? fromUTF8(*zone) : icu::UnicodeString();
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat* format = icu->open(UDAT_PATTERN, UDAT_PATTERN, locale, zone ? zoneText.getBuffer() : nullptr,
                                  zoneText.length(), patternText.getBuffer(), patternText.length(), &status);
  if (U_FAILURE(status) || !format) return std::nullopt;
  icu->setLenient(format, false);
  return ICUDateFormat(format);
}

std::optional<ICUDateFormat> ICUDateFormat::withStyles(UDateFormatStyle dateStyle, UDateFormatStyle timeStyle) {
  const DateFunctions* icu = loaded();
  if (!icu) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat* format = icu->open(timeStyle, dateStyle, nullptr, nullptr, 0, nullptr, 0, &status);
  if (U_FAILURE(status) || !format) return std::nullopt;
  return ICUDateFormat(format);
}

std::string ICUDateFormat::defaultTimeZoneName() {
  const DateFunctions* icu = loaded();
  if (!icu) return {};
  return writtenText([icu](UChar* buffer, int32_t capacity, UErrorCode& status) {
    return icu->defaultTimeZone(buffer, capacity, &status);
  });
}

std::string ICUDateFormat::text(UDate date) const {
  return writtenText([this, date](UChar* buffer, int32_t capacity, UErrorCode& status) {
    return functions().format(format_.get(), date, buffer, capacity, nullptr, &status);
  });
}

std::optional<UDate> ICUDateFormat::date(std::string_view text) const {
  const icu::UnicodeString source = fromUTF8(text);
  int32_t position = 0;
  UErrorCode status = U_ZERO_ERROR;
  const UDate parsed = functions().parse(format_.get(), source.getBuffer(), source.length(), &position, &status);
  // A failure leaves the position at the error.
  if (U_FAILURE(status) || position != source.length()) return std::nullopt;
  return parsed;
}
