#pragma once
// A category of VXModel: the web view's navigation callbacks.
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class NSBlock;
class NSError;
class WKNavigation;
class WKNavigationAction;
class WKWebView;
class VXModel;
template <class T> class VXClassDeclaration;

struct VXModelWebViewCallbacks {
  /// When the web view's model sizes it to its page, measures the page's
  /// height eleven times, at 0, 0.5, ..., 5 s on the main queue (under
  /// tests all eleven at once, inside this callback), each time
  /// taking the web view's height constraint off the model's root view and
  /// adding one of that height (a failed script, or an answer that is not a
  /// finite, non-negative number, adds none); then runs
  /// "webView:didFinishNavigation".
  static void webViewDidFinishNavigation(VXModel* model, const Ref<WKWebView>& webView,
                                         const Ref<WKNavigation>& navigation);
  /// Runs "webView:didFailNavigation:withError" with the error's description.
  static void webViewDidFailNavigationWithError(VXModel* model, const Ref<WKWebView>& webView,
                                                const Ref<WKNavigation>& navigation, const Ref<NSError>& error);
  /// Asks "webview:handleOpenOfUrl:" when there is one and the request has
  /// a URL: false cancels, anything else allows; without it, allows. The
  /// handler is called once, also when the function fails (allowing), and
  /// the failure goes on after it.
  static void webViewDecidePolicyForNavigationAction(VXModel* model, const Ref<WKWebView>& webView,
                                                     const Ref<WKNavigationAction>& action,
                                                     const Ref<NSBlock>& decisionHandler);

  /// The selectors, bound to the functions above, on VXModel.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);
};
