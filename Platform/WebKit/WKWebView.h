#pragma once
// The web view, reduced to what its user-interface delegate is asked: a
// page's JavaScript alert and confirm panels. No page is loaded or run; a
// caller stands for the page and asks the panels (as window.alert and
// window.confirm would).
//
// The UI delegate is held weakly. A panel goes to the delegate when it
// answers the panel's message (WKUIDelegate); with none, or one that does
// not answer, the panel is not shown and completes at once: an alert
// simply, a confirm with false.
#include <functional>
#include <string>

#include "UIKit/UIView.h"

class WKWebView : public UIView {
  VX_OBJECT(WKWebView, UIView)
 public:
  WKWebView() = default;

  id UIDelegate() const { return uiDelegate_.lock(); }
  void setUIDelegate(const id& delegate) { uiDelegate_ = delegate; }

  /// window.alert(message) of the main frame.
  void runJavaScriptAlertPanelWithMessage(const std::string& message, std::function<void()> completionHandler);
  /// window.confirm(message) of the main frame.
  void runJavaScriptConfirmPanelWithMessage(const std::string& message, std::function<void(bool)> completionHandler);

  /// The delegate property.
  static void declareRuntimeFace(objc::ClassDeclaration<WKWebView>& d);

 private:
  WeakRef<NSObject> uiDelegate_;
};
