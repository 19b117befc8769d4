#pragma once
// App descriptions the benches launch: the fixture apps under
// tests/fixtures/apps, some grown to the size a bench needs.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace FixtureApps {

/// The text of the fixture app `app`'s description.
inline std::string text(const std::string& app) {
  std::ifstream file(std::filesystem::path(VX_FIXTURES_DIR) / "apps" / app / "VXApplication.bundle/app.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The fixture app "list" with `rows` texts ("Contact 1", ...) in its list
/// variable.
inline std::string list(int rows) {
  std::string json = text("list");
  const size_t variable = json.find("\"uniqueId\": \"VXVariable_ROWS\"");
  const size_t open = json.find("\"initValue\": [", variable);
  const size_t close = json.find(']', open);
  if (variable == std::string::npos || open == std::string::npos || close == std::string::npos) std::abort();
  std::string list = "\"initValue\": [";
  for (int i = 1; i <= rows; ++i) list += (i > 1 ? ", \"Contact " : "\"Contact ") + std::to_string(i) + "\"";
  return json.replace(open, close - open, list);
}

}  // namespace FixtureApps
