/*
 * Backs the date-formatter methods that user functions see under NSDateFormatter: making
 * formatters with or without a pattern, setting the pattern, and converting dates to text and text
 * to dates, plus a localised text built from two style numbers. The instance methods work on the
 * receiver passed as self. The two class methods that take a pattern build a one-use formatter
 * through oneCallFormatter and send it the matching instance selector, so they take the same
 * runtime path a user function would. declareRuntimeFace binds each function to a selector,
 * description key, descriptors and display title. It then adds five argument-free class methods,
 * each returning one formatter style as a number.
 */
#include "VXFMethodsFoundation/Methods/NSDateFormatter+Methods.h"

#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

using DateFormatterMethods = NSDateFormatterVXFMethodsFoundation;

Ref<NSDateFormatter> DateFormatterMethods::createDateFormatter() { return std::make_shared<NSDateFormatter>(); }

Ref<NSDateFormatter> DateFormatterMethods::createDateFormatterWithDateFormat(const std::string& dateFormat) {
  // Builds through createDateFormatter and then sets the pattern, so both ways of making a
  // formatter start from the same object.
  auto formatter = createDateFormatter();
  formatter->setDateFormat(dateFormat);
  return formatter;
}

Ref<NSDateFormatter> DateFormatterMethods::createDateFormatterWithYYYMMDDTHHMMSSFormat() {
  // The quoted 'T' is written literally between the date and the time, and HH counts hours on the
  // 24-hour clock.
  return createDateFormatterWithDateFormat("yyyy-MM-dd'T'HH:mm:ss");
}

Ref<NSDateFormatter> DateFormatterMethods::createDateFormatterWithYYYYMMDDTHHMMFormat() {
  // This pattern puts a space between date and time rather than a T, and stops at minutes.
  return createDateFormatterWithDateFormat("yyyy-MM-dd HH:mm");
}

void DateFormatterMethods::setDateFormatString(NSDateFormatter* self, const std::string& dateFormat) {
  self->setDateFormat(dateFormat);
}

std::string DateFormatterMethods::getStringFromDate(NSDateFormatter* self, Ref<NSDate> date) {
  return self->stringFromDate(date);
}

namespace {
// A formatter of the pattern made as the interpreter would make it: by
// message to the formatter class.
Ref<NSDateFormatter> oneCallFormatter(const std::string& dateFormat) {
  // The class object receives createDateFormatterWithDateFormat:, so the message goes through the
  // runtime to the class method declared below rather than straight to the C++ function.
  return objc::send<Ref<NSDateFormatter>>(NSDateFormatter::staticClass()->self(),
                                          "createDateFormatterWithDateFormat:", dateFormat);
}
}  // namespace

std::string DateFormatterMethods::getStringFromDateWithFormat(Ref<NSDate> date, const std::string& dateFormat) {
  // getStringFromDate: is sent to the fresh formatter, which is dropped after this single
  // conversion.
  return objc::send<std::string>(oneCallFormatter(dateFormat), "getStringFromDate:", date);
}

Ref<NSDate> DateFormatterMethods::getDateFromString(NSDateFormatter* self, const std::string& text) {
  return self->dateFromString(text);
}

Ref<NSDate> DateFormatterMethods::getDateFromStringWithFormat(const std::string& text, const std::string& dateFormat) {
  // Same path as the text conversion above, with getDateFromString: sent instead. The result is
  // described as nullable.
  return objc::send<Ref<NSDate>>(oneCallFormatter(dateFormat), "getDateFromString:", text);
}

std::string DateFormatterMethods::localizedString(Ref<NSDate> date, Ref<NSNumber> dateStyle, Ref<NSNumber> timeStyle) {
  // A missing style number reads as 0 instead of failing.
  auto style = [](const Ref<NSNumber>& number) { return number ? number->unsignedIntegerValue() : NSUInteger{0}; };
  return NSDateFormatter::localizedStringFromDate(date, style(dateStyle), style(timeStyle));
}

void DateFormatterMethods::declareRuntimeFace(VXClassDeclaration<NSDateFormatter>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  auto formatter = [] { return A::notNullClassMethodArgument(NSDateFormatter::staticClass()); };
  // Dates are nullable both as arguments and as results, while patterns are not null and labelled
  // "Date Format".
  auto date = [] { return A::nullableClass(NSDate::staticClass(), "date"); };
  auto format = [] { return A::notNullNSStringClass("Date Format"); };
  d.classMethod("createDateFormatter", &DateFormatterMethods::createDateFormatter)
      .described("method_createDateFormatter", {}, formatter());
  d.classMethod("createDateFormatterWithDateFormat:", &DateFormatterMethods::createDateFormatterWithDateFormat)
      .described("method_createDateFormatterWithFormatWithDateFormat", {format()}, formatter())
      .displayed("Get Date Formatter with Date Format");
  d.classMethod("createDateFormatterWithYYYMMDDTHHMMSSFormat",
                &DateFormatterMethods::createDateFormatterWithYYYMMDDTHHMMSSFormat)
      .described("method_createDateFormatterWithYYYMMDDTHHMMSSFormat", {}, formatter())
      .displayed("Get Date Formatter with Year-Month-Day'T'Hour-Minutes-Seconds Format");
  d.classMethod("createDateFormatterWithYYYYMMDDTHHMMFormat",
                &DateFormatterMethods::createDateFormatterWithYYYYMMDDTHHMMFormat)
      .described("method_createDateFormatterWithYYYYMMDDTHHMMFormat", {}, formatter())
      .displayed("Get Date Formatter with Year-Month-Day Hour-Minutes Format");
  d.method("setDateFormatString:", &DateFormatterMethods::setDateFormatString)
      .described("method_setDateFormatString", {A::notNullNSStringClass()})
      .displayed("Set Date Format Text");
  d.method("getStringFromDate:", &DateFormatterMethods::getStringFromDate)
      .described("method_getStringFromDate", {date()}, A::notNullNSStringClass())
      .displayed("Get Text From Date");
  // Same display title as the instance method above, but this is a class selector that takes both
  // the date and the pattern.
  d.classMethod("getStringFromDate:dateFormat:", &DateFormatterMethods::getStringFromDateWithFormat)
      .described("method_getStringFromDateWithDateFormat", {date(), format()}, A::notNullNSStringClass())
      .displayed("Get Text From Date");
  d.method("getDateFromString:", &DateFormatterMethods::getDateFromString)
      .described("method_getDateFromString", {A::notNullNSStringClass()}, date())
      .displayed("Get Date From Text");
  d.classMethod("getDateFromString:dateFormat:", &DateFormatterMethods::getDateFromStringWithFormat)
      .described("method_getDateFromStringWithDateFormat", {A::notNullNSStringClass(), format()}, date())
      .displayed("Get Date From Text");
  d.classMethod("localizedString:dateStyle:timeStyle:", &DateFormatterMethods::localizedString)
      .described("method_localizedString",
                 {date(), A::notNullNSNumberClass("dateStyle"), A::notNullNSNumberClass("timeStyle")},
                 A::notNullNSStringClass())
      .displayed("Get Localized Text From Date");
  // Each entry pairs a selector with a formatter style constant, stored as unsigned long and
  // returned as an unsigned long long number.
  const std::pair<const char*, unsigned long> styles[] = {{"fullDateStyle", NSDateFormatterFullStyle},
                                                          {"shortDateStyle", NSDateFormatterShortStyle},
                                                          {"mediumDateStyle", NSDateFormatterMediumStyle},
                                                          {"longDateStyle", NSDateFormatterLongStyle},
                                                          {"noneDateStyle", NSDateFormatterNoStyle}};
  for (const auto& [selector, style] : styles) {
    // style is captured by value, so each closure keeps its own constant after the loop moves on.
    // The description key is the selector with "method_" in front, for example
    // "method_fullDateStyle".
    d.classMethod(selector, [style]() {
       return NSNumber::numberWithUnsignedLongLong(style);
     }).described(std::string("method_") + selector, {}, A::notNullNSNumberClass());
  }
}
