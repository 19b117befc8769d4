/*
 * Maps weather icon names to glyph text, and weather condition ids to icon names, for user
 * functions. weatherIconGlyphs builds its table once from numbered runs (one name per number, at
 * consecutive code points) and from single entries, each code point encoded as three UTF-8 bytes.
 * openWeatherMapIcons builds its table once, with up to three keys per condition: the bare id,
 * "day-" plus the id, and "night-" plus the id. The four public lookups go through find, so any
 * unknown key yields an empty string.
 */
#include "VXFPlugins/Methods/WeatherIcons/VPLWeatherIconsPlugin.h"

#include <utility>

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

namespace {

/// The UTF-8 text of one code point of the Basic Multilingual Plane.
std::string glyph(char32_t codePoint) {
  // This is the three-byte UTF-8 form, which is valid only for code points 0x0800..0xFFFF; every
  // code point in these tables lies in 0xF000..0xF0EB. For example, 0xF00D gives 0xE0|0xF = 0xEF,
  // then 0x80|(0x3C0&0x3F) = 0x80, then 0x80|0x0D = 0x8D.
  return {static_cast<char>(0xE0 | (codePoint >> 12)), static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
          static_cast<char>(0x80 | (codePoint & 0x3F))};
}

/// A run of names "<prefix>first" to "<prefix>last" at consecutive code points.
struct Run {
  // Name stem; the number is appended with std::to_string and no padding, so keys read "time-1",
  // never "time-01".
  const char* prefix;
  // Inclusive bounds of the appended number; the name numbered first maps to codePoint itself.
  int first, last;
  // Code point of the first name; name n sits at codePoint + (n - first), so wind-beaufort-12 is
  // 0xF0B7 + 12 = 0xF0C3.
  char32_t codePoint;
};

// Ten runs: 13 wind-scale names (0..12), 6 names for each of the eight moon runs and 11 clock
// hours, 72 names in all.
constexpr Run runs[] = {
    {"wind-beaufort-", 0, 12, 0xF0B7},           {"moon-waxing-crescent-", 1, 6, 0xF096},
    {"moon-waxing-gibbous-", 1, 6, 0xF09D},      {"moon-waning-gibbous-", 1, 6, 0xF0A4},
    {"moon-waning-crescent-", 1, 6, 0xF0AB},     {"moon-alt-waxing-crescent-", 1, 6, 0xF0D0},
    {"moon-alt-waxing-gibbous-", 1, 6, 0xF0D7},  {"moon-alt-waning-gibbous-", 1, 6, 0xF0DE},
    {"moon-alt-waning-crescent-", 1, 6, 0xF0E5}, {"time-", 1, 11, 0xF08A},
};

// Names outside any run, each with its own code point. A name must not also come from a run, since
// two code points for one key would leave one of them unreachable.
constexpr std::pair<const char*, char32_t> singles[] = {
    // Day conditions
    {"day-sunny", 0xF00D},
    {"day-cloudy", 0xF002},
    {"day-cloudy-gusts", 0xF000},
    {"day-cloudy-windy", 0xF001},
    {"day-fog", 0xF003},
    {"day-hail", 0xF004},
    {"day-haze", 0xF0B6},
    {"day-lightning", 0xF005},
    {"day-rain", 0xF008},
    {"day-rain-mix", 0xF006},
    {"day-rain-wind", 0xF007},
    {"day-showers", 0xF009},
    {"day-sleet", 0xF0B2},
    {"day-sleet-storm", 0xF068},
    {"day-snow", 0xF00A},
    {"day-snow-thunderstorm", 0xF06B},
    {"day-snow-wind", 0xF065},
    {"day-sprinkle", 0xF00B},
    {"day-storm-showers", 0xF00E},
    {"day-sunny-overcast", 0xF00C},
    {"day-thunderstorm", 0xF010},
    {"day-windy", 0xF085},
    {"solar-eclipse", 0xF06E},
    {"hot", 0xF072},
    {"day-cloudy-high", 0xF07D},
    {"day-light-wind", 0xF0C4},
    // Wind directions
    {"direction-up", 0xF058},
    {"direction-up-right", 0xF057},
    {"direction-right", 0xF04D},
    {"direction-down-right", 0xF088},
    {"direction-down", 0xF044},
    {"direction-down-left", 0xF043},
    {"direction-left", 0xF048},
    {"direction-up-left", 0xF087},
    // Other symbols
    {"alien", 0xF075},
    {"celsius", 0xF03C},
    {"fahrenheit", 0xF045},
    {"degrees", 0xF042},
    {"thermometer", 0xF055},
    {"thermometer-exterior", 0xF053},
    {"thermometer-internal", 0xF054},
    {"cloud-down", 0xF03D},
    {"cloud-up", 0xF040},
    {"cloud-refresh", 0xF03E},
    {"horizon", 0xF047},
    {"horizon-alt", 0xF046},
    {"sunrise", 0xF051},
    {"sunset", 0xF052},
    {"moonrise", 0xF0C9},
    {"moonset", 0xF0CA},
    {"refresh", 0xF04C},
    {"refresh-alt", 0xF04B},
    {"umbrella", 0xF084},
    {"barometer", 0xF079},
    {"humidity", 0xF07A},
    {"na", 0xF07B},
    {"train", 0xF0CB},
    // Moon phases, both styles (the numbered phases are runs)
    {"moon-new", 0xF095},
    {"moon-first-quarter", 0xF09C},
    {"moon-full", 0xF0A3},
    {"moon-third-quarter", 0xF0AA},
    {"moon-alt-new", 0xF0EB},
    {"moon-alt-first-quarter", 0xF0D6},
    {"moon-alt-full", 0xF0DD},
    {"moon-alt-third-quarter", 0xF0E4},
    // Conditions without day or night
    {"cloud", 0xF041},
    {"cloudy", 0xF013},
    {"cloudy-gusts", 0xF011},
    {"cloudy-windy", 0xF012},
    {"fog", 0xF014},
    {"hail", 0xF015},
    {"rain", 0xF019},
    {"rain-mix", 0xF017},
    {"rain-wind", 0xF018},
    {"showers", 0xF01A},
    {"sleet", 0xF0B5},
    {"snow", 0xF01B},
    {"sprinkle", 0xF01C},
    {"storm-showers", 0xF01D},
    {"thunderstorm", 0xF01E},
    {"snow-wind", 0xF064},
    {"smog", 0xF074},
    {"smoke", 0xF062},
    {"lightning", 0xF016},
    {"raindrops", 0xF04E},
    {"raindrop", 0xF078},
    {"dust", 0xF063},
    {"snowflake-cold", 0xF076},
    {"windy", 0xF021},
    {"strong-wind", 0xF050},
    {"sandstorm", 0xF082},
    {"earthquake", 0xF0C6},
    {"fire", 0xF0C7},
    {"flood", 0xF07C},
    {"meteor", 0xF071},
    {"tsunami", 0xF0C5},
    {"volcano", 0xF0C8},
    {"hurricane", 0xF073},
    {"tornado", 0xF056},
    {"small-craft-advisory", 0xF0CC},
    {"gale-warning", 0xF0CD},
    {"storm-warning", 0xF0CE},
    {"hurricane-warning", 0xF0CF},
    {"wind-direction", 0xF0B1},
    // Night conditions
    {"night-clear", 0xF02E},
    {"night-alt-cloudy", 0xF086},
    {"night-alt-cloudy-gusts", 0xF022},
    {"night-alt-cloudy-windy", 0xF023},
    {"night-alt-hail", 0xF024},
    {"night-alt-lightning", 0xF025},
    {"night-alt-rain", 0xF028},
    {"night-alt-rain-mix", 0xF026},
    {"night-alt-rain-wind", 0xF027},
    {"night-alt-showers", 0xF029},
    {"night-alt-sleet", 0xF0B4},
    {"night-alt-sleet-storm", 0xF06A},
    {"night-alt-snow", 0xF02A},
    {"night-alt-snow-thunderstorm", 0xF06D},
    {"night-alt-snow-wind", 0xF067},
    {"night-alt-sprinkle", 0xF02B},
    {"night-alt-storm-showers", 0xF02C},
    {"night-alt-thunderstorm", 0xF02D},
    {"night-cloudy", 0xF031},
    {"night-cloudy-gusts", 0xF02F},
    {"night-cloudy-windy", 0xF030},
    {"night-fog", 0xF04A},
    {"night-hail", 0xF032},
    {"night-lightning", 0xF033},
    {"night-partly-cloudy", 0xF083},
    {"night-rain", 0xF036},
    {"night-rain-mix", 0xF034},
    {"night-rain-wind", 0xF035},
    {"night-showers", 0xF037},
    {"night-sleet", 0xF0B3},
    {"night-sleet-storm", 0xF069},
    {"night-snow", 0xF038},
    {"night-snow-thunderstorm", 0xF06C},
    {"night-snow-wind", 0xF066},
    {"night-sprinkle", 0xF039},
    {"night-storm-showers", 0xF03A},
    {"night-thunderstorm", 0xF03B},
    {"lunar-eclipse", 0xF070},
    {"stars", 0xF077},
    {"night-alt-cloudy-high", 0xF07E},
    {"night-cloudy-high", 0xF080},
    {"night-alt-partly-cloudy", 0xF081},
    // Clock hours: twelve sits one below one
    {"time-12", 0xF089},
};

/// One condition id: its neutral icon, and its day and night icons (none: no key).
struct Condition {
  // Condition id as text, used verbatim in the keys, so a lookup must pass exactly these digits
  // with no padding, sign or spaces.
  const char* id;
  // Icon name stored under the bare id; it is set in every row, so each listed id answers the
  // neutral lookup.
  const char* icon;
  // Icon name stored under "day-" plus the id; a null adds no key, so the day lookup for that id
  // returns an empty string.
  const char* day;
  // Icon name stored under "night-" plus the id; in this table it is null exactly where day is
  // null, for 771, 901 and 905.
  const char* night;
};

// Each row yields up to three keys; for example, "800" stores "800" for day-sunny, "day-800" for
// day-sunny and "night-800" for night-clear.
constexpr Condition conditions[] = {
    {"200", "thunderstorm", "day-thunderstorm", "night-alt-thunderstorm"},
    {"201", "thunderstorm", "day-thunderstorm", "night-alt-thunderstorm"},
    {"202", "thunderstorm", "day-thunderstorm", "night-alt-thunderstorm"},
    {"210", "lightning", "day-lightning", "night-alt-lightning"},
    {"211", "lightning", "day-lightning", "night-alt-lightning"},
    {"212", "lightning", "day-lightning", "night-alt-lightning"},
    {"221", "lightning", "day-lightning", "night-alt-lightning"},
    {"230", "thunderstorm", "day-thunderstorm", "night-alt-thunderstorm"},
    {"231", "thunderstorm", "day-thunderstorm", "night-alt-thunderstorm"},
    {"232", "thunderstorm", "day-thunderstorm", "night-alt-thunderstorm"},
    {"300", "sprinkle", "day-sprinkle", "night-alt-sprinkle"},
    {"301", "sprinkle", "day-sprinkle", "night-alt-sprinkle"},
    {"302", "rain", "day-rain", "night-alt-rain"},
    {"310", "rain-mix", "day-rain", "night-alt-rain"},
    {"311", "rain", "day-rain", "night-alt-rain"},
    {"312", "rain", "day-rain", "night-alt-rain"},
    {"313", "showers", "day-rain", "night-alt-rain"},
    {"314", "rain", "day-rain", "night-alt-rain"},
    {"321", "sprinkle", "day-sprinkle", "night-alt-sprinkle"},
    {"500", "sprinkle", "day-sprinkle", "night-alt-sprinkle"},
    {"501", "rain", "day-rain", "night-alt-rain"},
    {"502", "rain", "day-rain", "night-alt-rain"},
    {"503", "rain", "day-rain", "night-alt-rain"},
    {"504", "rain", "day-rain", "night-alt-rain"},
    {"511", "rain-mix", "day-rain-mix", "night-alt-rain-mix"},
    {"520", "showers", "day-showers", "night-alt-showers"},
    {"521", "showers", "day-showers", "night-alt-showers"},
    {"522", "showers", "day-showers", "night-alt-showers"},
    {"531", "storm-showers", "day-storm-showers", "night-alt-storm-showers"},
    {"600", "snow", "day-snow", "night-alt-snow"},
    {"601", "snow", "day-sleet", "night-alt-sleet"},
    {"602", "sleet", "day-snow", "night-alt-snow"},
    {"611", "rain-mix", "day-rain-mix", "night-alt-rain-mix"},
    {"612", "rain-mix", "day-rain-mix", "night-alt-rain-mix"},
    {"615", "rain-mix", "day-rain-mix", "night-alt-rain-mix"},
    {"616", "rain-mix", "day-rain-mix", "night-alt-rain-mix"},
    {"620", "rain-mix", "day-rain-mix", "night-alt-rain-mix"},
    {"621", "snow", "day-snow", "night-alt-snow"},
    {"622", "snow", "day-snow", "night-alt-snow"},
    {"701", "showers", "day-showers", "night-alt-showers"},
    {"711", "smoke", "smoke", "smoke"},
    {"721", "day-haze", "day-haze", "day-haze"},
    {"731", "dust", "dust", "dust"},
    {"741", "fog", "day-fog", "night-fog"},
    {"761", "dust", "dust", "dust"},
    {"762", "dust", "dust", "dust"},
    {"771", "cloudy-gusts", nullptr, nullptr},
    {"781", "tornado", "tornado", "tornado"},
    {"800", "day-sunny", "day-sunny", "night-clear"},
    {"801", "cloudy-gusts", "day-cloudy-gusts", "night-alt-cloudy-gusts"},
    {"802", "cloudy-gusts", "day-cloudy-gusts", "night-alt-cloudy-gusts"},
    {"803", "cloudy-gusts", "day-cloudy-gusts", "night-alt-cloudy-gusts"},
    {"804", "cloudy", "day-sunny-overcast", "night-alt-cloudy"},
    {"900", "tornado", "tornado", "tornado"},
    {"901", "storm-showers", nullptr, nullptr},
    {"902", "hurricane", "hurricane", "hurricane"},
    {"903", "snowflake-cold", "snowflake-cold", "snowflake-cold"},
    {"904", "hot", "hot", "hot"},
    {"905", "windy", nullptr, nullptr},
    {"906", "hail", "day-hail", "night-alt-hail"},
    {"957", "strong-wind", "strong-wind", "strong-wind"},
};

// Shared lookup for all four public queries: a missing key gives an empty string, and the table is
// neither changed nor is anything thrown.
std::string find(const VPLWeatherIconsPlugin::Table& table, const std::string& key) {
  auto found = table.find(key);
  return found == table.end() ? std::string() : found->second;
}

}  // namespace

// Built on the first call and kept for the program's lifetime; C++ runs a function-local static's
// initialiser once, even when first calls race.
const VPLWeatherIconsPlugin::Table& VPLWeatherIconsPlugin::weatherIconGlyphs() {
  static const Table table = [] {
    Table glyphs;
    // For each run, every number from first to last becomes a name; for example, "time-11" gets
    // 0xF08A + 10 = 0xF094.
    for (const auto& run : runs)
      for (int n = run.first; n <= run.last; ++n)
        glyphs.emplace(run.prefix + std::to_string(n), glyph(run.codePoint + static_cast<char32_t>(n - run.first)));
    // Singles are encoded the same way; "time-12" comes from here at 0xF089, one below "time-1",
    // and not from the time run.
    for (const auto& [name, codePoint] : singles) glyphs.emplace(name, glyph(codePoint));
    return glyphs;
  }();
  return table;
}

// Built once like the glyph table. Every icon name stored here, neutral, day or night, is also a
// key of the glyph table, so any non-empty result can be passed to getUtfCodeFromWeatherIcon.
const VPLWeatherIconsPlugin::Table& VPLWeatherIconsPlugin::openWeatherMapIcons() {
  static const Table table = [] {
    Table icons;
    for (const auto& condition : conditions) {
      // The bare id always gets a key, even in rows whose day and night icons are null.
      icons.emplace(condition.id, condition.icon);
      if (condition.day) icons.emplace(std::string("day-") + condition.id, condition.day);
      if (condition.night) icons.emplace(std::string("night-") + condition.id, condition.night);
    }
    return icons;
  }();
  return table;
}

// Glyph text for an icon name; for example, "day-sunny" gives the three bytes of 0xF00D. An
// unknown name, or a run number outside its bounds such as "time-13" or "wind-beaufort-13", gives
// an empty string.
std::string VPLWeatherIconsPlugin::getUtfCodeFromWeatherIcon(const std::string& name) {
  return find(weatherIconGlyphs(), name);
}

// Neutral icon name for a condition id; for example, "804" gives "cloudy". An id not in the table
// gives an empty string.
std::string VPLWeatherIconsPlugin::getWeatherIconCodeFromOpenWeatherMapId(const std::string& id) {
  return find(openWeatherMapIcons(), id);
}

// Looks up "day-" plus the id, so "804" reads "day-804" and gives "day-sunny-overcast"; 771, 901
// and 905 give an empty string here, although the neutral lookup finds them.
std::string VPLWeatherIconsPlugin::getWeatherIconCodeFromOpenWeatherMapIdForDay(const std::string& id) {
  return find(openWeatherMapIcons(), "day-" + id);
}

// Same with "night-": "804" gives "night-alt-cloudy", and "800" gives "night-clear".
std::string VPLWeatherIconsPlugin::getWeatherIconCodeFromOpenWeatherMapIdForNight(const std::string& id) {
  return find(openWeatherMapIcons(), "night-" + id);
}

void VPLWeatherIconsPlugin::declareRuntimeFace(VXClassDeclaration<VPLWeatherIconsPlugin>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using P = VPLWeatherIconsPlugin;
  // Every operation is a class method: an instance holds nothing.
  d.method("init", &P::selfRef);
  // Each lookup is listed under "method_" plus its selector without the colon, and takes and
  // returns text.
  d.classMethod("getUtfCodeFromWeatherIcon:", &P::getUtfCodeFromWeatherIcon).listed("method_getUtfCodeFromWeatherIcon");
  d.classMethod("getWeatherIconCodeFromOpenWeatherMapId:", &P::getWeatherIconCodeFromOpenWeatherMapId)
      .listed("method_getWeatherIconCodeFromOpenWeatherMapId");
  d.classMethod("getWeatherIconCodeFromOpenWeatherMapIdForDay:", &P::getWeatherIconCodeFromOpenWeatherMapIdForDay)
      .listed("method_getWeatherIconCodeFromOpenWeatherMapIdForDay");
  d.classMethod("getWeatherIconCodeFromOpenWeatherMapIdForNight:", &P::getWeatherIconCodeFromOpenWeatherMapIdForNight)
      .listed("method_getWeatherIconCodeFromOpenWeatherMapIdForNight");
}
