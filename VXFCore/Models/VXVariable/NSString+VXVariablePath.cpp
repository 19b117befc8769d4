/*
 * Builds, splits and shortens variable path texts at the "|" separator, and renders a path by
 * looking up the variable at each prefix.
 */
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"

#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"

std::string NSStringVXVariablePath::appendingPath(std::string_view path, std::string_view component) {
  std::string result;
  result.reserve(path.size() + 1 + component.size());
  result.append(path).push_back(separator);
  result.append(component);
  return result;
}

std::vector<std::string> NSStringVXVariablePath::pathComponents(std::string_view path) {
  std::vector<std::string> components;
  size_t start = 0;
  // Each "|" closes one component, and the text after the last one is always pushed. So "a|b|"
  // gives a, b and an empty component, and "" gives one empty component.
  for (size_t end; (end = path.find(separator, start)) != std::string_view::npos; start = end + 1)
    components.emplace_back(path.substr(start, end - start));
  components.emplace_back(path.substr(start));
  return components;
}

std::optional<std::string> NSStringVXVariablePath::parentPath(std::string_view path) {
  size_t last = path.rfind(separator);
  if (last == std::string_view::npos) return std::nullopt;
  return std::string(path.substr(0, last));
}

std::string NSStringVXVariablePath::displayableVariablePath(std::string_view path, const VXModel& model) {
  std::vector<std::string> components = pathComponents(path);
  std::string partialPath = components.front();
  // For "a|b" the lookups are "a" then "a|b", each prefix naming one variable along the way.
  std::string result = VXVariablePath::getFakeVariable(partialPath, model)->displayName();
  for (size_t i = 1; i < components.size(); ++i) {
    partialPath = appendingPath(partialPath, components[i]);
    result += " \u2192 " + VXVariablePath::getFakeVariable(partialPath, model)->displayName();
  }
  return result;
}
