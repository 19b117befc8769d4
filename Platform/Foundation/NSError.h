#pragma once
// An error as the platform reports it: a domain, a code and a dictionary of
// further information.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;

class NSError : public NSObject {
  VX_OBJECT(NSError, NSObject)
 public:
  /// The user-info key of the text shown to the user.
  static constexpr const char* LocalizedDescriptionKey = "NSLocalizedDescription";
  /// The user-info key of why the operation failed, said without where.
  static constexpr const char* LocalizedFailureReasonKey = "NSLocalizedFailureReason";

  NSError() = default;
  NSError(std::string domain, NSInteger code, Ref<NSDictionary> userInfo = nullptr)
      : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}
  static Ref<NSError> errorWithDomain(std::string domain, NSInteger code, Ref<NSDictionary> userInfo = nullptr) {
    return std::make_shared<NSError>(std::move(domain), code, std::move(userInfo));
  }

  const std::string& domain() const { return domain_; }
  NSInteger code() const { return code_; }
  /// None when the error was made without one.
  const Ref<NSDictionary>& userInfo() const { return userInfo_; }

  /// The user info's string under LocalizedDescriptionKey, else
  /// "The operation couldn’t be completed. (<domain> error <code>.)".
  std::string localizedDescription() const;
  /// "Error Domain=<domain> Code=<code> \"<localized description>\"".
  std::string description() const override;

  /// The selectors sent to errors by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSError>& d);

 private:
  std::string domain_;
  NSInteger code_ = 0;
  Ref<NSDictionary> userInfo_;
};
