#include "Platform/Firebase/App/BackendEngines.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "Platform/Firebase/App/FIRApp.h"

namespace {

std::map<BackendEngines::Mode, BackendEngines::Factories>& registeredModes() {
  static std::map<BackendEngines::Mode, BackendEngines::Factories> modes;
  return modes;
}

}  // namespace

BackendEngines::Mode BackendEngines::modeOf(const FIRApp* app) {
  return app && app->hostedConfig() ? Mode::Hosted : Mode::Embedded;
}

void BackendEngines::registerMode(Mode mode, Factories factories) { registeredModes()[mode] = std::move(factories); }

const BackendEngines::Factories& BackendEngines::forApp(const FIRApp* app) {
  const auto found = registeredModes().find(modeOf(app));
  if (found == registeredModes().end())
    throw std::logic_error("no backend engines are registered: registerPlatformFirebase() registers them");
  return found->second;
}
