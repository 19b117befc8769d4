/*
 * Keeps one set of engine factories per backend mode and picks the set for an app. An app with a
 * hosted configuration is Hosted; any other app, a null one included, is Embedded. registerMode
 * stores whole sets and forApp looks them up, so a mode must be registered before any of its apps
 * is served.
 */
#include "Platform/Firebase/App/BackendEngines.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "Platform/Firebase/App/FIRApp.h"

namespace {

std::map<BackendEngines::Mode, BackendEngines::Factories>& registeredModes() {
  // A function-local static is built on first use, whatever the order in which statics are
  // initialized.
  static std::map<BackendEngines::Mode, BackendEngines::Factories> modes;
  return modes;
}

}  // namespace

BackendEngines::Mode BackendEngines::modeOf(const FIRApp* app) {
  return app && app->hostedConfig() ? Mode::Hosted : Mode::Embedded;
}

void BackendEngines::registerMode(Mode mode, Factories factories) {
  const std::pair<const char*, bool> slots[] = {{"database", static_cast<bool>(factories.database)},
                                                {"accounts", static_cast<bool>(factories.auth)},
                                                {"storage", static_cast<bool>(factories.storage)},
                                                {"functions", static_cast<bool>(factories.functions)},
                                                {"messaging", static_cast<bool>(factories.messaging)}};
  // A set missing any of the five factories is refused outright, so a set stored here never has an
  // empty slot.
  for (const auto& [service, set] : slots)
    if (!set)
      throw std::logic_error(std::string("the ") + (mode == Mode::Hosted ? "hosted" : "embedded") +
                             " backend engines are registered without a factory for the " + service + " service");
  // Registering a mode again replaces its earlier set.
  registeredModes()[mode] = std::move(factories);
}

const BackendEngines::Factories& BackendEngines::forApp(const FIRApp* app) {
  const auto found = registeredModes().find(modeOf(app));
  if (found == registeredModes().end())
    throw std::logic_error("no backend engines are registered: registerPlatformFirebase() registers them");
  return found->second;
}
