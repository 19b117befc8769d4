#pragma once
// What FIRFunctions runs its calls on: the project's functions on the
// embedded backend (EmbeddedFunctions: an executable of the project, else a
// built-in, see FunctionRunner.h) or the hosted service over the callable
// protocol (HostedFunctions).
//
// FIRFunctions keeps what the device knows (the app, reachability) and
// checks a call before it goes out (the network is reachable, JSON can hold
// its data); a backend only runs the call, as the signed-in user, and
// answers it. Every call is made on the main thread, and every answer
// arrives later on the main loop, never inside the call.
#include <functional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSError;

class FunctionsBackend {
 public:
  /// A call's answer: the function's result (none for null), or an error of
  /// FIRFunctions::ErrorDomain (the result is then none).
  using Done = std::function<void(id result, Ref<NSError> error)>;

  virtual ~FunctionsBackend() = default;

  /// Calls the function `name` with `data` (none: the call carries no
  /// data); data JSON cannot hold is refused with INVALID_ARGUMENT, unsent.
  /// `done` runs once.
  virtual void call(const std::string& name, const id& data, Done done) = 0;
  /// Waits for the calls running on this machine (their answers are then
  /// on the main loop); answers whether any finished meanwhile. Part of the
  /// host's settle.
  virtual bool waitUntilIdle() = 0;
};
