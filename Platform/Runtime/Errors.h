#pragma once
// The two error kinds of the runtime.
//
// A broken invariant ("fatal error") means an operation cannot produce its
// result; it carries the exact message. A platform exception (NSException)
// carries a name, a reason and user info. Neither ends the process by itself:
// the host decides at the boundary of the event that raised it.
#include <stdexcept>
#include <string>

#include "Platform/Runtime/Ref.h"

class NSDictionary;

class BrokenInvariant : public std::runtime_error {
 public:
  explicit BrokenInvariant(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

/// A broken invariant whose message names the file at fault itself
/// ("FILE:LINE:COLUMN: ..."), so that a caller reading some other file when
/// it was raised does not name that one too.
class FileFault : public BrokenInvariant {
 public:
  using BrokenInvariant::BrokenInvariant;
};

/// Stops the current operation with a broken invariant.
[[noreturn]] void fatalError(const std::string& message);

/// The platform's reports of a forced unwrap of nothing.
inline constexpr const char* kFoundNilWhileUnwrapping = "Unexpectedly found nil while unwrapping an Optional value";
inline constexpr const char* kFoundNilWhileImplicitlyUnwrapping =
    "Unexpectedly found nil while implicitly unwrapping an Optional value";

class NSException : public std::exception {
 public:
  NSException(std::string name, std::string reason, Ref<NSDictionary> userInfo = nullptr);
  const std::string& name() const { return name_; }
  const std::string& reason() const { return reason_; }
  const Ref<NSDictionary>& userInfo() const { return userInfo_; }
  const char* what() const noexcept override { return what_.c_str(); }

  static constexpr const char* InvalidArgument = "NSInvalidArgumentException";
  static constexpr const char* UnknownKey = "NSUnknownKeyException";
  static constexpr const char* RangeError = "NSRangeException";
  static constexpr const char* InternalInconsistency = "NSInternalInconsistencyException";

 private:
  std::string name_, reason_, what_;
  Ref<NSDictionary> userInfo_;
};
