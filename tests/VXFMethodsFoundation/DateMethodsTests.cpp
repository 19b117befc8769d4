// Dates and date formatters for user functions: the two catalogues, then
// formatting, reading and localized text in a fixed locale and time zone,
// and dates on the manual clock.
//
// Expected texts were produced once by ICU 72 itself (a small program
// formatting 2021-03-05 09:07:02 Europe/Berlin with SimpleDateFormat and
// DateFormat::createDateTimeInstance in each locale) and are kept here.
#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "tests/TestScopes.h"
#include "tests/VXFMethodsFoundation/CatalogueRows.h"

namespace DateMethodsTests {

namespace {

using Rows = std::vector<std::string>;

/// The process's locale and time zone, as a device's settings.
class ScopedDeviceSettings {
 public:
  // Saves the current default locale and a copy of the default zone, then installs the given ones.
  // The destructor restores the saved pair, so each loop pass or test leaves the process as it
  // found it. createDefault returns an object the caller owns, which is why it is held in a
  // unique_ptr.
  ScopedDeviceSettings(const char* locale, const char* zone)
      : savedLocale_(icu::Locale::getDefault()), savedZone_(icu::TimeZone::createDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale), status);
    // adoptDefault takes ownership of the newly created zone.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
  }
  ~ScopedDeviceSettings() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(savedLocale_, status);
    // release hands the saved zone to ICU, which now owns it, so the unique_ptr must not delete it
    // as well.
    icu::TimeZone::adoptDefault(savedZone_.release());
  }

 private:
  icu::Locale savedLocale_;
  std::unique_ptr<icu::TimeZone> savedZone_;
};

// 2021-03-05 09:07:02 in Berlin (08:07:02 UTC).
constexpr double kMarch5 = 636624422.0;

// The class objects, so sends go to the formatter's and date's class methods.
id formatterClass() { return NSDateFormatter::staticClass()->self(); }
id dateClass() { return NSDate::staticClass()->self(); }
Ref<NSString> text(const std::string& utf8) { return NSString::stringWithUTF8String(utf8); }
Ref<NSDate> march5() { return NSDate::dateWithTimeIntervalSinceReferenceDate(kMarch5); }

// Formats through the class method that takes its own pattern, so no formatter instance is kept
// between calls.
std::string formatted(const char* pattern, const Ref<NSDate>& date) {
  auto result = objc::send<Ref<NSString>>(formatterClass(), "getStringFromDate:dateFormat:", date, text(pattern));
  return result->UTF8String();
}

// Reads through the class method with a pattern; the result is null when the text does not fit the
// pattern.
Ref<NSDate> read(const char* pattern, const std::string& source) {
  return objc::send<Ref<NSDate>>(formatterClass(), "getDateFromString:dateFormat:", text(source), text(pattern));
}

TEST(DateMethods, CataloguesListTheirEntriesInOrder) {
  // Fifteen formatter rows in the "+"/"-" line format. The instance and class text getters accept
  // a missing date, and both date readers may return none.
  EXPECT_EQ(catalogue_rows::rowsOf("NSDateFormatter"),
            (Rows{
                "+createDateFormatter() -> NSDateFormatter",
                // A row too long for one line, split in two (not a missing comma):
                // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                "+createDateFormatterWithDateFormat:(NSString Date Format) -> NSDateFormatter 'Get Date Formatter with "
                "Date Format'",
                "+createDateFormatterWithYYYMMDDTHHMMSSFormat() -> NSDateFormatter 'Get Date Formatter with "
                "Year-Month-Day'T'Hour-Minutes-Seconds Format'",
                "+createDateFormatterWithYYYYMMDDTHHMMFormat() -> NSDateFormatter 'Get Date Formatter with "
                "Year-Month-Day Hour-Minutes Format'",
                "-setDateFormatString:(NSString) 'Set Date Format Text'",
                "-getStringFromDate:(NSDate? date) -> NSString 'Get Text From Date'",
                "+getStringFromDate:dateFormat:(NSDate? date, NSString Date Format) -> NSString 'Get Text From Date'",
                "-getDateFromString:(NSString) -> NSDate? date 'Get Date From Text'",
                "+getDateFromString:dateFormat:(NSString, NSString Date Format) -> NSDate? date 'Get Date From Text'",
                "+localizedString:dateStyle:timeStyle:(NSDate? date, NSNumber dateStyle, NSNumber timeStyle) -> "
                "NSString 'Get Localized Text From Date'",
                "+fullDateStyle() -> NSNumber",
                "+shortDateStyle() -> NSNumber",
                "+mediumDateStyle() -> NSNumber",
                "+longDateStyle() -> NSNumber",
                "+noneDateStyle() -> NSNumber",
            }));
  // None of the fifteen date rows carries a display text; intervals travel as NSNumber, and
  // compare: returns an int.
  EXPECT_EQ(catalogue_rows::rowsOf("NSDate"),
            (Rows{
                "+classInit() -> NSDate",
                "+classInitTimeIntervalSinceReferenceDateWithTimeInterval:(NSNumber) -> NSDate",
                "+classInitTimeIntervalSinceNowWithTimeInterval:(NSNumber) -> NSDate",
                "+classInitTimeInternalSince1970WithTimeInterval:(NSNumber) -> NSDate",
                "+classInitTimeIntervalSinceDateWithTimeInterval:date:(NSNumber, NSDate) -> NSDate",
                "-isEqualToDate:(NSDate) -> bool",
                "-compare:(NSDate) -> int",
                "-laterDate:(NSDate) -> NSDate",
                "-earlierDate:(NSDate) -> NSDate",
                "+getDistantFuture() -> NSDate",
                "+getDistantPast() -> NSDate",
                "-timeIntervalSinceGivenDate:(NSDate) -> NSNumber",
                "-getTimeIntervalSinceNow() -> NSNumber",
                "-getTimeIntervalSinceReferenceDate() -> NSNumber",
                "-getTimeIntervalSince1970() -> NSNumber",
            }));
}

// The instant stays fixed while the locale changes, and the locale also picks the calendar. th_TH
// gives the Buddhist year 2564 = 2021 + 543, and the Japanese calendar gives era year 3, which
// yyyy pads to "0003".
TEST(DateMethods, PatternsFormatInTheDevicesLocaleCalendarAndTimeZone) {
  struct Case {
    const char* locale;
    const char* pattern;
    std::string text;
  };
  for (const auto& c : {
           Case{"en_US", "yyyy-MM-dd'T'HH:mm:ss", "2021-03-05T09:07:02"},
           Case{"en_US", "yyyy-MM-dd HH:mm", "2021-03-05 09:07"},
           Case{"en_US", "G y MMMM d EEEE", "AD 2021 March 5 Friday"},
           Case{"en_US", "EEE, d MMM yyyy HH:mm:ss Z", "Fri, 5 Mar 2021 09:07:02 +0100"},
           Case{"de_DE", "G y MMMM d EEEE", "n. Chr. 2021 M\u00e4rz 5 Freitag"},
           Case{"th_TH", "yyyy-MM-dd'T'HH:mm:ss", "2564-03-05T09:07:02"},  // the Buddhist calendar's year
           Case{"ja_JP@calendar=japanese", "yyyy-MM-dd HH:mm", "0003-03-05 09:07"},
           Case{"ja_JP@calendar=japanese", "G y MMMM d EEEE", "\u4ee4\u548c 3 3\u6708 5 \u91d1\u66dc\u65e5"},
       }) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.pattern);
    // The zone stays Berlin in every case, so only the locale varies.
    ScopedDeviceSettings device(c.locale, "Europe/Berlin");
    EXPECT_EQ(formatted(c.pattern, march5()), c.text);
  }
  // On that date Berlin is UTC+1 and New York UTC-5, so 08:07 UTC shows as 03:07.
  ScopedDeviceSettings device("en_US", "America/New_York");
  EXPECT_EQ(formatted("yyyy-MM-dd HH:mm", march5()), "2021-03-05 03:07");
  // A null date still gives a non-null, empty text, so UTF8String can be called on the result.
  EXPECT_EQ(formatted("yyyy-MM-dd HH:mm", nullptr), "");  // no date
}

TEST(DateMethods, FormattersTheAppKeepsFormatAndReadWholeTexts) {
  ScopedDeviceSettings device("en_US", "Europe/Berlin");
  auto isoLike = objc::send<Ref<NSDateFormatter>>(formatterClass(), "createDateFormatterWithYYYMMDDTHHMMSSFormat");
  auto minutes = objc::send<Ref<NSDateFormatter>>(formatterClass(), "createDateFormatterWithYYYYMMDDTHHMMFormat");
  auto plain = objc::send<Ref<NSDateFormatter>>(formatterClass(), "createDateFormatter");
  auto toText = [](const Ref<NSDateFormatter>& formatter, const Ref<NSDate>& date) {
    return objc::send<Ref<NSString>>(formatter, "getStringFromDate:", date)->UTF8String();
  };
  auto fromText = [](const Ref<NSDateFormatter>& formatter, const std::string& source) {
    return objc::send<Ref<NSDate>>(formatter, "getDateFromString:", text(source));
  };
  EXPECT_EQ(toText(isoLike, march5()), "2021-03-05T09:07:02");
  EXPECT_EQ(toText(minutes, march5()), "2021-03-05 09:07");
  // A formatter made without a pattern formats any date as empty text.
  EXPECT_EQ(toText(plain, march5()), "");  // no pattern yet

  auto back = fromText(isoLike, "2021-03-05T09:07:02");
  ASSERT_TRUE(back);
  // Reading the text it wrote gives back the exact second count.
  EXPECT_EQ(back->timeIntervalSinceReferenceDate(), kMarch5);
  // Reading is strict: the whole text must match the pattern. A trailing zone letter, fractions,
  // an offset, a space instead of 'T', an impossible day, empty text and plain words all read as
  // null.
  for (const char* unfit : {"2021-03-05T09:07:02Z", "2021-03-05T09:07:02.250", "2021-03-05T09:07:02+01:00",
                            "2021-03-05 09:07:02", "2021-02-30T09:07:02", "", "tomorrow"}) {
    SCOPED_TRACE(unfit);
    EXPECT_FALSE(fromText(isoLike, unfit));
  }
  // Without a pattern nothing can be read.
  EXPECT_FALSE(fromText(plain, "2021-03-05"));
  ASSERT_TRUE(read("yyyy-MM-dd HH:mm", "2021-03-05 09:07"));
  // The pattern has no seconds, so the text reads as 09:07:00, which is 2 seconds before kMarch5.
  EXPECT_EQ(read("yyyy-MM-dd HH:mm", "2021-03-05 09:07")->timeIntervalSinceReferenceDate(), kMarch5 - 2);
  EXPECT_FALSE(read("yyyy-MM-dd HH:mm", "2021-03-05T09:07"));

  // A new pattern changes later calls of that formatter only.
  auto other = objc::send<Ref<NSDateFormatter>>(formatterClass(),
                                                "createDateFormatterWithDateFormat:", text("yyyy-MM-dd'T'HH:mm:ss"));
  // Changes only isoLike. other, made with the pattern isoLike had, keeps formatting the old way.
  objc::send<void>(isoLike, "setDateFormatString:", text("d MMM yyyy"));
  EXPECT_EQ(toText(isoLike, march5()), "5 Mar 2021");
  EXPECT_EQ(toText(other, march5()), "2021-03-05T09:07:02");
}

TEST(DateMethods, LocalizedTextWithDateAndTimeStyles) {
  const char* selector = "localizedString:dateStyle:timeStyle:";
  // Each style constant is a class method returning an NSNumber: none 0, short 1, medium 2, long
  // 3, full 4.
  auto style = [](const char* name) { return objc::send<Ref<NSNumber>>(formatterClass(), name); };
  EXPECT_EQ(style("fullDateStyle")->integerValue(), 4);
  EXPECT_EQ(style("shortDateStyle")->integerValue(), 1);
  EXPECT_EQ(style("mediumDateStyle")->integerValue(), 2);
  EXPECT_EQ(style("longDateStyle")->integerValue(), 3);
  EXPECT_EQ(style("noneDateStyle")->integerValue(), 0);
  struct Case {
    const char* locale;
    int dateStyle, timeStyle;
    std::string text;
  };
  for (const auto& c : {
           // Date style first, then time style. 0 drops that part, so (1, 0) gives only a date,
           // (0, 1) only a time, and (0, 0) empty text.
           Case{"en_US", 4, 4, "Friday, March 5, 2021 at 9:07:02\u202fAM Central European Standard Time"},
           Case{"en_US", 2, 2, "Mar 5, 2021, 9:07:02\u202fAM"},
           Case{"en_US", 1, 0, "3/5/21"},
           Case{"en_US", 1, 1, "3/5/21, 9:07\u202fAM"},
           Case{"en_US", 0, 1, "9:07\u202fAM"},
           Case{"en_US", 3, 0, "March 5, 2021"},
           Case{"en_US", 0, 0, ""},
           Case{"en_US", 9, 0, ""},  // a style outside 0 to 4 counts as none
           Case{"de_DE", 4, 0, "Freitag, 5. M\u00e4rz 2021"},
           Case{"de_DE", 2, 2, "05.03.2021, 09:07:02"},
           Case{"de_DE", 3, 3, "5. M\u00e4rz 2021 um 09:07:02 MEZ"},
           Case{"th_TH", 1, 0, "5/3/64"},
       }) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.dateStyle) + " " + std::to_string(c.timeStyle));
    ScopedDeviceSettings device(c.locale, "Europe/Berlin");
    // The styles go in as NSNumber objects, as a user function passes them.
    auto result = objc::send<Ref<NSString>>(formatterClass(), selector, march5(), NSNumber::numberWithInt(c.dateStyle),
                                            NSNumber::numberWithInt(c.timeStyle));
    EXPECT_EQ(result->UTF8String(), c.text);
  }
}

TEST(DateMethods, DatesOnTheManualClock) {
  // The manual clock starts at kMarch5, so "now" is exactly that instant until the clock is
  // advanced.
  ManualMainLoop loop(std::make_shared<ManualClock>(kMarch5));
  auto number = [](double seconds) { return NSNumber::numberWithDouble(seconds); };
  // A generic lambda that forwards any arguments to a class method of NSDate.
  auto date = [&](const char* selector, auto... arguments) {
    return objc::send<Ref<NSDate>>(dateClass(), selector, arguments...);
  };
  auto seconds = [](const Ref<NSDate>& receiver, const char* selector, auto... arguments) {
    return objc::send<Ref<NSNumber>>(receiver, selector, arguments...)->doubleValue();
  };
  auto now = date("classInit");
  EXPECT_EQ(now->timeIntervalSinceReferenceDate(), kMarch5);
  auto minuteAgo = date("classInitTimeIntervalSinceNowWithTimeInterval:", number(-60));
  EXPECT_EQ(minuteAgo->timeIntervalSinceReferenceDate(), kMarch5 - 60);
  auto sinceReference = date("classInitTimeIntervalSinceReferenceDateWithTimeInterval:", number(1.5));
  EXPECT_EQ(sinceReference->timeIntervalSinceReferenceDate(), 1.5);
  // The reference date is 978307200 seconds after 1970-01-01, so 0 seconds since 1970 is
  // -978307200 since the reference date.
  EXPECT_EQ(date("classInitTimeInternalSince1970WithTimeInterval:", number(0))->timeIntervalSinceReferenceDate(),
            -978307200.0);
  // 90 seconds after minuteAgo (kMarch5 - 60) is kMarch5 + 30.
  EXPECT_EQ(date("classInitTimeIntervalSinceDateWithTimeInterval:date:", number(90), minuteAgo)
                ->timeIntervalSinceReferenceDate(),
            kMarch5 + 30);

  EXPECT_TRUE(objc::send<bool>(now, "isEqualToDate:", march5()));
  EXPECT_FALSE(objc::send<bool>(now, "isEqualToDate:", minuteAgo));
  // compare: answers -1, 0 or 1 as an NSInteger, by the order of the two instants.
  EXPECT_EQ(objc::send<NSInteger>(now, "compare:", now), 0);
  EXPECT_EQ(objc::send<NSInteger>(minuteAgo, "compare:", now), -1);
  EXPECT_EQ(objc::send<NSInteger>(now, "compare:", minuteAgo), 1);
  EXPECT_EQ(objc::send<Ref<NSDate>>(now, "laterDate:", minuteAgo), now);
  EXPECT_EQ(objc::send<Ref<NSDate>>(now, "earlierDate:", minuteAgo), minuteAgo);

  // The distant dates are checked only by order: later than 3e10 seconds after 1970 and earlier
  // than 3e10 seconds before it.
  auto future = date("getDistantFuture"), past = date("getDistantPast");
  EXPECT_EQ(objc::send<NSInteger>(future, "compare:", NSDate::dateWithTimeIntervalSince1970(3e10)), 1);  // year 2920
  EXPECT_EQ(objc::send<NSInteger>(past, "compare:", NSDate::dateWithTimeIntervalSince1970(-3e10)), -1);  // year 1019

  EXPECT_EQ(seconds(now, "timeIntervalSinceGivenDate:", minuteAgo), 60);
  EXPECT_EQ(seconds(now, "timeIntervalSinceGivenDate:", now), 0);
  EXPECT_EQ(seconds(now, "getTimeIntervalSinceReferenceDate"), kMarch5);
  EXPECT_EQ(seconds(now, "getTimeIntervalSince1970"), kMarch5 + 978307200);
  // Advancing the clock moves "now" but not the stored date, so the date is now 10 seconds in the
  // past.
  loop.clock->advance(10);
  EXPECT_EQ(seconds(now, "getTimeIntervalSinceNow"), -10);  // a past date
}

}  // namespace

}  // namespace DateMethodsTests
