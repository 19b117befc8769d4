/*
 * Declares the web view's navigation delegate callbacks a model answers with user functions, with
 * VXWebView as the view's class. shouldAlwaysRespond picks out the finish and decision selectors.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXWebViewDelegateProtocol.h"

#include "Platform/WebKit/WKNavigation.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// Selectors come from WKNavigationDelegate, while the function names differ. The failure passes
// its error as nullable text. The link decision passes a URL and returns a Boolean, with the flag
// false and a null sixth field.
const std::vector<C> kWebViewDelegateCallbacks = {
    {WKNavigationDelegate::didFinishSelector, "webView:didFinishNavigation", {{A::ViewModel, "web view"}}},
    {WKNavigationDelegate::didFailSelector,
     "webView:didFailNavigation:withError",
     {{A::ViewModel, "web view"}, {A::NullableText, "errorString"}}},
    {WKNavigationDelegate::decidePolicySelector,
     "webview:handleOpenOfUrl:",
     {{A::ViewModel, "web view"}, {A::URL, "url"}},
     C::Result::Boolean,
     false,
     nullptr},
};

}  // namespace

std::span<const VXFoundationCallback> VXWebViewDelegateProtocol::callbacks() { return kWebViewDelegateCallbacks; }

ObjCClass* VXWebViewDelegateProtocol::viewModelClass() { return VXWebView::staticClass(); }

bool VXWebViewDelegateProtocol::shouldAlwaysRespond(std::string_view selector) {
  return selector == WKNavigationDelegate::didFinishSelector || selector == WKNavigationDelegate::decidePolicySelector;
}

Ref<VXFunctionInterface> VXWebViewDelegateProtocol::handleOpenLinkFunctionInterface() {
  // Finds the interface by the decision's selector through the inherited functionInterface.
  return functionInterface(WKNavigationDelegate::decidePolicySelector);
}

void VXWebViewDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXWebViewDelegateProtocol>& d) {
  declareFoundationFace(d);
}
