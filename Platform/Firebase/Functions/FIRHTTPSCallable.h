#pragma once
// A callable function of one app's functions client, by name.
// `callWithObject:completion:` sends the object as the call's data (none:
// the call carries no data) to the client's backend (FunctionsBackend.h)
// and completes later on the main queue, with a result or an error of
// FIRFunctions::ErrorDomain. While the network is off the call answers
// UNAVAILABLE, and data JSON cannot hold (a date, an image, any other
// object) is refused with INVALID_ARGUMENT; nothing runs then.
//
// Runtime: "FIRHTTPSCallable" (callWithObject:completion:, name).
#include <functional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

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
  Ref<FIRFunctions> functions_;
  std::string name_;
};
