// The accounts client's engine for a hosted app, the identity service's
// transport: defined here, with the hosted transport, above the client.
#include <memory>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Hosted/HostedAuth.h"

std::unique_ptr<FIRAuthEngine> FIRAuth::hostedEngine(const FIRApp& app) {
  return std::make_unique<HostedAuth>(*app.hostedConfig(), app.name());
}
