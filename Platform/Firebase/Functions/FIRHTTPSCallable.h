#pragma once
// A callable function of one app's functions client, by name.
// `callWithObject:completion:` sends the object as the call's data (none:
// the call carries no data) and completes later on the main queue, with a
// result or an error of FIRFunctions::ErrorDomain. Data JSON cannot hold
// (a date, an image, any other object) is refused with INVALID_ARGUMENT;
// nothing runs. On the hosted backend the call is the callable protocol's
// request, with the signed-in user's ID token (HostedFunctions.h).
//
// Runtime: "FIRHTTPSCallable" (callWithObject:completion:, name).
#include <functional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

struct HostedBackendConfig;
class FIRFunctions;
class FIRHTTPSCallableResult;
class NSError;

class FIRHTTPSCallable : public NSObject {
  VX_OBJECT(FIRHTTPSCallable, NSObject)
 public:
  using Completion = std::function<void(Ref<FIRHTTPSCallableResult>, Ref<NSError>)>;

  static Ref<FIRHTTPSCallable> make(Ref<FIRFunctions> functions, std::string name);

  void callWithObject(const id& data, Completion completion);
  const std::string& name() const { return name_; }

  static void declareRuntimeFace(objc::ClassDeclaration<FIRHTTPSCallable>& d);

 private:
  /// The call over the hosted service's callable protocol.
  /// The callable protocol's call, with a renewed ID token once more when
  /// the server refuses the one sent (`refreshed`: this is that second try).
  void callHosted(const HostedBackendConfig& config, const id& data, Completion completion, bool refreshed = false);

  Ref<FIRFunctions> functions_;
  std::string name_;
};
