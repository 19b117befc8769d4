// The registration of the engines' factories: a mode registered without a
// service's factory is refused there, naming the service, rather than at
// the first client of that service.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/BackendEngineFactories.h"

namespace BackendEnginesTests {

TEST(BackendEngines, AModeWithoutAServicesFactoryIsRefusedAtRegistrationNamingTheService) {
  using Mode = BackendEngines::Mode;
  using Factories = BackendEngines::Factories;
  struct Case {
    const char* service;
    std::function<void(Factories&)> clear;
  };
  const Case cases[] = {
      {"database", [](Factories& f) { f.database = nullptr; }},
      {"accounts", [](Factories& f) { f.auth = nullptr; }},
      {"storage", [](Factories& f) { f.storage = nullptr; }},
      {"functions", [](Factories& f) { f.functions = nullptr; }},
      {"messaging", [](Factories& f) { f.messaging = nullptr; }},
  };
  for (const Mode mode : {Mode::Embedded, Mode::Hosted}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.service);
      Factories factories =
          mode == Mode::Hosted ? BackendEngineFactories::hosted() : BackendEngineFactories::embedded();
      c.clear(factories);
      std::string message;
      try {
        BackendEngines::registerMode(mode, factories);
      } catch (const std::logic_error& error) { message = error.what(); }
      EXPECT_EQ(message, std::string("the ") + (mode == Mode::Hosted ? "hosted" : "embedded") +
                             " backend engines are registered without a factory for the " + c.service + " service");
    }
  }
  // The refused registrations changed nothing: every slot is still set.
  const Factories& kept = BackendEngines::forApp(nullptr);
  EXPECT_TRUE(kept.database && kept.auth && kept.storage && kept.functions && kept.messaging);
  // A whole registration is taken.
  EXPECT_NO_THROW(BackendEngineFactories::registerBoth());
}

}  // namespace BackendEnginesTests
