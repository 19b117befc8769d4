#include "Foundation/NSDateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

#include "Runtime/ClassDeclaration.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

UDate udateOf(const NSDate& date) {
  return (date.timeIntervalSince1970()) * kMillisecondsPerSecond;
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::DateFormat::EStyle icuStyle(unsigned long style) {
  switch (style) {
    case NSDateFormatterShortStyle: return icu::DateFormat::kShort;
    case NSDateFormatterMediumStyle: return icu::DateFormat::kMedium;
    case NSDateFormatterLongStyle: return icu::DateFormat::kLong;
    case NSDateFormatterFullStyle: return icu::DateFormat::kFull;
    default: return icu::DateFormat::kNone;
  }
}

}  // namespace

NSDateFormatter::NSDateFormatter()
    : localeIdentifier_(icu::Locale::getDefault().getName()) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  timeZoneName_ = utf8(zone->getID(id));
}

namespace {

// A formatter of the pattern in the formatter's locale (and its calendar)
// and time zone; none when ICU refuses the pattern.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const std::string& locale,
                                                  const std::string& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                        icu::Locale::createFromName(locale.c_str()), status);
  if (U_FAILURE(status)) return nullptr;
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  format->setLenient(false);
  return format;
}

}  // namespace

std::string NSDateFormatter::stringFromDate(const Ref<NSDate>& date) const {
  if (!date || dateFormat_.empty()) return {};
  auto format = makeFormat(dateFormat_, localeIdentifier_, timeZoneName_);
  if (!format) return {};
  icu::UnicodeString text;
  format->format(udateOf(*date), text);
  return utf8(text);
}

Ref<NSDate> NSDateFormatter::dateFromString(const std::string& text) const {
  if (dateFormat_.empty()) return nullptr;
  auto format = makeFormat(dateFormat_, localeIdentifier_, timeZoneName_);
  if (!format) return nullptr;
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition position(0);
  const UDate parsed = format->parse(source, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != source.length()) return nullptr;
  return NSDate::dateWithTimeIntervalSince1970(parsed / kMillisecondsPerSecond);
}

std::string NSDateFormatter::localizedStringFromDate(const Ref<NSDate>& date, unsigned long dateStyle,
                                                     unsigned long timeStyle) {
  const auto dates = icuStyle(dateStyle), times = icuStyle(timeStyle);
  if (!date || (dates == icu::DateFormat::kNone && times == icu::DateFormat::kNone)) return {};
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(dates, times));
  if (!format) return {};
  icu::UnicodeString text;
  format->format(udateOf(*date), text);
  return utf8(text);
}

void NSDateFormatter::declareRuntimeFace(objc::ClassDeclaration<NSDateFormatter>& d) {
  d.property("dateFormat", &NSDateFormatter::dateFormat, &NSDateFormatter::setDateFormat);
  d.method("stringFromDate:", &NSDateFormatter::stringFromDate);
  d.method("dateFromString:", &NSDateFormatter::dateFromString);
  d.classMethod("localizedStringFromDate:dateStyle:timeStyle:", &NSDateFormatter::localizedStringFromDate);
}
