/*
 * Makes one functions client per app and gives the status codes both ways, as names and as
 * numbers. functionsForApp makes the client once per app through AppClients and chooses its
 * backend from BackendEngines at that time. A callable then routes its calls through backend().
 * errorWithCode builds the NSError that every path reports, in ErrorDomain with the message as its
 * description.
 */
#include "Platform/Firebase/Functions/FIRFunctions.h"

#include <array>
#include <memory>
#include <utility>

#include "Platform/Firebase/App/AppClients.h"
#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FunctionsBackend.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

// The status names, by code.
constexpr std::array<const char*, 17> FunctionStatusNames = {
    "OK",        "CANCELLED",       "UNKNOWN",           "INVALID_ARGUMENT",   "DEADLINE_EXCEEDED",
    "NOT_FOUND", "ALREADY_EXISTS",  "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION",
    "ABORTED",   "OUT_OF_RANGE",    "UNIMPLEMENTED",     "INTERNAL",           "UNAVAILABLE",
    "DATA_LOSS", "UNAUTHENTICATED",
};

}  // namespace

// A linear scan in which the array index is the code, so the list must keep the enum's order. For
// example, "NOT_FOUND" is at index 5, which is notFound.
std::optional<FIRFunctions::ErrorCode> FIRFunctions::codeOfStatus(std::string_view status) {
  for (size_t code = 0; code < FunctionStatusNames.size(); ++code)
    if (status == FunctionStatusNames[code]) return static_cast<ErrorCode>(code);
  return std::nullopt;
}

const char* FIRFunctions::statusOfCode(ErrorCode code) {
  const auto index = static_cast<size_t>(code);
  // A code outside the list, such as a cast from 40, gives "UNKNOWN" instead of reading past the
  // array.
  return index < FunctionStatusNames.size() ? FunctionStatusNames[index] : "UNKNOWN";
}

Ref<NSError> FIRFunctions::errorWithCode(ErrorCode code, const std::string& message) {
  auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey), NSString::stringWithUTF8String(message)}});
  return NSError::errorWithDomain(ErrorDomain, code, info);
}

Ref<NSError> FIRFunctions::errorWithCode(ErrorCode code, const std::string& message, const id& details) {
  // Without details, the error has only the description, so ErrorDetailsKey is absent and not
  // null.
  if (!details) return errorWithCode(code, message);
  auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey), NSString::stringWithUTF8String(message)},
      {NSString::stringWithUTF8String(ErrorDetailsKey), details}});
  return NSError::errorWithDomain(ErrorDomain, code, info);
}

Ref<FIRFunctions> FIRFunctions::functions() {
  Ref<FIRApp> app = FIRApp::defaultApp();
  // This throws instead of returning none, so the runtime's caller sees an exception.
  if (!app) throw NSException(NSException::InvalidArgument, "functions needs a configured app");
  return functionsForApp(app);
}

Ref<FIRFunctions> FIRFunctions::functionsForApp(const Ref<FIRApp>& app) {
  // The initializer runs only when the client for this app is first made; later calls return that
  // same client.
  return AppClients<FIRFunctions>::of(app, "functionsForApp:", [&](FIRFunctions& client) {
    client.app_ = app;
    client.backend_ = BackendEngines::forApp(app.get()).functions(app);
  });
}

void FIRFunctions::resetClientsForTesting() { AppClients<FIRFunctions>::made().clear(); }

bool FIRFunctions::waitForEngines() {
  bool any = false;
  // waitUntilIdle is called before the `||`, so every backend waits even after an earlier one
  // reported work.
  for (const auto& [app, client] : AppClients<FIRFunctions>::made()) any = client->backend_->waitUntilIdle() || any;
  return any;
}

Ref<FIRHTTPSCallable> FIRFunctions::HTTPSCallableWithName(const std::string& name) {
  // The callable holds a strong reference to this client, which keeps the client's backend alive
  // while calls go out.
  return FIRHTTPSCallable::make(selfRef(), name);
}

void FIRFunctions::declareRuntimeFace(objc::ClassDeclaration<FIRFunctions>& d) {
  d.classMethod("functions", &FIRFunctions::functions);
  d.classMethod("functionsForApp:", &FIRFunctions::functionsForApp);
  d.method("HTTPSCallableWithName:", &FIRFunctions::HTTPSCallableWithName);
}
