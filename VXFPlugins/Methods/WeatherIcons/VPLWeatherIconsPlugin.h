#pragma once
// Weather icons as text: from an icon name to the one-character text of
// its glyph in the weather icon font (private-use code points U+F000 to
// U+F0EB), and from an OpenWeatherMap condition id to the name of its icon,
// neutral, for the day or for the night. A lookup that finds nothing gives
// the empty text; texts are compared exactly.
//
// Runtime: "VXFPlugins.VPLWeatherIconsPlugin", adopting
// AvailableMethodsProtocol; its described class methods are declared in
// VPLWeatherIconsPlugin.cpp.
#include <map>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

template <class T> class VXClassDeclaration;

class VPLWeatherIconsPlugin : public NSObject {
  VX_OBJECT_NAMED(VPLWeatherIconsPlugin, NSObject, "VXFPlugins.VPLWeatherIconsPlugin")
 public:
  using Table = std::map<std::string, std::string, std::less<>>;

  VPLWeatherIconsPlugin() = default;

  static std::string getUtfCodeFromWeatherIcon(const std::string& name);
  static std::string getWeatherIconCodeFromOpenWeatherMapId(const std::string& id);
  static std::string getWeatherIconCodeFromOpenWeatherMapIdForDay(const std::string& id);
  static std::string getWeatherIconCodeFromOpenWeatherMapIdForNight(const std::string& id);

  /// Icon name to glyph text (219 entries).
  static const Table& weatherIconGlyphs();
  /// Condition key ("800", "day-800", "night-800") to icon name (177 entries).
  static const Table& openWeatherMapIcons();

  static void declareRuntimeFace(VXClassDeclaration<VPLWeatherIconsPlugin>& d);
};
