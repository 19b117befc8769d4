/*
 * Sends a callable function's data straight to the function runner and hands its answer back as a
 * result or an error. The call first checks that the network is reachable. It then turns the data
 * into JSON and fills a runner request with the backend folder, the project id, the function name,
 * the signed-in user's uid and the app's database. The runner's answer is either a value or a
 * FunctionError. An error's status name is mapped back to an error code.
 */
#include "Platform/Firebase/FIRHTTPSCallable.h"

#include <utility>

#include "Platform/Firebase/FIRApp.h"
#include "Platform/Firebase/FIRAuth.h"
#include "Platform/Firebase/FIRFunctions.h"
#include "Platform/Firebase/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/FIROptions.h"
#include "Platform/Firebase/FIRUser.h"
#include "Platform/Firebase/FunctionRunner.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/NSBlock.h"

Ref<FIRHTTPSCallable> FIRHTTPSCallable::make(Ref<FIRFunctions> functions, std::string name) {
  auto callable = std::make_shared<FIRHTTPSCallable>();
  callable->functions_ = std::move(functions);
  callable->name_ = std::move(name);
  return callable;
}

void FIRHTTPSCallable::callWithObject(const id& data, Completion completion) {
  // fail moves the completion into the queued block, so each failure path calls it once and then
  // returns at once.
  auto fail = [&completion](FIRFunctions::ErrorCode code, const std::string& message) {
    DispatchQueue::main().async(
        [completion = std::move(completion), error = FIRFunctions::errorWithCode(code, message)] {
          if (completion) completion(nullptr, error);
        });
  };
  if (!NetworkReachability::isReachable()) {
    fail(FIRFunctions::unavailable, "The network is not reachable");
    return;
  }
  // A null data object is sent as the JSON text "null". Fragments are allowed, so a bare string or
  // number also serializes.
  std::optional<std::string> json =
      data ? NSJSONSerialization::dataWithJSONObject(data, NSJSONSerialization::WritingFragmentsAllowed)
           : std::optional<std::string>("null");
  if (!json) {
    fail(FIRFunctions::invalidArgument,
         "The call's data cannot be sent: it holds a value other than texts, numbers, booleans, null, arrays and "
         "dictionaries with text keys");
    return;
  }
  const Ref<FIRApp>& app = functions_->app();
  FunctionRunner::Request request;
  request.backendDir = FIRApp::backendDirectory();
  // An app without options sends an empty project id.
  request.projectId = app->options() ? app->options()->projectID() : std::string();
  request.name = name_;
  request.dataJSON = std::move(*json);
  // The uid is set only while a user is signed in; otherwise the request carries none.
  if (Ref<FIRUser> user = FIRAuth::authWithApp(app)->currentUser()) request.uid = user->uid();
  request.database = app->database();
  FunctionRunner::call(request, [completion = std::move(completion)](FunctionRunner::Answer answer) {
    if (!completion) return;
    if (auto* error = std::get_if<FunctionError>(&answer)) {
      // A status name outside the known list, such as "TEAPOT", comes back as internal.
      const auto code = FIRFunctions::codeOfStatus(error->status).value_or(FIRFunctions::internal);
      completion(nullptr, FIRFunctions::errorWithCode(code, error->message));
      return;
    }
    // This line is reached only when the answer is not a FunctionError, so get<id> holds.
    completion(FIRHTTPSCallableResult::withData(std::get<id>(std::move(answer))), nullptr);
  });
}

void FIRHTTPSCallable::declareRuntimeFace(objc::ClassDeclaration<FIRHTTPSCallable>& d) {
  d.method("callWithObject:completion:", &FIRHTTPSCallable::callWithObject);
  d.method(
      "name", +[](FIRHTTPSCallable* callable) -> std::string { return callable->name(); });
}
