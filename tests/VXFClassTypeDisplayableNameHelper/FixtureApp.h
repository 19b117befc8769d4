#pragma once
// The fixture app "type_names" (tests/fixtures/type_names/app.json), made
// current for as long as the scope lives.
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "tests/TestScopes.h"

inline Ref<VXApplication> typeNamesApp() {
  std::ifstream file(std::string(VX_FIXTURES_DIR) + "/type_names/app.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return VXApplication::applicationWithJSONDictionary(
      cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text.str())));
}

/// Makes an application (or none) current; the one current before is put back.
class CurrentApplication : ScopedSetting<Ref<VXApplication>> {
 public:
  explicit CurrentApplication(Ref<VXApplication> application = typeNamesApp())
      : ScopedSetting(&VXApplication::current, &VXApplication::setCurrent, std::move(application)) {}
};
