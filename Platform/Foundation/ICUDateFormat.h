#pragma once
// One ICU date format: dates to text and back by a UTS #35 pattern, or by
// ICU's date and time styles, in a locale and a time zone.
//
// ICU's date formatting lives in its i18n library, which is loaded on the
// first format made rather than linked: a process that formats no date maps
// neither the library nor its symbol tables. Its C functions are reached
// through a table bound then (`Network/LoadedLibrary.h`). A library that
// cannot be loaded, or lacks one of them, makes no format, as when ICU
// refuses a pattern; the reason is written to the standard error once.
#include <unicode/udat.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ICUDateFormat {
 public:
  /// The library, named as the loader looks it up ("libicui18n.so.72").
  static const char* const kLibraryFile;

  /// A format of the pattern (UTF-8) in `locale` (an ICU locale identifier;
  /// the process's locale when null) and time zone (an identifier; the
  /// process's time zone when none), which reads strictly: fields out of
  /// range fail. None when ICU refuses the pattern or the library cannot be
  /// used.
  static std::optional<ICUDateFormat> withPattern(std::string_view pattern, const char* locale = nullptr,
                                                  std::optional<std::string_view> zone = std::nullopt);
  /// A format of the two styles in the process's locale and time zone (not
  /// both UDAT_NONE); none as above.
  static std::optional<ICUDateFormat> withStyles(UDateFormatStyle dateStyle, UDateFormatStyle timeStyle);

  /// The process's time zone identifier ("Europe/Berlin"); empty when the
  /// library cannot be used.
  static std::string defaultTimeZoneName();

  /// The text of a date in milliseconds since 1970.
  std::string text(UDate date) const;
  /// The date (milliseconds since 1970) that the whole text spells; none
  /// when any of it does not fit.
  std::optional<UDate> date(std::string_view text) const;

 private:
  struct Close {
    void operator()(UDateFormat* format) const;
  };
  explicit ICUDateFormat(UDateFormat* format) : format_(format) {}

  std::unique_ptr<UDateFormat, Close> format_;
};
