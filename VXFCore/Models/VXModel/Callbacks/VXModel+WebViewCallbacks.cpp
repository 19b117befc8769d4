// The WKNavigationDelegate callbacks of a model.
#include <algorithm>
#include <cmath>
#include <optional>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "Platform/WebKit/WKNavigation.h"
#include "Platform/WebKit/WKWebView.h"
#include "VXFCore/Models/EventAction/HasRootVXViewProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+WebViewCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXWebViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "logging/Log.h"

namespace {

// Builds, without running it, the call of the model's function for a web view delegate selector.
// The interface comes from VXWebViewDelegateProtocol, the web view is passed with VXWebView's
// class, and `values` follow it; each caller then invokes the call itself.
VXFoundationCallbackCall webCall(const VXModel& model, std::string_view selector, const Ref<WKWebView>& webView,
                                 VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, VXWebViewDelegateProtocol::functionInterface(selector), webView,
                                  VXWebView::staticClass(), std::move(values));
}

/// The page height a script answered: a number's, or a text's, value in
/// single precision; none for anything else, and for a height that is not
/// finite or negative.
std::optional<CGFloat> pageHeight(const id& answer) {
  // Held as float, so a number's or a text's value is narrowed to single precision before the
  // checks below.
  std::optional<float> height;
  if (auto number = cast<NSNumber>(answer)) {
    height = number->floatValue();
  } else if (auto text = cast<NSString>(answer)) {
    height = text->floatValue();
  }
  // Infinities, NaN and negatives give none: -1 gives none, 0 is kept. With none, applyPageHeight
  // still removes the old constraint but adds no new one.
  if (!height || !std::isfinite(*height) || *height < 0) return std::nullopt;
  return *height;
}

/// Takes the web view's height constraint off the model's root view, adds
/// one of `height` when there is a height, and lays the tree out again.
void applyPageHeight(const VXModel& model, const Ref<VXWebView>& webView, std::optional<CGFloat> height) {
  // Only a model that adopts HasRootVXViewProtocol can be sized. Without a root view, the error is
  // logged and no constraint is touched.
  const auto* owner = dynamic_cast<const HasRootVXViewProtocol*>(&model);
  Ref<VXView> root = owner ? owner->rootVXView() : nullptr;
  if (!root) {
    VXFLog::log()->error("The model " + model.uniqueId() + " has no root view to size its web view in");
    return;
  }
  const VXView::Constraints& constraints = root->constraintsArray();
  // Only the first height constraint whose first view is this web view is found and removed.
  const auto previous = std::ranges::find_if(constraints, [&](const Ref<VXLayoutConstraint>& constraint) {
    return constraint->firstViewUniqueId() == webView->uniqueId() &&
           constraint->firstLayoutAttribute() == VXLayoutAttribute::height;
  });
  // A copy: removing it changes the list.
  if (previous != constraints.end()) root->removeConstraint(Ref<VXLayoutConstraint>(*previous));
  // The new constraint is the web view's height equal to `height`: no second view, multiplier 1,
  // constant the height.
  if (height) {
    webView->addConstraint(
        VXLayoutConstraint::constraint(webView->uniqueId(), VXLayoutAttribute::height, VXLayoutRelation::equal,
                                       std::nullopt, VXLayoutAttribute::notAnAttribute, 1.0, *height, std::nullopt));
  } else {
    VXFLog::log()->info("The web view " + webView->uniqueId() + " has no height constraint: the page gave no height");
  }
  // Runs with or without a new height, so removing the old constraint also takes effect in the
  // layout.
  root->applyAllConstraints();
}

// The document element's full scroll height, as the page's script sees it.
constexpr const char* kHeightScript = "document.documentElement.scrollHeight";
constexpr int kMeasurements = 11;  // at 0, 0.5, ..., 5 s
// Step i is scheduled at i * 0.5 s: step 0 at 0 s, step 10 at 5 s.
constexpr double kMeasurementInterval = 0.5;

}  // namespace

void VXModelWebViewCallbacks::webViewDidFinishNavigation(VXModel* model, const Ref<WKWebView>& webView,
                                                         const Ref<WKNavigation>&) {
  // Finds the VXWebView model of the native web view through the index. Without one, or without
  // auto height, no measuring is done and only the model's function runs.
  auto webModel = cast<VXWebView>(model->objectUniqueIdIndexer()->getVXViewOf(webView, VXWebView::staticClass()));
  if (webModel && webModel->autoHeightBasedOnContent()) {
    // Weak references, because steps can run up to 5 s later. Each step checks both before running
    // the script, and again when the script answers.
    const WeakRef<VXModel> weakModel = model->selfRef();
    const WeakRef<VXWebView> weakWebModel = webModel;
    const auto measure = [weakModel, weakWebModel] {
      Ref<VXWebView> measured = weakWebModel.lock();
      if (!measured || !weakModel.lock()) return;
      // The error is ignored. A null answer becomes none in pageHeight, which only removes the
      // constraint.
      measured->webView()->evaluateJavaScript(kHeightScript, [weakModel, weakWebModel](id answer, Ref<NSError>) {
        Ref<VXModel> model = weakModel.lock();
        Ref<VXWebView> sized = weakWebModel.lock();
        if (model && sized) applyPageHeight(*model, sized, pageHeight(answer));
      });
    };
    // Under tests every run starts here, before the model's function.
    const bool atOnce = VXFRunningTestsHelper::isRunningTests();
    // The same `measure` is copied into each of the eleven schedulings.
    for (int i = 0; i < kMeasurements; ++i) {
      if (atOnce) measure();
      else DispatchQueue::main().asyncAfter(i * kMeasurementInterval, measure);
    }
  }
  // Runs whether or not measuring was set up. The scheduled steps come later, except under tests.
  webCall(*model, WKNavigationDelegate::didFinishSelector, webView).invoke();
}

void VXModelWebViewCallbacks::webViewDidFailNavigationWithError(VXModel* model, const Ref<WKWebView>& webView,
                                                                const Ref<WKNavigation>&, const Ref<NSError>& error) {
  // A null error is passed as a null description, so the function still runs.
  id description = error ? NSString::stringWithUTF8String(error->localizedDescription()) : nullptr;
  webCall(*model, WKNavigationDelegate::didFailSelector, webView, {std::move(description)}).invoke();
}

void VXModelWebViewCallbacks::webViewDecidePolicyForNavigationAction(VXModel* model, const Ref<WKWebView>& webView,
                                                                     const Ref<WKNavigationAction>& action,
                                                                     const Ref<NSBlock>& decisionHandler) {
  // Allow stays unless the function answers an NSNumber whose boolValue is false.
  NSInteger policy = WKNavigationActionPolicyAllow;
  Ref<NSURL> url = action && action->request() ? action->request()->URL() : nullptr;
  // The handler is called whatever the function did: one that fails gives
  // no Boolean, so the navigation goes on, and its failure after that.
  FirstFailure::then(
      [&] {
        // Without a request URL, the function is not asked and the navigation is allowed.
        if (!url) return;
        auto answer = cast<NSNumber>(
            webCall(*model, WKNavigationDelegate::decidePolicySelector, webView, {url}).invokeAndGetReturnedObject());
        // A missing function or a non-number answer leaves `policy` at allow.
        if (answer && !answer->boolValue()) policy = WKNavigationActionPolicyCancel;
      },
      [&] {
        // The second step runs even when the first fails, so WebKit always gets exactly one
        // decision. A null handler is skipped.
        if (decisionHandler) (*decisionHandler)(policy);
      });
}

void VXModelWebViewCallbacks::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using C = VXModelWebViewCallbacks;
  // Each selector is bound to a static function that takes the model as its first parameter.
  d.method("webView:didFinishNavigation:", &C::webViewDidFinishNavigation);
  d.method("webView:didFailNavigation:withError:", &C::webViewDidFailNavigationWithError);
  d.method("webView:decidePolicyForNavigationAction:decisionHandler:", &C::webViewDecidePolicyForNavigationAction);
}
