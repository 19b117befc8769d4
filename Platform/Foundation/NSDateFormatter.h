#pragma once
// Dates to text and back with a pattern of the Unicode date format syntax
// (UTS #35, "yyyy-MM-dd HH:mm"), through ICU. A formatter starts with the
// process's locale, time zone and the locale's calendar (ICU's defaults:
// the environment's LANG and TZ), no pattern and no styles.
//
// Reading is strict as on the platform: the whole text must fit the
// pattern (a trailing time zone or fraction the pattern lacks means no
// date), and fields must be in range.
#include <optional>
#include <string>

#include "Platform/Foundation/NSDate.h"

/// The platform's date and time styles (raw values 0 to 4).
enum NSDateFormatterStyle : unsigned long {
  NSDateFormatterNoStyle = 0,
  NSDateFormatterShortStyle = 1,
  NSDateFormatterMediumStyle = 2,
  NSDateFormatterLongStyle = 3,
  NSDateFormatterFullStyle = 4,
};

class NSDateFormatter : public NSObject {
  VX_OBJECT(NSDateFormatter, NSObject)
 public:
  NSDateFormatter();

  /// The pattern; empty at first.
  const std::string& dateFormat() const { return dateFormat_; }
  void setDateFormat(std::string pattern) { dateFormat_ = std::move(pattern); }
  /// An ICU locale identifier ("en_US", "th_TH", "ja_JP@calendar=japanese").
  const std::string& localeIdentifier() const { return localeIdentifier_; }
  void setLocaleIdentifier(std::string identifier) { localeIdentifier_ = std::move(identifier); }
  /// A time zone identifier ("Europe/Berlin", "UTC").
  const std::string& timeZoneName() const { return timeZoneName_; }
  void setTimeZoneName(std::string name) { timeZoneName_ = std::move(name); }

  /// The date's text by the pattern; empty for no date or no pattern.
  std::string stringFromDate(const Ref<NSDate>& date) const;
  /// The date the whole text spells by the pattern, or none.
  Ref<NSDate> dateFromString(const std::string& text) const;

  /// The date's text in the process's locale and time zone with the two
  /// styles (a style outside 0 to 4 counts as none); empty for no date or
  /// when both are none.
  static std::string localizedStringFromDate(const Ref<NSDate>& date, unsigned long dateStyle, unsigned long timeStyle);

  static void declareRuntimeFace(objc::ClassDeclaration<NSDateFormatter>& d);

 private:
  std::string dateFormat_;
  std::string localeIdentifier_;
  std::string timeZoneName_;
};
