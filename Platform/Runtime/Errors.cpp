#include "Platform/Runtime/Errors.h"

void fatalError(const std::string& message) { throw BrokenInvariant(message); }

NSException::NSException(std::string name, std::string reason, Ref<NSDictionary> userInfo)
    : name_(std::move(name)),
      reason_(std::move(reason)),
      what_(name_ + ": " + reason_),
      userInfo_(std::move(userInfo)) {}
