#pragma once
// Date formatters for user functions: made with a pattern (or one of two
// fixed ones), kept by the app, and used to turn dates into text and back;
// the localized text of a date with date and time styles. Every formatter
// made here has the process's locale, calendar and time zone.
#include <optional>
#include <string>

#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/NSNumber.h"

template <class T> class VXClassDeclaration;

struct NSDateFormatterVXFMethodsFoundation {
  static Ref<NSDateFormatter> createDateFormatter();
  static Ref<NSDateFormatter> createDateFormatterWithDateFormat(const std::string& dateFormat);
  /// "yyyy-MM-dd'T'HH:mm:ss"
  static Ref<NSDateFormatter> createDateFormatterWithYYYMMDDTHHMMSSFormat();
  /// "yyyy-MM-dd HH:mm"
  static Ref<NSDateFormatter> createDateFormatterWithYYYYMMDDTHHMMFormat();
  static void setDateFormatString(NSDateFormatter* self, const std::string& dateFormat);
  static std::string getStringFromDate(NSDateFormatter* self, Ref<NSDate> date);
  /// On a formatter made for this one call.
  static std::string getStringFromDateWithFormat(Ref<NSDate> date, const std::string& dateFormat);
  static Ref<NSDate> getDateFromString(NSDateFormatter* self, const std::string& text);
  static Ref<NSDate> getDateFromStringWithFormat(const std::string& text, const std::string& dateFormat);
  /// The styles are read as unsigned integers (0 none ... 4 full).
  static std::string localizedString(Ref<NSDate> date, Ref<NSNumber> dateStyle, Ref<NSNumber> timeStyle);

  /// The described methods, listed under "NSDateFormatter".
  static void declareRuntimeFace(VXClassDeclaration<NSDateFormatter>& d);
};
