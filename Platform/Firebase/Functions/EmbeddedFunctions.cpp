/*
 * Runs callable functions for an app on the embedded backend by handing them to the function
 * runner. A call turns its data into JSON and fills a request with the backend folder, the project
 * id, the name, the signed-in uid and the app's embedded database. The runner's answer, a value or
 * a FunctionError, is turned into the backend's done callback.
 */
#include "Platform/Firebase/Functions/EmbeddedFunctions.h"

#include <optional>
#include <utility>
#include <variant>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FunctionRunner.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"

EmbeddedFunctions::EmbeddedFunctions(Ref<FIRApp> app) : app_(std::move(app)) {}

// This returns the runner's answer to whether it waited; FIRFunctions::waitForEngines gathers
// these answers.
bool EmbeddedFunctions::waitUntilIdle() { return FunctionRunner::waitForRunning(SettleSeconds); }

void EmbeddedFunctions::call(const std::string& name, const id& data, Done done) {
  std::optional<std::string> json =
      data ? NSJSONSerialization::dataWithJSONObject(data, NSJSONSerialization::WritingFragmentsAllowed)
           : std::optional<std::string>("null");
  if (!json) {
    // Unsendable data is still answered on the main queue, as a later call and not inside this
    // one.
    DispatchQueue::main().async([done = std::move(done)] {
      if (done)
        done(nullptr, FIRFunctions::errorWithCode(FIRFunctions::invalidArgument, FIRFunctions::UnsendableDataMessage));
    });
    return;
  }
  FunctionRunner::Request request;
  request.backendDir = FIRApp::backendDirectory();
  request.projectId = app_->options() ? app_->options()->projectID() : std::string();
  request.name = name;
  request.dataJSON = std::move(*json);
  // The uid is set only while a user is signed in.
  if (Ref<FIRUser> user = FIRAuth::authWithApp(app_)->currentUser()) request.uid = user->uid();
  request.database = app_->embeddedDatabase();
  FunctionRunner::call(request, [done = std::move(done)](FunctionRunner::Answer answer) {
    if (!done) return;
    if (auto* error = std::get_if<FunctionError>(&answer)) {
      // An unknown status name comes back as internal.
      const auto code = FIRFunctions::codeOfStatus(error->status).value_or(FIRFunctions::internal);
      done(nullptr, FIRFunctions::errorWithCode(code, error->message));
      return;
    }
    done(std::get<id>(std::move(answer)), nullptr);
  });
}
