#pragma once
// One app's client of callable functions. Its calls run on the backend
// chosen when the client is made (FunctionsBackend.h): for an app on the
// hosted backend (FIRApp::hostedConfig) the hosted service, over the
// callable protocol (HostedFunctions.h); otherwise the project's function
// of that name on the embedded backend (EmbeddedFunctions.h): an
// executable in <backend-dir>/<project id>/functions/, else a built-in
// (FunctionBuiltins.h), else NOT_FOUND. The caller is the app's signed-in
// user, if any.
//
// Errors are in ErrorDomain, with the callable protocol's status codes and
// the message as the localized description. While the network is off every
// call answers UNAVAILABLE.
//
// Runtime: "FIRFunctions" (class functions, functionsForApp:;
// HTTPSCallableWithName:).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Firebase/Functions/FunctionsBackend.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRApp;
class FIRHTTPSCallable;
class NSError;

class FIRFunctions : public NSObject {
  VX_OBJECT(FIRFunctions, NSObject)
 public:
  static constexpr const char* ErrorDomain = "com.firebase.functions";
  /// The callable protocol's status codes.
  enum ErrorCode : int {
    OK = 0,
    cancelled = 1,
    unknown = 2,
    invalidArgument = 3,
    deadlineExceeded = 4,
    notFound = 5,
    alreadyExists = 6,
    permissionDenied = 7,
    resourceExhausted = 8,
    failedPrecondition = 9,
    aborted = 10,
    outOfRange = 11,
    unimplemented = 12,
    internal = 13,
    unavailable = 14,
    dataLoss = 15,
    unauthenticated = 16,
  };
  /// The code of a status name ("NOT_FOUND"); none for a name not listed.
  static std::optional<ErrorCode> codeOfStatus(std::string_view status);
  /// The status name of a code ("NOT_FOUND").
  static const char* statusOfCode(ErrorCode code);
  static Ref<NSError> errorWithCode(ErrorCode code, const std::string& message);
  /// The same with the error answer's details under ErrorDetailsKey (none: left out).
  static Ref<NSError> errorWithCode(ErrorCode code, const std::string& message, const id& details);
  static constexpr const char* ErrorDetailsKey = "details";
  /// The message of a call whose data JSON cannot hold (INVALID_ARGUMENT).
  static constexpr const char* UnsendableDataMessage =
      "The call's data cannot be sent: it holds a value other than texts, numbers, booleans, null, arrays and "
      "dictionaries with text keys";

  /// The default app's client (FIRApp::defaultApp()); none-app is refused
  /// (NSInvalidArgumentException) while no app is configured.
  static Ref<FIRFunctions> functions();
  /// The app's client, made on first use; none is refused.
  static Ref<FIRFunctions> functionsForApp(const Ref<FIRApp>& app);
  /// Forgets every client (FIRApp::resetAppsForTesting calls it).
  static void resetClientsForTesting();
  /// Asks every client's engine to finish what it was asked; answers
  /// whether any had work. Part of the host's settle.
  static bool waitForEngines();

  /// A callable of that name (the name is checked when it is called).
  Ref<FIRHTTPSCallable> HTTPSCallableWithName(const std::string& name);
  const Ref<FIRApp>& app() const { return app_; }
  /// What the calls run on, chosen when the client was made.
  FunctionsBackend& backend() const { return *backend_; }

  static void declareRuntimeFace(objc::ClassDeclaration<FIRFunctions>& d);

 private:
  Ref<FIRApp> app_;
  std::unique_ptr<FunctionsBackend> backend_;
};
