#pragma once
// A request for a URL: the URL, the cache policy (raw value, kept as given;
// 0 uses the protocol's policy) and the time-out in seconds.
#include "Platform/Foundation/NSURL.h"

class NSURLRequest : public NSObject {
  VX_OBJECT(NSURLRequest, NSObject)
 public:
  static constexpr NSInteger UseProtocolCachePolicy = 0;
  static constexpr double DefaultTimeoutInterval = 60;

  NSURLRequest() = default;
  NSURLRequest(Ref<NSURL> url, NSInteger cachePolicy, double timeoutInterval)
      : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(timeoutInterval) {}
  static Ref<NSURLRequest> requestWithURL(Ref<NSURL> url, NSInteger cachePolicy = UseProtocolCachePolicy,
                                          double timeoutInterval = DefaultTimeoutInterval) {
    return std::make_shared<NSURLRequest>(std::move(url), cachePolicy, timeoutInterval);
  }

  const Ref<NSURL>& URL() const { return url_; }
  NSInteger cachePolicy() const { return cachePolicy_; }
  double timeoutInterval() const { return timeoutInterval_; }

  static void declareRuntimeFace(objc::ClassDeclaration<NSURLRequest>& d);

 private:
  Ref<NSURL> url_;
  NSInteger cachePolicy_ = UseProtocolCachePolicy;
  double timeoutInterval_ = DefaultTimeoutInterval;
};
