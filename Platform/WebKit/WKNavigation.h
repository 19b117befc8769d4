#pragma once
// What the web view's navigation messages share: a navigation (known by
// its identity), the action that asks the navigation delegate whether to
// go ahead, and the items of the back-forward list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NSURLRequest.h"

class ObjCProtocol;

class WKNavigation : public NSObject {
  VX_OBJECT(WKNavigation, NSObject)
};

/// The decision a navigation delegate hands its decision handler.
enum WKNavigationActionPolicy : NSInteger {
  WKNavigationActionPolicyCancel = 0,
  WKNavigationActionPolicyAllow = 1,
};

class WKNavigationAction : public NSObject {
  VX_OBJECT(WKNavigationAction, NSObject)
 public:
  /// Raw values of the navigation types.
  static constexpr NSInteger TypeBackForward = 2;
  static constexpr NSInteger TypeReload = 3;
  static constexpr NSInteger TypeOther = -1;

  WKNavigationAction() = default;
  WKNavigationAction(Ref<NSURLRequest> request, NSInteger type) : request_(std::move(request)), type_(type) {}

  const Ref<NSURLRequest>& request() const { return request_; }
  NSInteger navigationType() const { return type_; }

  static void declareRuntimeFace(objc::ClassDeclaration<WKNavigationAction>& d);

 private:
  Ref<NSURLRequest> request_;
  NSInteger type_ = TypeOther;
};

class WKBackForwardListItem : public NSObject {
  VX_OBJECT(WKBackForwardListItem, NSObject)
 public:
  WKBackForwardListItem() = default;
  WKBackForwardListItem(Ref<NSURL> url, std::string title) : url_(std::move(url)), title_(std::move(title)) {}

  const Ref<NSURL>& URL() const { return url_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  static void declareRuntimeFace(objc::ClassDeclaration<WKBackForwardListItem>& d);

 private:
  Ref<NSURL> url_;
  std::string title_;
};

/// The messages of a navigation delegate ("WKNavigationDelegate"); each is
/// sent only when the delegate answers it.
struct WKNavigationDelegate {
  static constexpr std::string_view protocolName = "WKNavigationDelegate";
  /// The web view, a WKNavigationAction and a block taking the policy
  /// (WKNavigationActionPolicy).
  static constexpr std::string_view decidePolicySelector = "webView:decidePolicyForNavigationAction:decisionHandler:";
  /// The web view and the WKNavigation.
  static constexpr std::string_view didFinishSelector = "webView:didFinishNavigation:";
  /// The web view, the WKNavigation and the NSError.
  static constexpr std::string_view didFailSelector = "webView:didFailNavigation:withError:";

  static ObjCProtocol* protocol();
};
