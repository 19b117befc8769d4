/*
 * A web view that loads pages without rendering them. Loads, reloads and history moves all go
 * through navigate. It starts at once, or, when the navigation delegate answers the policy
 * message, asks it first on a later turn of the main queue. start serves given HTML or about:blank
 * from memory, rejects schemes other than http(s), or fetches the page. Every deferred step checks
 * that loading_ still names its navigation, so a newer load, stopLoading or the view's destruction
 * drops it. finish records the page in history_ around the cursor current_ and parses its title;
 * fail leaves history alone. Scripts go to a replaceable process-wide evaluator, and JavaScript
 * panels go to the UI delegate.
 */
#include "Platform/WebKit/WKWebView.h"

#include <algorithm>
#include <cctype>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURLRequest.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/WebKit/WKFrameInfo.h"
#include "Platform/WebKit/WKNavigation.h"
#include "Platform/WebKit/WKUIDelegate.h"
#include "Platform/WebKit/WKWebViewConfiguration.h"

namespace {

/// The block a delegate receives; none for no handler.
template <class F> Ref<NSBlock> blockOf(F handler) { return handler ? NSBlock::make(std::move(handler)) : nullptr; }

// The description is stored under the localized-description key of the error's user info.
Ref<NSError> errorWith(const char* domain, NSInteger code, const std::string& description) {
  return NSError::errorWithDomain(
      domain, code,
      NSDictionary::dictionaryWithObjectsForKeys({NSString::stringWithUTF8String(description)},
                                                 {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey)}));
}

/// The NSURLErrorDomain error of a failed fetch.
Ref<NSError> errorOf(const HTTPFetchResult& result) {
  using F = HTTPFetchResult::Failure;
  // Any failure not listed below, such as an unreachable host, keeps this code.
  NSInteger code = -1004;  // cannot connect to host
  switch (result.failure) {
    case F::invalidURL: code = -1002; break;  // unsupported URL
    case F::timedOut: code = -1001; break;
    case F::tooLarge: code = -1103; break;  // data length exceeds maximum
    case F::cancelled: code = -999; break;
    default: break;
  }
  return errorWith("NSURLErrorDomain", code, result.errorDescription);
}

std::string lowerCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

/// The text of the page's first <title> element, entities for markup
/// characters decoded and white space collapsed; "" without one.
std::string pageTitle(const std::string& html) {
  // Only the first 1 MiB is searched. Lower-casing byte by byte keeps offsets, so positions found
  // in `lower` index `html` directly.
  const std::string lower = lowerCased(html.substr(0, std::min<size_t>(html.size(), 1 << 20)));
  size_t open = lower.find("<title");
  // Skips tags that only begin with "title": the character after "<title" must be '>' or white
  // space. Example: "<titles>" is passed over.
  while (open != std::string::npos && open + 6 < lower.size() && lower[open + 6] != '>' &&
         !std::isspace(static_cast<unsigned char>(lower[open + 6])))
    open = lower.find("<title", open + 6);
  if (open == std::string::npos) return "";
  // The '>' ending the open tag, past any attributes.
  const size_t start = lower.find('>', open);
  if (start == std::string::npos) return "";
  const size_t end = lower.find("</title", start);
  // Without a closing tag the title runs to the end of the whole html, beyond the searched first 1
  // MiB.
  const std::string raw = html.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  static constexpr std::pair<std::string_view, char> kEntities[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                                                                    {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
  std::string title;
  bool space = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (std::isspace(c)) {
      // Leading white space is dropped because `space` stays false until the title has text.
      // Trailing white space is dropped because a space is added only before a later character.
      // Example: "  A \n B  " gives "A B".
      space = !title.empty();
      continue;
    }
    if (space) title += ' ';
    space = false;
    if (c == '&') {
      const auto entity =
          std::ranges::find_if(kEntities, [&](const auto& e) { return raw.compare(i, e.first.size(), e.first) == 0; });
      if (entity != std::end(kEntities)) {
        title += entity->second;
        // Skips the rest of the entity; the loop's ++i steps past its last character.
        i += entity->first.size() - 1;
        continue;
      }
    }
    title += static_cast<char>(c);
  }
  return title;
}

WKWebView::ScriptEvaluator& scriptEvaluator() {
  // Shared by every web view, and empty until setScriptEvaluator sets it.
  static WKWebView::ScriptEvaluator evaluator;
  return evaluator;
}

bool isFetched(const Ref<NSURL>& url) {
  const Ref<NSString> scheme = url->scheme();
  // The scheme is compared case-insensitively, so "HTTPS" is fetched too. A URL without a scheme
  // is not fetched.
  const std::string name = scheme ? lowerCased(scheme->UTF8String()) : "";
  return name == "http" || name == "https";
}

}  // namespace

Ref<WKWebView> WKWebView::webViewWithFrame(const CGRect& frame, Ref<WKWebViewConfiguration> configuration) {
  auto view = UIView::viewWithFrame<WKWebView>(frame);
  // A null configuration keeps the one the view already has.
  if (configuration) view->configuration_ = std::move(configuration);
  return view;
}

void WKWebView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  configuration_ = std::make_shared<WKWebViewConfiguration>();
  // The scroll view fills the web view's bounds, at its origin.
  scrollView_ = UIView::viewWithFrame<UIScrollView>({CGPointZero, frame.size});
}

// Loading ---------------------------------------------------------------------

Ref<WKNavigation> WKWebView::loadRequest(const Ref<NSURLRequest>& request) {
  // A request without a URL starts nothing and returns null.
  if (!request || !request->URL()) return nullptr;
  return navigate(request, std::nullopt, HistoryMove::push, WKNavigationAction::TypeOther);
}

Ref<WKNavigation> WKWebView::loadHTMLStringBaseURL(const std::string& html, const Ref<NSURL>& baseURL) {
  // The HTML travels as given content, so start serves it without fetching the URL.
  Ref<NSURL> url = baseURL ? baseURL : NSURL::URLWithString("about:blank");
  return navigate(NSURLRequest::requestWithURL(std::move(url)), html, HistoryMove::push, WKNavigationAction::TypeOther);
}

Ref<WKNavigation> WKWebView::reload() {
  // Pages loaded as HTML reload from their stored text; fetched pages are fetched again.
  if (history_.empty()) return nullptr;
  const HistoryEntry& entry = history_[current_];
  return navigate(NSURLRequest::requestWithURL(entry.item->URL()), entry.html, HistoryMove::reload,
                  WKNavigationAction::TypeReload);
}

bool WKWebView::canGoBack() const { return !history_.empty() && current_ > 0; }

bool WKWebView::canGoForward() const { return !history_.empty() && current_ + 1 < history_.size(); }

Ref<WKNavigation> WKWebView::goBack() {
  if (!canGoBack()) return nullptr;
  // current_ moves only in finish, so a back move that fails or is cancelled leaves the cursor
  // where it was.
  const HistoryEntry& entry = history_[current_ - 1];
  return navigate(NSURLRequest::requestWithURL(entry.item->URL()), entry.html, HistoryMove::back,
                  WKNavigationAction::TypeBackForward);
}

Ref<WKNavigation> WKWebView::goForward() {
  if (!canGoForward()) return nullptr;
  const HistoryEntry& entry = history_[current_ + 1];
  return navigate(NSURLRequest::requestWithURL(entry.item->URL()), entry.html, HistoryMove::forward,
                  WKNavigationAction::TypeBackForward);
}

void WKWebView::stopLoading() {
  if (!loading_) return;
  cancelRunningNavigation();
  // The URL returns to the current history entry's URL, or null when nothing has loaded.
  url_ = history_.empty() ? nullptr : history_[current_].item->URL();
}

Ref<WKBackForwardListItem> WKWebView::currentItem() const {
  return history_.empty() ? nullptr : history_[current_].item;
}

std::vector<Ref<WKBackForwardListItem>> WKWebView::backList() const {
  std::vector<Ref<WKBackForwardListItem>> items;
  // The size check keeps an empty history from being read.
  for (size_t i = 0; i < current_ && i < history_.size(); ++i) items.push_back(history_[i].item);
  return items;
}

std::vector<Ref<WKBackForwardListItem>> WKWebView::forwardList() const {
  std::vector<Ref<WKBackForwardListItem>> items;
  for (size_t i = current_ + 1; i < history_.size(); ++i) items.push_back(history_[i].item);
  return items;
}

Ref<WKNavigation> WKWebView::navigate(const Ref<NSURLRequest>& request, std::optional<std::string> html,
                                      HistoryMove move, NSInteger navigationType) {
  auto navigation = std::make_shared<WKNavigation>();
  // Without a policy decision the navigation starts at once, though its page still arrives on a
  // later main-queue turn.
  if (!asksForDecision()) {
    start(navigation, request, std::move(html), move);
    return navigation;
  }
  // The navigation runs from here, the delegate deciding it once the load
  // call has returned.
  cancelRunningNavigation();
  // Setting loading_ now makes isLoading true during the decision and lets a newer load supersede
  // it.
  loading_ = navigation;
  url_ = request->URL();
  DispatchQueue::main().async([weakSelf = WeakRef<WKWebView>(selfRef()), navigation, request, html = std::move(html),
                               move, navigationType]() mutable {
    // Dropped when the view is gone or another navigation took over meanwhile.
    if (Ref<WKWebView> view = weakSelf.lock(); view && view->loading_ == navigation)
      view->decide(navigation, request, std::move(html), move, navigationType);
  });
  return navigation;
}

bool WKWebView::asksForDecision() const {
  id delegate = navigationDelegate();
  return delegate && delegate->respondsToSelector(WKNavigationDelegate::decidePolicySelector);
}

void WKWebView::decide(const Ref<WKNavigation>& navigation, const Ref<NSURLRequest>& request,
                       std::optional<std::string> html, HistoryMove move, NSInteger navigationType) {
  // The delegate is checked again: if it no longer answers the policy message, the navigation
  // simply starts.
  if (!asksForDecision()) return start(navigation, request, std::move(html), move);
  // The handler acts once, however often it is called, and not on a
  // navigation superseded meanwhile.
  auto decided = std::make_shared<bool>(false);
  std::function<void(NSInteger)> handler = [weakSelf = WeakRef<WKWebView>(selfRef()), navigation, request,
                                            html = std::move(html), move, decided](NSInteger policy) {
    if (*decided) return;
    *decided = true;
    Ref<WKWebView> view = weakSelf.lock();
    if (!view || view->loading_ != navigation) return;
    // Any policy other than Allow cancels. stopLoading clears the navigation and restores the
    // current entry's URL.
    if (policy == WKNavigationActionPolicyAllow) view->start(navigation, request, html, move);
    else view->stopLoading();
  };
  const FailureInjection::NativePlace place("a web view's navigation: the delegate's policy decision");
  // The delegate gets a new action for this request and the handler wrapped as a block.
  objc::send<void>(navigationDelegate(), WKNavigationDelegate::decidePolicySelector, selfRef(),
                   std::make_shared<WKNavigationAction>(request, navigationType), blockOf(std::move(handler)));
}

void WKWebView::start(const Ref<WKNavigation>& navigation, const Ref<NSURLRequest>& request,
                      std::optional<std::string> html, HistoryMove move) {
  // Also cancels a running fetch when start is reached without a decision.
  cancelRunningNavigation();
  loading_ = navigation;
  url_ = request->URL();
  const WeakRef<WKWebView> weakSelf = selfRef();
  // Given HTML and about:blank are served from memory. about:blank without HTML has empty content
  // and is not marked as HTML, so its history entry stores no text.
  if (html || url_->absoluteString() == "about:blank") {
    DispatchQueue::main().async(
        [weakSelf, navigation, page = Page{url_, html.value_or(""), html.has_value()}, move]() mutable {
          if (Ref<WKWebView> view = weakSelf.lock(); view && view->loading_ == navigation)
            view->finish(navigation, std::move(page), move);
        });
    return;
  }
  if (!isFetched(url_)) {
    // Any scheme other than http(s) fails on the next main-queue turn with unsupported URL, -1002.
    Ref<NSError> error = errorWith("NSURLErrorDomain", -1002, "unsupported URL");
    DispatchQueue::main().async([weakSelf, navigation, error] {
      if (Ref<WKWebView> view = weakSelf.lock(); view && view->loading_ == navigation) view->fail(navigation, error);
    });
    return;
  }
  HTTPFetchRequest fetch;
  fetch.url = url_->absoluteString();
  fetch.timeoutSeconds = request->timeoutInterval();
  // A page bigger than maxPageBytes fails as tooLarge, reported as -1103.
  fetch.maxBodyBytes = maxPageBytes;
  fetch.allowedSchemes = "http,https";
  // fetch_ is kept so a newer navigation or stopLoading can cancel the fetch.
  fetch_ = httpFetchOnWorker(std::move(fetch), [weakSelf, navigation, requested = url_, move](HTTPFetchResult result) {
    Ref<WKWebView> view = weakSelf.lock();
    if (!view || view->loading_ != navigation) return;  // gone or superseded
    // An HTTP error status still brings a page, as on the platform.
    if (!result.ok() && result.failure != HTTPFetchResult::Failure::httpStatus)
      return view->fail(navigation, errorOf(result));
    // The page's URL is the fetch's effective URL when that parses as a URL, otherwise the
    // requested one.
    Ref<NSURL> shown = NSURL::URLWithString(result.effectiveURL);
    view->finish(navigation, Page{shown ? shown : requested, std::move(result.body)}, move);
  });
}

void WKWebView::finish(const Ref<WKNavigation>& navigation, Page page, HistoryMove move) {
  // Cleared before the delegate is told, so isLoading is false inside its did-finish.
  loading_.reset();
  fetch_.reset();
  url_ = page.url;
  title_ = pageTitle(page.content);
  std::optional<std::string> html;
  switch (move) {
    case HistoryMove::push:
      if (!history_.empty())
        history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, history_.end());
      history_.push_back({std::make_shared<WKBackForwardListItem>(url_, *title_),
                          page.givenAsHTML ? std::optional(page.content) : std::nullopt});
      current_ = history_.size() - 1;
      break;
    // Back and forward move the cursor only within bounds.
    case HistoryMove::back: current_ -= current_ > 0 ? 1 : 0; break;
    case HistoryMove::forward: current_ += current_ + 1 < history_.size() ? 1 : 0; break;
    case HistoryMove::reload: break;
  }
  // The entry's title is refreshed from the page just parsed, for back, forward and reload too.
  history_[current_].item->setTitle(*title_);
  content_ = std::move(page.content);
  id delegate = navigationDelegate();
  if (delegate && delegate->respondsToSelector(WKNavigationDelegate::didFinishSelector)) {
    const FailureInjection::NativePlace place("a web view's page loaded: the delegate's did-finish");
    objc::send<void>(delegate, WKNavigationDelegate::didFinishSelector, selfRef(), navigation);
  }
}

void WKWebView::fail(const Ref<WKNavigation>& navigation, Ref<NSError> error) {
  loading_.reset();
  fetch_.reset();
  // A failed load leaves history and title as they were; only the URL returns to the current
  // entry's.
  url_ = history_.empty() ? nullptr : history_[current_].item->URL();
  id delegate = navigationDelegate();
  if (delegate && delegate->respondsToSelector(WKNavigationDelegate::didFailSelector)) {
    const FailureInjection::NativePlace place("a web view's page failed: the delegate's did-fail");
    objc::send<void>(delegate, WKNavigationDelegate::didFailSelector, selfRef(), navigation, std::move(error));
  }
}

void WKWebView::cancelRunningNavigation() {
  // Resetting loading_ makes every pending step of the old navigation stale.
  if (fetch_) fetch_->cancel();
  fetch_.reset();
  loading_.reset();
}

// JavaScript --------------------------------------------------------------------

void WKWebView::setScriptEvaluator(ScriptEvaluator evaluator) { scriptEvaluator() = std::move(evaluator); }

void WKWebView::evaluateJavaScript(const std::string& script,
                                   std::function<void(id result, Ref<NSError> error)> completion) {
  ScriptAnswer answer;
  // A set evaluator takes every script. Without one, only the exact text "document.title" is
  // answered, and any other script gets error 4 in WKErrorDomain.
  if (const ScriptEvaluator& evaluator = scriptEvaluator()) answer = evaluator(*this, script);
  else if (script == "document.title") answer.value = NSString::stringWithUTF8String(title_.value_or(""));
  else answer.error = errorWith("WKErrorDomain", 4, "JavaScript is not run by this web view");
  // Without a completion the script is still evaluated, but nothing is reported.
  if (!completion) return;
  // Answered on a later main-queue turn, even though the answer is already known.
  DispatchQueue::main().async([completion = std::move(completion), answer = std::move(answer)] {
    const FailureInjection::NativePlace place("a web view's script evaluated: the completion");
    completion(answer.value, answer.error);
  });
}

// Panels ------------------------------------------------------------------------

void WKWebView::runJavaScriptAlertPanelWithMessage(const std::string& message,
                                                   std::function<void()> completionHandler) {
  id delegate = UIDelegate();
  // Without a delegate that answers the alert message, the completion runs at once, before this
  // call returns.
  if (!delegate || !delegate->respondsToSelector(WKUIDelegate::runJavaScriptAlertPanelSelector)) {
    if (completionHandler) completionHandler();
    return;
  }
  const FailureInjection::NativePlace place("a web page's alert: the delegate's alert panel");
  objc::send<void>(delegate, WKUIDelegate::runJavaScriptAlertPanelSelector, selfRef(), message,
                   std::make_shared<WKFrameInfo>(true), blockOf(std::move(completionHandler)));
}

void WKWebView::runJavaScriptConfirmPanelWithMessage(const std::string& message,
                                                     std::function<void(bool)> completionHandler) {
  id delegate = UIDelegate();
  if (!delegate || !delegate->respondsToSelector(WKUIDelegate::runJavaScriptConfirmPanelSelector)) {
    // Without a delegate that answers the confirm message, the confirm is answered false, as if
    // cancelled.
    if (completionHandler) completionHandler(false);
    return;
  }
  const FailureInjection::NativePlace place("a web page's confirm: the delegate's confirm panel");
  // The requesting frame is always reported as the main frame.
  objc::send<void>(delegate, WKUIDelegate::runJavaScriptConfirmPanelSelector, selfRef(), message,
                   std::make_shared<WKFrameInfo>(true), blockOf(std::move(completionHandler)));
}

void WKWebView::declareRuntimeFace(objc::ClassDeclaration<WKWebView>& d) {
  using W = WKWebView;
  d.property("UIDelegate", &W::UIDelegate, &W::setUIDelegate);
  d.property("navigationDelegate", &W::navigationDelegate, &W::setNavigationDelegate);
  d.method("configuration", &W::configuration);
  d.method("scrollView", &W::scrollView);
  d.property("allowsBackForwardNavigationGestures", &W::allowsBackForwardNavigationGestures,
             &W::setAllowsBackForwardNavigationGestures);
  d.method("URL", &W::URL);
  d.method("title", &W::title);
  d.method("isLoading", &W::isLoading);
  d.method("loadRequest:", &W::loadRequest);
  d.method("loadHTMLString:baseURL:", &W::loadHTMLStringBaseURL);
  d.method("reload", &W::reload);
  d.method("stopLoading", &W::stopLoading);
  d.method("canGoBack", &W::canGoBack);
  d.method("canGoForward", &W::canGoForward);
  d.method("goBack", &W::goBack);
  d.method("goForward", &W::goForward);
  d.method(
      "evaluateJavaScript:completionHandler:", +[](W* self, std::string script, Ref<NSBlock> completion) {
        self->evaluateJavaScript(script, [completion](id result, Ref<NSError> error) {
          if (completion) (*completion)(result, error);
        });
      });
}
