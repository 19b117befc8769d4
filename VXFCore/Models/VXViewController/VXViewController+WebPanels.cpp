// The web page panels of a screen. A web view whose delegate model is the
// screen sends it a page's JavaScript panels:
//
// - webView:runJavaScriptAlertPanelWithMessage:initiatedByFrame:completionHandler:
//   an action sheet without a title, the page's message and one "OK" button;
// - webView:runJavaScriptConfirmPanelWithMessage:initiatedByFrame:completionHandler:
//   the same with "OK" (answers true) and "Cancel" (answers false).
//
// The sheet is presented, animated, on the screen's UIKit controller. The
// web view and the frame are not otherwise used. The phone screen shows an
// action sheet without a popover, so there is no popover to anchor.
//
// The page waits for its completion handler, so it is called exactly once:
// with the button's answer, or, when the sheet goes away unanswered (the
// screen has no controller, the presentation is refused, or the screen that
// shows it goes and takes the sheet with it), as "Cancel" would answer.
#include "VXFCore/Models/VXViewController/VXViewController+WebPanels.h"

#include <functional>
#include <string>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/WebKit/WKFrameInfo.h"
#include "Platform/WebKit/WKUIDelegate.h"
#include "Platform/WebKit/WKWebView.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

namespace {

/// The answer to one panel, given once: by a button, or by the panel's
/// end when no button was chosen. The sheet's buttons share it, so it ends
/// when the sheet is freed.
class PanelAnswer {
 public:
  explicit PanelAnswer(std::function<void(bool)> completionHandler)
      : completionHandler_(std::move(completionHandler)) {}
  PanelAnswer(const PanelAnswer&) = delete;
  PanelAnswer& operator=(const PanelAnswer&) = delete;
  ~PanelAnswer() {
    try {
      answer(false);
    } catch (const std::exception& error) {
      VXFLog::log()->error(std::string("A web panel's completion handler failed: ") + error.what());
    }
  }

  /// Calls the handler with the answer, the first time only.
  void answer(bool answer) {
    if (!completionHandler_) return;
    std::function<void(bool)> handler = std::move(completionHandler_);
    completionHandler_ = nullptr;
    handler(answer);
  }

 private:
  std::function<void(bool)> completionHandler_;
};

/// A button that gives `answer`.
Ref<UIAlertAction> answerAction(const char* title, const std::shared_ptr<PanelAnswer>& panelAnswer, bool answer) {
  return UIAlertAction::actionWithTitle(
      title, UIAlertActionStyleDefault,
      [panelAnswer, answer](const Ref<UIAlertAction>&) { panelAnswer->answer(answer); });
}

void presentPanel(const VXViewController& screen, const std::string& message, bool withCancel,
                  std::function<void(bool)> completionHandler) {
  auto panelAnswer = std::make_shared<PanelAnswer>(std::move(completionHandler));
  auto alert = UIAlertController::alertControllerWithTitle("", message, UIAlertControllerStyleActionSheet);
  alert->addAction(answerAction("OK", panelAnswer, true));
  if (withCancel) alert->addAction(answerAction("Cancel", panelAnswer, false));
  if (Ref<UIViewController> controller = screen.storedViewController())
    controller->presentViewController(alert, true, nullptr);
  else VXFLog::log()->error("The screen " + screen.uniqueId() + " has no view controller to show a web panel");
}

// The web view and the frame are not otherwise used.
void runJavaScriptAlertPanel(VXViewController* screen, Ref<WKWebView>, std::string message, Ref<WKFrameInfo>,
                             std::function<void()> completionHandler) {
  presentPanel(*screen, message, false, [completionHandler](bool) {
    if (completionHandler) completionHandler();
  });
}

void runJavaScriptConfirmPanel(VXViewController* screen, Ref<WKWebView>, std::string message, Ref<WKFrameInfo>,
                               std::function<void(bool)> completionHandler) {
  presentPanel(*screen, message, true, std::move(completionHandler));
}

}  // namespace

void VXViewControllerWebPanels::declareRuntimeFace(objc::ClassDeclaration<VXViewController>& d) {
  d.adopts(WKUIDelegate::protocol());
  d.method(std::string(WKUIDelegate::runJavaScriptAlertPanelSelector), &runJavaScriptAlertPanel);
  d.method(std::string(WKUIDelegate::runJavaScriptConfirmPanelSelector), &runJavaScriptConfirmPanel);
}
