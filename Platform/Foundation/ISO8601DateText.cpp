#include "Foundation/ISO8601DateText.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ISO8601DateText {

namespace {

constexpr double kMillisecondsPerSecond = 1000;

/// A strict UTC formatter of the pattern; none when ICU refuses it.
std::unique_ptr<icu::SimpleDateFormat> formatter(const char* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern), icu::Locale::getRoot(), status);
  if (U_FAILURE(status)) return nullptr;
  format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  format->setLenient(false);
  return format;
}

}  // namespace

std::string format(const NSDate& date) {
  auto format = formatter("yyyy-MM-dd'T'HH:mm:ss'Z'");
  if (!format) return date.description();
  // Whole seconds, kept within the years the calendar holds (as NSDate's
  // description keeps them): about 28,500 years either way.
  constexpr double limit = 9e11;
  const double since1970 = std::floor(date.timeIntervalSince1970());
  const double seconds = std::isnan(since1970) ? 0 : std::clamp(since1970, -limit, limit);
  icu::UnicodeString text;
  format->format(seconds * kMillisecondsPerSecond, text);
  std::string out;
  return text.toUTF8String(out);
}

Ref<NSDate> parse(std::string_view text) {
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ss.SSSXXX", "yyyy-MM-dd'T'HH:mm:ssXXX", "yyyy-MM-dd'T'HH:mm:ss.SSS",
                              "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd"}) {
    auto format = formatter(pattern);
    if (!format) continue;
    icu::ParsePosition position(0);
    const UDate millis = format->parse(input, position);
    if (position.getErrorIndex() < 0 && position.getIndex() == input.length())
      return NSDate::dateWithTimeIntervalSince1970(millis / kMillisecondsPerSecond);
  }
  return nullptr;
}

}  // namespace ISO8601DateText
