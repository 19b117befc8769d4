#pragma once
// The record of one finished REST exchange: the URL the request went to,
// the HTTP status code (none when no response arrived), the body bytes
// (none when there were none) and the failure (none on success). The
// failure is the HTTP client's error; it may be a URL-loading error
// (domain "NSURLErrorDomain") itself or carry one under
// "NSUnderlyingError" in its user info.
#include <optional>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"

class APIDataResponse : public NSObject {
  VX_OBJECT(APIDataResponse, NSObject)
 public:
  static constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
  /// Also the code of a request refused before it was sent.
  static constexpr NSInteger NSURLErrorBadURL = -1000;
  static constexpr NSInteger NSURLErrorTimedOut = -1001;
  static constexpr NSInteger NSURLErrorNotConnectedToInternet = -1009;

  APIDataResponse() = default;
  APIDataResponse(Ref<NSURL> url, std::optional<NSInteger> statusCode, Ref<NSData> data, Ref<NSError> error)
      : url_(std::move(url)), statusCode_(statusCode), data_(std::move(data)), error_(std::move(error)) {}
  static Ref<APIDataResponse> responseWith(Ref<NSURL> url, std::optional<NSInteger> statusCode, Ref<NSData> data,
                                           Ref<NSError> error) {
    return std::make_shared<APIDataResponse>(std::move(url), statusCode, std::move(data), std::move(error));
  }
  /// A failure without any HTTP response: a URL-loading error of that code.
  static Ref<APIDataResponse> urlFailure(Ref<NSURL> url, NSInteger urlErrorCode) {
    return responseWith(std::move(url), std::nullopt, nullptr,
                        NSError::errorWithDomain(NSURLErrorDomain, urlErrorCode));
  }

  const Ref<NSURL>& url() const { return url_; }
  const std::optional<NSInteger>& statusCode() const { return statusCode_; }
  const Ref<NSData>& data() const { return data_; }
  const Ref<NSError>& error() const { return error_; }

  /// The code of the URL-loading error the failure is or wraps; none on
  /// success and for failures of other kinds.
  std::optional<NSInteger> urlErrorCode() const { return urlErrorCodeOf(error_); }
  /// The same for any failure.
  static std::optional<NSInteger> urlErrorCodeOf(const Ref<NSError>& error);

 private:
  Ref<NSURL> url_;
  std::optional<NSInteger> statusCode_;
  Ref<NSData> data_;
  Ref<NSError> error_;
};
