#pragma once
// A web page on a screen or in a cell: the model of one WKWebView. The app
// description can name a URL that the view loads once its screen is set
// up ("urlString"), set the gesture, font-size and scrolling options, and
// ask that the view's height follow the loaded page's height
// ("autoHeightBasedOnContent", measured by the delegate model; see
// VXModel+WebViewCallbacks.cpp). User functions load URLs or HTML text,
// navigate, and read the URL, title and state through described methods.
//
// The navigation delegate model is held weakly; setting it also makes it
// the WKWebView's navigation delegate, and its UI delegate when it is a
// screen (a screen answers the page's alert and confirm panels), none
// otherwise. While the application runs, the owning screen or cell becomes
// the delegate.
//
// Loads through loadURLRequestWith: happen only while the current
// application runs; otherwise, and for a URL without an absolute form,
// nothing loads and the reason is logged.
//
// Archive, after the view keys: "allowsBackForwardNavigationGestures",
// "minFontSize" and "isScrollEnabled" (each applied only when of its form,
// else the view's value stays), "urlString" (the hardcoded URL, whose load
// is queued as an after-setup invocation; text that is no URL is logged
// and queues nothing) and "autoHeightBasedOnContent". The page shown is
// never written; the hardcoded URL is.
//
// Runtime: "VXWebView", adopting HasExpectedVXFoundationProtocolsProtocol.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class NSURL;
class VXProtocol;
class WKNavigation;
class WKWebView;

class VXWebView;
extern template class VXTypedView<VXWebView, WKWebView, VXView>;

class VXWebView : public VXTypedView<VXWebView, WKWebView, VXView> {
  VX_OBJECT(VXWebView, VXView)
 public:
  VXWebView() = default;  // not initialised yet: use an initialiser

  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;
  /// A WKWebView playing media inline, with no media waiting for a user action.
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override;

  /// The UIKit view, which must be a WKWebView.
  Ref<WKWebView> webView() const { return typedUIView(); }

  Ref<VXModel> webViewNavigationDelegate() const { return navigationDelegate_.lock(); }
  void setWebViewNavigationDelegate(const Ref<VXModel>& delegate);
  const Ref<NSURL>& hardcodedURL() const { return hardcodedURL_; }
  void setHardcodedURL(Ref<NSURL> url) { hardcodedURL_ = std::move(url); }
  bool autoHeightBasedOnContent() const { return autoHeightBasedOnContent_; }
  void setAutoHeightBasedOnContent(bool automatic) { autoHeightBasedOnContent_ = automatic; }

  /// A new VXWebViewDelegateProtocol.
  std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const;
  /// The model becomes the delegate (none clears both delegates).
  void setAllFoundationProtocolsTo(const Ref<VXModel>& model);

  /// Loads the URL with a 60-second time-out (see above); the navigation,
  /// or none when nothing loads.
  Ref<WKNavigation> loadURLRequestWith(const Ref<NSURL>& url);
  /// The hardcoded URL from the text; none for no text or text that is no URL.
  void setHardcodedURLFrom(const std::optional<std::string>& text);

  static void declareRuntimeFace(VXClassDeclaration<VXWebView>& d);

 private:
  void resetStoredProperties();

  WeakRef<VXModel> navigationDelegate_;
  Ref<NSURL> hardcodedURL_;
  bool autoHeightBasedOnContent_ = false;
};
