#include "Methods/NSDateFormatter+Methods.h"

#include "Models/Invocations/VXClassDeclaration.h"
#include "Runtime/ObjCRuntime.h"

using Methods = NSDateFormatterVXFMethodsFoundation;

Ref<NSDateFormatter> Methods::createDateFormatter() { return std::make_shared<NSDateFormatter>(); }

Ref<NSDateFormatter> Methods::createDateFormatterWithDateFormat(const std::string& dateFormat) {
  auto formatter = createDateFormatter();
  formatter->setDateFormat(dateFormat);
  return formatter;
}

Ref<NSDateFormatter> Methods::createDateFormatterWithYYYMMDDTHHMMSSFormat() {
  return createDateFormatterWithDateFormat("yyyy-MM-dd'T'HH:mm:ss");
}

Ref<NSDateFormatter> Methods::createDateFormatterWithYYYYMMDDTHHMMFormat() {
  return createDateFormatterWithDateFormat("yyyy-MM-dd HH:mm");
}

void Methods::setDateFormatString(NSDateFormatter* self, const std::string& dateFormat) {
  self->setDateFormat(dateFormat);
}

std::string Methods::getStringFromDate(NSDateFormatter* self, Ref<NSDate> date) { return self->stringFromDate(date); }

namespace {
// A formatter of the pattern made as the interpreter would make it: by
// message to the formatter class.
Ref<NSDateFormatter> oneCallFormatter(const std::string& dateFormat) {
  return objc::send<Ref<NSDateFormatter>>(NSDateFormatter::staticClass()->self(), "createDateFormatterWithDateFormat:",
                                          dateFormat);
}
}  // namespace

std::string Methods::getStringFromDateWithFormat(Ref<NSDate> date, const std::string& dateFormat) {
  return objc::send<std::string>(oneCallFormatter(dateFormat), "getStringFromDate:", date);
}

Ref<NSDate> Methods::getDateFromString(NSDateFormatter* self, const std::string& text) {
  return self->dateFromString(text);
}

Ref<NSDate> Methods::getDateFromStringWithFormat(const std::string& text, const std::string& dateFormat) {
  return objc::send<Ref<NSDate>>(oneCallFormatter(dateFormat), "getDateFromString:", text);
}

std::string Methods::localizedString(Ref<NSDate> date, Ref<NSNumber> dateStyle, Ref<NSNumber> timeStyle) {
  auto style = [](const Ref<NSNumber>& number) { return number ? number->unsignedIntegerValue() : NSUInteger{0}; };
  return NSDateFormatter::localizedStringFromDate(date, style(dateStyle), style(timeStyle));
}

void Methods::declareRuntimeFace(VXClassDeclaration<NSDateFormatter>& d) {
  using A = VXMethodArgument;
  auto formatter = [] { return A::notNullClassMethodArgument(NSDateFormatter::staticClass()); };
  auto date = [] { return A::nullableClass(NSDate::staticClass(), "date"); };
  auto format = [] { return A::notNullNSStringClass("Date Format"); };
  d.classMethod("createDateFormatter", &Methods::createDateFormatter)
      .described("method_createDateFormatter", {}, formatter());
  d.classMethod("createDateFormatterWithDateFormat:", &Methods::createDateFormatterWithDateFormat)
      .described("method_createDateFormatterWithFormatWithDateFormat", {format()}, formatter())
      .displayed("Get Date Formatter with Date Format");
  d.classMethod("createDateFormatterWithYYYMMDDTHHMMSSFormat", &Methods::createDateFormatterWithYYYMMDDTHHMMSSFormat)
      .described("method_createDateFormatterWithYYYMMDDTHHMMSSFormat", {}, formatter())
      .displayed("Get Date Formatter with Year-Month-Day'T'Hour-Minutes-Seconds Format");
  d.classMethod("createDateFormatterWithYYYYMMDDTHHMMFormat", &Methods::createDateFormatterWithYYYYMMDDTHHMMFormat)
      .described("method_createDateFormatterWithYYYYMMDDTHHMMFormat", {}, formatter())
      .displayed("Get Date Formatter with Year-Month-Day Hour-Minutes Format");
  d.method("setDateFormatString:", &Methods::setDateFormatString)
      .described("method_setDateFormatString", {A::notNullNSStringClass()})
      .displayed("Set Date Format Text");
  d.method("getStringFromDate:", &Methods::getStringFromDate)
      .described("method_getStringFromDate", {date()}, A::notNullNSStringClass())
      .displayed("Get Text From Date");
  d.classMethod("getStringFromDate:dateFormat:", &Methods::getStringFromDateWithFormat)
      .described("method_getStringFromDateWithDateFormat", {date(), format()}, A::notNullNSStringClass())
      .displayed("Get Text From Date");
  d.method("getDateFromString:", &Methods::getDateFromString)
      .described("method_getDateFromString", {A::notNullNSStringClass()}, date())
      .displayed("Get Date From Text");
  d.classMethod("getDateFromString:dateFormat:", &Methods::getDateFromStringWithFormat)
      .described("method_getDateFromStringWithDateFormat", {A::notNullNSStringClass(), format()}, date())
      .displayed("Get Date From Text");
  d.classMethod("localizedString:dateStyle:timeStyle:", &Methods::localizedString)
      .described("method_localizedString",
                 {date(), A::notNullNSNumberClass("dateStyle"), A::notNullNSNumberClass("timeStyle")},
                 A::notNullNSStringClass())
      .displayed("Get Localized Text From Date");
  const std::pair<const char*, unsigned long> styles[] = {{"fullDateStyle", NSDateFormatterFullStyle},
                                                          {"shortDateStyle", NSDateFormatterShortStyle},
                                                          {"mediumDateStyle", NSDateFormatterMediumStyle},
                                                          {"longDateStyle", NSDateFormatterLongStyle},
                                                          {"noneDateStyle", NSDateFormatterNoStyle}};
  for (const auto& [selector, style] : styles) {
    d.classMethod(selector, [style]() { return NSNumber::numberWithUnsignedLongLong(style); })
        .described(std::string("method_") + selector, {}, A::notNullNSNumberClass());
  }
}
