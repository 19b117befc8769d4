// The weather icons plugin's tables as listed, and its lookups.
#include <gtest/gtest.h>

#include "VXFPlugins/Methods/WeatherIcons/VPLWeatherIconsPlugin.h"

namespace WeatherIconsTests {

namespace {

using P = VPLWeatherIconsPlugin;

/// The code point of a one-character UTF-8 text of three bytes; 0 otherwise.
char32_t codePoint(const std::string& text) {
  // Only a text of exactly three bytes is decoded; any other length gives 0, which lies outside
  // the glyph range and so fails the check in the first test.
  if (text.size() != 3) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // A three-byte UTF-8 sequence keeps the low 4 bits of its first byte and the low 6 bits of each
  // of the other two; for example the bytes EF 80 8D give 0xF000 | 0x000 | 0x0D = 0xF00D.
  return static_cast<char32_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
}

TEST(WeatherIcons, TheTablesHoldEveryEntryAndEveryConditionHasAGlyph) {
  EXPECT_EQ(P::weatherIconGlyphs().size(), 219u);
  EXPECT_EQ(P::openWeatherMapIcons().size(), 177u);
  for (const auto& [name, glyph] : P::weatherIconGlyphs()) {
    const char32_t point = codePoint(glyph);
    // The lead and continuation markers are masked away, not checked, so this tests only where
    // each glyph's code point falls.
    EXPECT_TRUE(point >= 0xF000 && point <= 0xF0EB) << name;
  }
  size_t neutral = 0, day = 0, night = 0;
  for (const auto& [key, icon] : P::openWeatherMapIcons()) {
    // Every icon name the OpenWeatherMap table yields must be a key of the glyph table, so
    // chaining the two lookups never ends on a missing name.
    EXPECT_TRUE(P::weatherIconGlyphs().contains(icon)) << key << " -> " << icon;
    (key.starts_with("day-") ? day : key.starts_with("night-") ? night : neutral)++;
  }
  // The three counts add up to 61 + 58 + 58 = 177, the table size checked above, so every key
  // falls into exactly one group.
  EXPECT_EQ(neutral, 61u);
  EXPECT_EQ(day, 58u);
  EXPECT_EQ(night, 58u);
}

TEST(WeatherIcons, LookupsCompareExactlyAndNeverFallBack) {
  const struct {
    std::string (*lookUp)(const std::string&);
    std::string key;
    std::string answer;
  } cases[] = {
      {P::getWeatherIconCodeFromOpenWeatherMapId, "800", "day-sunny"},
      {P::getWeatherIconCodeFromOpenWeatherMapIdForNight, "800", "night-clear"},
      {P::getWeatherIconCodeFromOpenWeatherMapId, "721", "day-haze"},
      {P::getWeatherIconCodeFromOpenWeatherMapIdForDay, "721", "day-haze"},
      {P::getWeatherIconCodeFromOpenWeatherMapIdForNight, "721", "day-haze"},
      {P::getWeatherIconCodeFromOpenWeatherMapId, "771", "cloudy-gusts"},
      {P::getWeatherIconCodeFromOpenWeatherMapIdForDay, "771", ""},
      {P::getWeatherIconCodeFromOpenWeatherMapIdForNight, "901", ""},
      {P::getWeatherIconCodeFromOpenWeatherMapId, "905", "windy"},
      {P::getWeatherIconCodeFromOpenWeatherMapIdForDay, "905", ""},
      {P::getWeatherIconCodeFromOpenWeatherMapId, "0800", ""},
      {P::getWeatherIconCodeFromOpenWeatherMapId, " 800", ""},
      {P::getWeatherIconCodeFromOpenWeatherMapId, "953", ""},  // defined by the service, not in the table
      {P::getUtfCodeFromWeatherIcon, "Day-Sunny", ""},
      {P::getUtfCodeFromWeatherIcon, "no-such-icon", ""},
  };
  // The key goes into the failure message, so a failing case names its input.
  for (const auto& c : cases) EXPECT_EQ(c.lookUp(c.key), c.answer) << c.key;
  // The glyph is checked by its decoded code point rather than by its bytes.
  EXPECT_EQ(codePoint(P::getUtfCodeFromWeatherIcon("day-sunny")), 0xF00Du);
  EXPECT_EQ(codePoint(P::getUtfCodeFromWeatherIcon("time-12")), 0xF089u);
  EXPECT_EQ(codePoint(P::getUtfCodeFromWeatherIcon("time-1")), 0xF08Au);
  EXPECT_EQ(codePoint(P::getUtfCodeFromWeatherIcon("wind-beaufort-12")), 0xF0C3u);
  EXPECT_EQ(codePoint(P::getUtfCodeFromWeatherIcon("moon-alt-waning-crescent-6")), 0xF0EAu);
}

}  // namespace

}  // namespace WeatherIconsTests
