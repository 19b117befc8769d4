/*
 * Wraps a callable function's answer for the runtime. withData stores the value unchanged, and the
 * "data" method returns it, null included.
 */
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"

#include <utility>

#include "Platform/Runtime/ClassDeclaration.h"

Ref<FIRHTTPSCallableResult> FIRHTTPSCallableResult::withData(id data) {
  auto result = std::make_shared<FIRHTTPSCallableResult>();
  result->data_ = std::move(data);
  return result;
}

void FIRHTTPSCallableResult::declareRuntimeFace(objc::ClassDeclaration<FIRHTTPSCallableResult>& d) {
  d.method(
      "data", +[](FIRHTTPSCallableResult* result) -> id { return result->data(); });
}
