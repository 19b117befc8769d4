#pragma once
// FIRFunctions's backend for an app on the embedded backend: a call runs
// the project's function of that name on this machine (FunctionRunner.h):
// an executable in <backend-dir>/<project id>/functions/, else a built-in
// (FunctionBuiltins.h), else NOT_FOUND. The caller's uid is the app's
// signed-in user's, if any; a built-in gets the project's database.
#include <string>

#include "Platform/Firebase/Functions/FunctionsBackend.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRApp;

class EmbeddedFunctions : public FunctionsBackend {
 public:
  explicit EmbeddedFunctions(Ref<FIRApp> app);

  void call(const std::string& name, const id& data, Done done) override;
  /// Waits for every running executable of this process, whichever app's
  /// call started it (FunctionRunner::waitForRunning), SettleSeconds of
  /// real time at most: one still running then is left to its time-out,
  /// which the run loop's clock (a script's `wait`) brings.
  bool waitUntilIdle() override;
  static constexpr double SettleSeconds = 5;

 private:
  Ref<FIRApp> app_;
};
