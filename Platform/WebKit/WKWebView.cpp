#include "WebKit/WKWebView.h"

#include "Runtime/ClassDeclaration.h"
#include "Runtime/ObjCRuntime.h"
#include "WebKit/WKFrameInfo.h"
#include "WebKit/WKUIDelegate.h"

namespace {

/// The block a delegate receives; none for no handler.
template <class F> Ref<NSBlock> blockOf(F handler) { return handler ? NSBlock::make(std::move(handler)) : nullptr; }

}  // namespace

void WKWebView::runJavaScriptAlertPanelWithMessage(const std::string& message, std::function<void()> completionHandler) {
  id delegate = UIDelegate();
  if (!delegate || !delegate->respondsToSelector(WKUIDelegate::runJavaScriptAlertPanelSelector)) {
    if (completionHandler) completionHandler();
    return;
  }
  objc::send<void>(delegate, WKUIDelegate::runJavaScriptAlertPanelSelector, selfRef(), message,
                   std::make_shared<WKFrameInfo>(true), blockOf(std::move(completionHandler)));
}

void WKWebView::runJavaScriptConfirmPanelWithMessage(const std::string& message,
                                                     std::function<void(bool)> completionHandler) {
  id delegate = UIDelegate();
  if (!delegate || !delegate->respondsToSelector(WKUIDelegate::runJavaScriptConfirmPanelSelector)) {
    if (completionHandler) completionHandler(false);
    return;
  }
  objc::send<void>(delegate, WKUIDelegate::runJavaScriptConfirmPanelSelector, selfRef(), message,
                   std::make_shared<WKFrameInfo>(true), blockOf(std::move(completionHandler)));
}

void WKWebView::declareRuntimeFace(objc::ClassDeclaration<WKWebView>& d) {
  d.property("UIDelegate", &WKWebView::UIDelegate, &WKWebView::setUIDelegate);
}
