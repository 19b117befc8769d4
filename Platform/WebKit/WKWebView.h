#pragma once
// The web view. It runs no page engine: a page is its text, fetched with
// libcurl (Network/HTTPFetch.h) for "http" and "https" URLs, or given as
// HTML. A request for a local file fails as an unsupported URL, as a load
// request does on the platform (files need their own, read-limited call). What the view reports is real: the URL, the
// page's title (its <title> element), whether it is loading, the back-forward list and the failures of fetching.
//
// Navigation, as the platform orders it: a load returns with the view
// loading and its URL the request's. When the navigation delegate (held
// weakly) answers "webView:decidePolicyForNavigationAction:
// decisionHandler:", it is asked at the main queue's next turn, after the
// load call has returned; a cancel ends the navigation there, as
// stopLoading does. Then the fetch runs on a worker and ends on the main
// queue (an HTML text ends at the main queue's next turn) with
// "webView:didFinishNavigation:", or with "webView:didFailNavigation:
// withError:" (an NSError of "NSURLErrorDomain") when the page cannot be
// had; the stand-in has no separate provisional phase, so every failure is
// reported that way. An HTTP error status is a page like any other, as on
// the platform. A new load, stopLoading or a history move supersedes a
// running navigation, decided or not, which then reports nothing. Pages
// larger than maxPageBytes fail.
//
// JavaScript is answered by the script evaluator, which tests and the host
// may set; without one, "document.title" answers the title and any other
// script fails (WKErrorDomain 4). The answer reaches the completion on
// the main queue.
//
// The UI delegate (held weakly) gets a page's alert and confirm panels:
// runJavaScriptAlertPanelWithMessage and runJavaScriptConfirmPanelWithMessage
// stand for window.alert and window.confirm; without a delegate that
// answers the panel's message, the panel completes at once (a confirm with
// false).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIView.h"

class HTTPFetchCancellation;
class NSError;
class NSURL;
class NSURLRequest;
class UIScrollView;
class WKBackForwardListItem;
class WKNavigation;
class WKWebViewConfiguration;

class WKWebView : public UIView {
  VX_OBJECT(WKWebView, UIView)
 public:
  WKWebView() = default;
  /// A web view with the frame and the configuration (a new default one
  /// when none).
  static Ref<WKWebView> webViewWithFrame(const CGRect& frame, Ref<WKWebViewConfiguration> configuration);
  /// Also makes the default configuration and the scroll view.
  void initWithFrame(const CGRect& frame) override;

  const Ref<WKWebViewConfiguration>& configuration() const { return configuration_; }
  const Ref<UIScrollView>& scrollView() const { return scrollView_; }

  id UIDelegate() const { return uiDelegate_.lock(); }
  void setUIDelegate(const id& delegate) { uiDelegate_ = delegate; }
  id navigationDelegate() const { return navigationDelegate_.lock(); }
  void setNavigationDelegate(const id& delegate) { navigationDelegate_ = delegate; }

  bool allowsBackForwardNavigationGestures() const { return allowsBackForwardNavigationGestures_; }
  void setAllowsBackForwardNavigationGestures(bool allows) { allowsBackForwardNavigationGestures_ = allows; }

  // The page ---------------------------------------------------------------

  /// The URL being loaded or shown; none before the first load.
  const Ref<NSURL>& URL() const { return url_; }
  /// The shown page's title ("" for a page without one); none before a
  /// page was shown.
  const std::optional<std::string>& title() const { return title_; }
  bool isLoading() const { return loading_ != nullptr; }
  /// The shown page's text.
  const std::string& pageContent() const { return content_; }

  // Loading and history ------------------------------------------------------

  /// Loads the request's URL (see above). None for a request without a URL.
  Ref<WKNavigation> loadRequest(const Ref<NSURLRequest>& request);
  /// Shows the HTML text; the URL becomes `baseURL`, or "about:blank".
  Ref<WKNavigation> loadHTMLStringBaseURL(const std::string& html, const Ref<NSURL>& baseURL);
  /// Loads the current item again; none when there is none.
  Ref<WKNavigation> reload();
  /// Ends the running navigation without a report; the URL goes back to the
  /// shown page's.
  void stopLoading();
  bool canGoBack() const;
  bool canGoForward() const;
  /// Loads the item before (after) the current one; none when there is none.
  Ref<WKNavigation> goBack();
  Ref<WKNavigation> goForward();
  /// The back-forward list: the shown item and the ones before and after it.
  Ref<WKBackForwardListItem> currentItem() const;
  std::vector<Ref<WKBackForwardListItem>> backList() const;
  std::vector<Ref<WKBackForwardListItem>> forwardList() const;

  /// Most bytes a page may have.
  static constexpr size_t maxPageBytes = size_t{20} << 20;

  // JavaScript ---------------------------------------------------------------

  /// Answers a script run in the view's page: a value, or an error.
  struct ScriptAnswer {
    id value;
    Ref<NSError> error;
  };
  using ScriptEvaluator = std::function<ScriptAnswer(const WKWebView& view, const std::string& script)>;
  /// For every web view; none restores the default (see above).
  static void setScriptEvaluator(ScriptEvaluator evaluator);
  /// Runs the script; the completion gets the answer on the main queue.
  void evaluateJavaScript(const std::string& script, std::function<void(id result, Ref<NSError> error)> completion);

  // Panels a page asks its UI delegate for ----------------------------------

  /// window.alert(message) of the main frame.
  void runJavaScriptAlertPanelWithMessage(const std::string& message, std::function<void()> completionHandler);
  /// window.confirm(message) of the main frame.
  void runJavaScriptConfirmPanelWithMessage(const std::string& message, std::function<void(bool)> completionHandler);

  static void declareRuntimeFace(objc::ClassDeclaration<WKWebView>& d);

 private:
  enum class HistoryMove { push, back, forward, reload };
  /// What one navigation ends with.
  struct Page {
    Ref<NSURL> url;
    std::string content;
    bool givenAsHTML = false;
  };
  /// One entry of the history: its item and, for a page given as HTML, the text.
  struct HistoryEntry {
    Ref<WKBackForwardListItem> item;
    std::optional<std::string> html;
  };
  Ref<WKNavigation> navigate(const Ref<NSURLRequest>& request, std::optional<std::string> html, HistoryMove move,
                             NSInteger navigationType);
  /// Whether the navigation delegate decides navigations.
  bool asksForDecision() const;
  /// Asks the delegate about the running navigation, then starts or ends it.
  void decide(const Ref<WKNavigation>& navigation, const Ref<NSURLRequest>& request, std::optional<std::string> html,
              HistoryMove move, NSInteger navigationType);
  void start(const Ref<WKNavigation>& navigation, const Ref<NSURLRequest>& request, std::optional<std::string> html,
             HistoryMove move);
  void finish(const Ref<WKNavigation>& navigation, Page page, HistoryMove move);
  void fail(const Ref<WKNavigation>& navigation, Ref<NSError> error);
  void cancelRunningNavigation();

  WeakRef<NSObject> uiDelegate_;
  WeakRef<NSObject> navigationDelegate_;
  Ref<WKWebViewConfiguration> configuration_;
  Ref<UIScrollView> scrollView_;
  bool allowsBackForwardNavigationGestures_ = false;
  Ref<NSURL> url_;
  std::optional<std::string> title_;
  std::string content_;
  /// The running navigation and its fetch's cancellation.
  Ref<WKNavigation> loading_;
  std::shared_ptr<HTTPFetchCancellation> fetch_;
  std::vector<HistoryEntry> history_;
  size_t current_ = 0;  // index into history_ when not empty
};
