/*
 * Fatal errors throw BrokenInvariant, and uncaught platform exceptions go to the set reporter or,
 * without one, to standard error.
 */
#include "Platform/Runtime/Errors.h"

#include <cstdio>

#include "Platform/Runtime/UncaughtExceptions.h"

void fatalError(const std::string& message) { throw BrokenInvariant(message); }

// what_ can use name_ and reason_ because members initialize in declaration order, after both are
// moved in.
NSException::NSException(std::string name, std::string reason, Ref<NSDictionary> userInfo)
    : name_(std::move(name)),
      reason_(std::move(reason)),
      what_(name_ + ": " + reason_),
      userInfo_(std::move(userInfo)) {}

namespace {

UncaughtExceptions::Reporter& reporter() {
  static UncaughtExceptions::Reporter current;
  return current;
}

}  // namespace

void UncaughtExceptions::setReporter(Reporter reporter) { ::reporter() = std::move(reporter); }

void UncaughtExceptions::report(const NSException& exception) {
  if (const Reporter& current = reporter()) return current(exception);
  std::fprintf(stderr, "uncaught exception %s: %s\n", exception.name().c_str(), exception.reason().c_str());
}
