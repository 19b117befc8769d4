/*
 * Gets the signed-in user's ID token for a hosted app from that app's FIRAuth; an app with an
 * embedded backend gets an error instead.
 */
#include "Platform/Firebase/Accounts/HostedIdToken.h"

#include <utility>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Foundation/RunLoop.h"

void currentIdToken(FIRApp& app, std::function<void(std::optional<std::string> token, std::string error)> completion,
                    bool forceRefresh) {
  if (BackendEngines::modeOf(&app) != BackendEngines::Mode::Hosted) {
    // Posting the completion, rather than calling it here, makes it run later on the main loop
    // instead of inside this call.
    RunLoop::main().post([completion = std::move(completion)] {
      completion(std::nullopt, "The app's backend is embedded: it has no ID tokens.");
    });
    return;
  }
  FIRAuth::authWithApp(std::static_pointer_cast<FIRApp>(app.selfRef()))->idToken(forceRefresh, std::move(completion));
}
