#pragma once
// The operations on variable path texts (see VXVariablePath).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VXModel;

struct NSStringVXVariablePath {
  /// The separator of path components, "|".
  static constexpr char separator = '|';

  /// The path, "|", the component (also for an empty path).
  static std::string appendingPath(std::string_view path, std::string_view component);
  /// The path split at every "|"; at least one component.
  static std::vector<std::string> pathComponents(std::string_view path);
  /// The components without the last, joined by "|"; none for a path of one
  /// component (the empty text included).
  static std::optional<std::string> parentPath(std::string_view path);
  /// The display names of the variables along the path joined by " → ",
  /// taken from the archived definitions (VXVariablePath::getFakeVariable).
  static std::string displayableVariablePath(std::string_view path, const VXModel& model);
};
