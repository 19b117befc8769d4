/*
 * Formats and reads dates through an ICU formatter built afresh on each call from this formatter's
 * pattern, locale and time zone. A setter therefore takes effect on the next call. Any failure
 * gives an empty string or no date.
 */
#include "Platform/Foundation/NSDateFormatter.h"

#include <unicode/locid.h>

#include "Platform/Foundation/ICUDateFormat.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

// UDate counts milliseconds since 1970; for example, the reference date becomes 978307200000.
UDate udateOf(const NSDate& date) { return (date.timeIntervalSince1970()) * kMillisecondsPerSecond; }

UDateFormatStyle icuStyle(unsigned long style) {
  switch (style) {
    case NSDateFormatterShortStyle: return UDAT_SHORT;
    case NSDateFormatterMediumStyle: return UDAT_MEDIUM;
    case NSDateFormatterLongStyle: return UDAT_LONG;
    case NSDateFormatterFullStyle: return UDAT_FULL;
    // Covers NSDateFormatterNoStyle and every raw value above 4, such as 7.
    default: return UDAT_NONE;
  }
}

}  // namespace

NSDateFormatter::NSDateFormatter()
    : localeIdentifier_(icu::Locale::getDefault().getName()), timeZoneName_(ICUDateFormat::defaultTimeZoneName()) {}

std::string NSDateFormatter::stringFromDate(const Ref<NSDate>& date) const {
  if (!date || dateFormat_.empty()) return {};
  auto format = ICUDateFormat::withPattern(dateFormat_, localeIdentifier_.c_str(), timeZoneName_);
  if (!format) return {};
  return format->text(udateOf(*date));
}

Ref<NSDate> NSDateFormatter::dateFromString(const std::string& text) const {
  if (dateFormat_.empty()) return nullptr;
  auto format = ICUDateFormat::withPattern(dateFormat_, localeIdentifier_.c_str(), timeZoneName_);
  if (!format) return nullptr;
  const std::optional<UDate> parsed = format->date(text);
  if (!parsed) return nullptr;
  // The parsed milliseconds become seconds since 1970 before the conversion to the reference date.
  return NSDate::dateWithTimeIntervalSince1970(*parsed / kMillisecondsPerSecond);
}

std::string NSDateFormatter::localizedStringFromDate(const Ref<NSDate>& date, unsigned long dateStyle,
                                                     unsigned long timeStyle) {
  const auto dates = icuStyle(dateStyle), times = icuStyle(timeStyle);
  if (!date || (dates == UDAT_NONE && times == UDAT_NONE)) return {};
  // This method is static, so no formatter's pattern, locale or time zone takes part here.
  auto format = ICUDateFormat::withStyles(dates, times);
  if (!format) return {};
  return format->text(udateOf(*date));
}

void NSDateFormatter::declareRuntimeFace(objc::ClassDeclaration<NSDateFormatter>& d) {
  d.property("dateFormat", &NSDateFormatter::dateFormat, &NSDateFormatter::setDateFormat);
  d.method("stringFromDate:", &NSDateFormatter::stringFromDate);
  d.method("dateFromString:", &NSDateFormatter::dateFromString);
  d.classMethod("localizedStringFromDate:dateStyle:timeStyle:", &NSDateFormatter::localizedStringFromDate);
}
