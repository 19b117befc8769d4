#include "Platform/Foundation/ISO8601DateText.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/ICUDateFormat.h"

namespace ISO8601DateText {

namespace {

constexpr double kMillisecondsPerSecond = 1000;

/// A strict formatter of the pattern in the root locale and UTC; none when
/// ICU refuses it.
std::optional<ICUDateFormat> formatter(const char* pattern) { return ICUDateFormat::withPattern(pattern, "", "UTC"); }

}  // namespace

std::string format(const NSDate& date) {
  auto format = formatter("yyyy-MM-dd'T'HH:mm:ss'Z'");
  if (!format) return date.description();
  // Whole seconds, kept within the years the calendar holds (as NSDate's
  // description keeps them): about 28,500 years either way.
  constexpr double limit = 9e11;
  const double since1970 = std::floor(date.timeIntervalSince1970());
  const double seconds = std::isnan(since1970) ? 0 : std::clamp(since1970, -limit, limit);
  return format->text(seconds * kMillisecondsPerSecond);
}

Ref<NSDate> parse(std::string_view text) {
  for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ss.SSSXXX", "yyyy-MM-dd'T'HH:mm:ssXXX", "yyyy-MM-dd'T'HH:mm:ss.SSS",
                              "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd"}) {
    auto format = formatter(pattern);
    if (!format) continue;
    if (const std::optional<UDate> millis = format->date(text))
      return NSDate::dateWithTimeIntervalSince1970(*millis / kMillisecondsPerSecond);
  }
  return nullptr;
}

}  // namespace ISO8601DateText
