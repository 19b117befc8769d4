#include "APIDataResponse.h"

#include "Foundation/NSDictionary.h"

std::optional<NSInteger> APIDataResponse::urlErrorCode() const {
  if (!error_) return std::nullopt;
  if (error_->domain() == NSURLErrorDomain) return error_->code();
  if (!error_->userInfo()) return std::nullopt;
  auto underlying = cast<NSError>(error_->userInfo()->objectForKey("NSUnderlyingError"));
  if (underlying && underlying->domain() == NSURLErrorDomain) return underlying->code();
  return std::nullopt;
}
