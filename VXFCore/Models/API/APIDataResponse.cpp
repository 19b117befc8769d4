/*
 * Finds a failure's URL-loading error code: its own when its domain is URL loading, else that of
 * an error one level down under "NSUnderlyingError"; none otherwise.
 */
#include "VXFCore/Models/API/APIDataResponse.h"

#include "Platform/Foundation/NSDictionary.h"

std::optional<NSInteger> APIDataResponse::urlErrorCodeOf(const Ref<NSError>& error) {
  if (!error) return std::nullopt;
  if (error->domain() == NSURLErrorDomain) return error->code();
  if (!error->userInfo()) return std::nullopt;
  auto underlying = cast<NSError>(error->userInfo()->objectForKey("NSUnderlyingError"));
  if (underlying && underlying->domain() == NSURLErrorDomain) return underlying->code();
  return std::nullopt;
}
