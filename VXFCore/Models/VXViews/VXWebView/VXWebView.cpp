/*
 * Implements the web-view model's behaviour. Both initialisers reset the stored properties before
 * VXView's initialiser runs. New UIKit views are WKWebViews configured for inline media. Setting
 * the navigation delegate also wires the WKWebView's navigation and UI delegates. URL loads are
 * refused and logged unless an application is running and the URL has an absolute form.
 */
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"

#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/NSURLRequest.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/WebKit/WKNavigation.h"
#include "Platform/WebKit/WKWebView.h"
#include "Platform/WebKit/WKWebViewConfiguration.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXWebViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "logging/Log.h"

// Both initialisers call this first, so the weak delegate, URL and auto-height flag hold their
// defaults before the base initialisation.
void VXWebView::resetStoredProperties() {
  navigationDelegate_.reset();
  hardcodedURL_ = nullptr;
  autoHeightBasedOnContent_ = false;
}

id VXWebView::initWithFrame(const CGRect& frame) {
  resetStoredProperties();
  return VXView::initWithFrame(frame);
}

id VXWebView::initWithView(const Ref<UIView>& view) {
  resetStoredProperties();
  return VXView::initWithView(view);
}

Ref<UIView> VXWebView::emptyUIViewWithFrame(const CGRect& frame) const {
  auto configuration = std::make_shared<WKWebViewConfiguration>();
  configuration->setAllowsInlineMediaPlayback(true);
  // Zero media types means no audio or video waits for a user tap before playing.
  configuration->setMediaTypesRequiringUserActionForPlayback(0);
  return WKWebView::webViewWithFrame(frame, std::move(configuration));
}

// The explicit instantiation that matches the header's extern template declaration, so the
// typed-view code is compiled here.
template class VXTypedView<VXWebView, WKWebView, VXView>;

void VXWebView::setWebViewNavigationDelegate(const Ref<VXModel>& delegate) {
  navigationDelegate_ = delegate;
  const Ref<WKWebView> web = webView();
  web->setNavigationDelegate(delegate);
  // Only a delegate of the view-controller class also becomes the UI delegate. Any other model, or
  // no model, leaves the UI delegate cleared.
  const bool isScreen = delegate && delegate->isKindOfClass(objc::classNamed(CoreClassNames::VXViewController));
  web->setUIDelegate(isScreen ? delegate : nullptr);
}

std::vector<Ref<VXProtocol>> VXWebView::expectedVXFoundationProtocols() const {
  return {VXWebViewDelegateProtocol::protocol()};
}

void VXWebView::setAllFoundationProtocolsTo(const Ref<VXModel>& model) { setWebViewNavigationDelegate(model); }

Ref<WKNavigation> VXWebView::loadURLRequestWith(const Ref<NSURL>& url) {
  if (!isCurrentApplicationRunning()) {
    VXFLog::log()->error("The web view " + uniqueId() + " loads nothing: no application is running");
    return nullptr;
  }
  // Rebuilds the URL from its absolute string. A URL that does not parse again, or that has no
  // scheme (for example "example.com/page"), stops at the check below with a log entry.
  Ref<NSURL> absolute = url ? NSURL::URLWithString(url->absoluteString()) : nullptr;
  if (!absolute || !absolute->scheme()) {
    VXFLog::log()->error("The web view " + uniqueId() + " loads nothing: " +
                         (url ? "\"" + url->absoluteString() + "\" is no absolute URL" : std::string("no URL")));
    return nullptr;
  }
  // Uses the protocol's default cache policy and a 60-second time-out.
  return webView()->loadRequest(
      NSURLRequest::requestWithURL(std::move(absolute), NSURLRequest::UseProtocolCachePolicy, 60.0));
}

void VXWebView::setHardcodedURLFrom(const std::optional<std::string>& text) {
  // No text gives no URL. Otherwise the result is whatever URLWithString returns for the text.
  hardcodedURL_ = text ? NSURL::URLWithString(*text) : nullptr;
}
