#pragma once
// Small helpers shared by the core's tests.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

/// A log that keeps the messages of its error entries.
class ErrorLog : public VXFLog::LogWriter {
 public:
  std::vector<std::string> errors;

 protected:
  std::string write(VXFLog::LogLevel level, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    if (level == VXFLog::LogLevel::Error) errors.push_back(message);
    return message;
  }
};

/// Makes an application (or none) current for as long as the scope lives;
/// then the application current before is current again.
class CurrentApplication : ScopedSetting<Ref<VXApplication>> {
 public:
  explicit CurrentApplication(Ref<VXApplication> application = nullptr)
      : ScopedSetting(&VXApplication::current, &VXApplication::setCurrent, std::move(application)) {}
};

/// The log every framework writes to (none: a silent one).
class ScopedLog : ScopedSetting<Ref<VXFLog::LogWriter>> {
 public:
  explicit ScopedLog(Ref<VXFLog::LogWriter> writer) : ScopedSetting(&VXFLog::log, &VXFLog::setLog, std::move(writer)) {}
};

/// The message of the broken invariant that `action` stops with, or
/// "(no broken invariant)" when it finishes.
/// The classes the libraries registered, before any test added its own.
const std::vector<ObjCClass*>& classesOfTheLibraries();

template <class F> std::string brokenInvariantMessage(F&& action) {
  try {
    action();
  } catch (const BrokenInvariant& error) { return error.message(); }
  return "(no broken invariant)";
}

/// Runs a described method found by its identifier, as the interpreter does:
/// on the class for a class method, else on `receiver`.
template <class R = id, class... A> R perform(std::string_view identifier, const id& receiver, A&&... arguments) {
  auto method = VXMethod::methodWithMethodUniqueIdentifier(identifier);
  id target = method->isClassMethod() ? method->objectClass()->self() : receiver;
  return objc::send<R>(target, method->selector(), std::forward<A>(arguments)...);
}
