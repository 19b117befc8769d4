#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"

#include <utility>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/FunctionRunner.h"
#include "Platform/Firebase/Functions/HostedFunctions.h"
#include "Platform/Firebase/Hosted/HostedIdToken.h"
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
  if (const auto& hosted = app->hostedConfig()) {
    callHosted(*hosted, data, std::move(completion));
    return;
  }
  FunctionRunner::Request request;
  request.backendDir = FIRApp::backendDirectory();
  request.projectId = app->options() ? app->options()->projectID() : std::string();
  request.name = name_;
  request.dataJSON = std::move(*json);
  if (Ref<FIRUser> user = FIRAuth::authWithApp(app)->currentUser()) request.uid = user->uid();
  request.database = app->database();
  FunctionRunner::call(request, [completion = std::move(completion)](FunctionRunner::Answer answer) {
    if (!completion) return;
    if (auto* error = std::get_if<FunctionError>(&answer)) {
      const auto code = FIRFunctions::codeOfStatus(error->status).value_or(FIRFunctions::internal);
      completion(nullptr, FIRFunctions::errorWithCode(code, error->message));
      return;
    }
    completion(FIRHTTPSCallableResult::withData(std::get<id>(std::move(answer))), nullptr);
  });
}

void FIRHTTPSCallable::callHosted(const HostedBackendConfig& config, const id& data, Completion completion,
                                  bool refreshed) {
  std::string url = HostedFunctions::callableURL(config.functionsURL, config.region, config.projectId, name_);
  currentIdToken(
      *functions_->app(),
      [me = selfRef(), config, url = std::move(url), data, completion = std::move(completion), refreshed](
          std::optional<std::string> token, const std::string& error) mutable {
        if (!error.empty()) {
          if (completion)
            completion(nullptr, FIRFunctions::errorWithCode(FIRFunctions::unauthenticated,
                                                            "The signed-in user's ID token cannot be had: " + error));
          return;
        }
        const bool sentToken = token.has_value();
        HostedFunctions::call(
            url, data, token,
            [me, config, data, completion = std::move(completion), refreshed,
             sentToken](HostedFunctions::Answer answer) mutable {
              // A token the server refuses (expired or revoked before its
              // time) is renewed once, and the call made again.
              if (answer.error == FIRFunctions::unauthenticated && sentToken && !refreshed) {
                me->callHosted(config, data, std::move(completion), true);
                return;
              }
              if (!completion) return;
              if (answer.error) {
                completion(nullptr, FIRFunctions::errorWithCode(*answer.error, answer.message, answer.details));
                return;
              }
              completion(FIRHTTPSCallableResult::withData(std::move(answer.result)), nullptr);
            });
      },
      refreshed);
}

void FIRHTTPSCallable::declareRuntimeFace(objc::ClassDeclaration<FIRHTTPSCallable>& d) {
  d.method("callWithObject:completion:", &FIRHTTPSCallable::callWithObject);
  d.method(
      "name", +[](FIRHTTPSCallable* callable) -> std::string { return callable->name(); });
}
