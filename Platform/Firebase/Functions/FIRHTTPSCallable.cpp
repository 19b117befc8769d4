/*
 * Sends a callable function's call through its functions client to the backend chosen for the app.
 * callWithObject first refuses the call when the network is off or the data cannot become JSON,
 * and it answers those cases on the main queue. Otherwise it passes the raw data object and name
 * to the backend and wraps a successful value in a FIRHTTPSCallableResult.
 */
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"

#include <utility>

#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/FunctionsBackend.h"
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
  // The completion is moved into the queued block, so fail is used once per call and followed by
  // return.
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
  // The data is serialized only to test it, and the JSON is thrown away. Null data passes and is
  // left for the backend to send.
  if (data && !NSJSONSerialization::dataWithJSONObject(data, NSJSONSerialization::WritingFragmentsAllowed)) {
    fail(FIRFunctions::invalidArgument, FIRFunctions::UnsendableDataMessage);
    return;
  }
  // The backend receives the data object itself, not the JSON, and serializes it again as it
  // needs.
  functions_->backend().call(name_, data, [completion = std::move(completion)](id result, Ref<NSError> error) {
    if (!completion) return;
    if (error) {
      completion(nullptr, std::move(error));
      return;
    }
    // A null result is still wrapped, so the caller gets a result whose data is none.
    completion(FIRHTTPSCallableResult::withData(std::move(result)), nullptr);
  });
}

void FIRHTTPSCallable::declareRuntimeFace(objc::ClassDeclaration<FIRHTTPSCallable>& d) {
  d.method("callWithObject:completion:", &FIRHTTPSCallable::callWithObject);
  d.method(
      "name", +[](FIRHTTPSCallable* callable) -> std::string { return callable->name(); });
}
