// Fetching over HTTP and from files, and the views that fetch: image views
// loading from URLs and web views loading pages. Each test serves its own
// loopback server; nothing leaves the machine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/NSURLRequest.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Network/LoadedLibrary.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/WebKit/WKNavigation.h"
#include "Platform/WebKit/WKWebView.h"
#include "tests/BrokenLibrary.h"
#include "tests/LoopbackServer.h"
#include "tests/TestFolder.h"

namespace FetchingViewsTests {

namespace {

/// Lets the worker finish and the main queue run its completions.
void settle() {
  // What the main queue runs may give the pool more work (a web view starts
  // its fetch once its delegate has decided), and that work ends there.
  do RunLoop::main().runUntilIdle();
  while (Worker::shared().waitUntilIdle() || RunLoop::main().hasReadyTasks());
}

// Gives the servers a real PNG, a solid red image of the given size at scale 1, so a test can
// check the decoded image's size against the one asked for.
std::string pngOf(CGSize size) {
  return UIImage::imageWithSize(size, UIColor::redColor(), 1)->PNGRepresentation()->bytes();
}

// One table covers success, a followed redirect and each failure kind: every row names a URL, the
// failure the fetch must report and the body it must return.
TEST(HTTPFetch, AnswersBodiesAndNamesEachFailure) {
  LoopbackServer server;
  server.serve("/page", "hello", "text/plain");
  server.serve("/missing", "gone", "text/plain", 404);
  // Twice the 1024-byte limit each request sets below, so this fetch must end as tooLarge with no
  // body at all.
  server.serve("/big", std::string(2048, 'x'), "text/plain");
  server.redirect("/to-file", "file:///etc/hostname");
  // A relative redirect: the fetch follows it to "/page" and returns that page's body, with no
  // failure.
  server.redirect("/moved", "/page");
  using F = HTTPFetchResult::Failure;
  struct Case {
    std::string url;
    F failure;
    std::string body;
  };
  // An error status still carries its body ("gone" for the 404). "/slow" is never served, so its
  // only way to end is the time-out, and port 1 is expected to give a connection failure.
  const Case cases[] = {
      {server.url("/page"), F::none, "hello"},
      {server.url("/moved"), F::none, "hello"},
      {server.url("/missing"), F::httpStatus, "gone"},
      {server.url("/big"), F::tooLarge, ""},
      {server.url("/slow"), F::timedOut, ""},
      {server.url("/to-file"), F::invalidURL, ""},  // a server may not send us to a file
      {"gopher://127.0.0.1/", F::invalidURL, ""},
      {"http://127.0.0.1:1/", F::connection, ""},
  };
  for (const Case& c : cases) {
    HTTPFetchRequest request;
    request.url = c.url;
    // Only the path that never answers waits for a short time-out: any
    // other answer, however slow the machine, comes within the default's.
    if (c.failure == F::timedOut) request.timeoutSeconds = 0.3;
    // The cap that turns the 2048-byte "/big" answer into tooLarge; the other bodies are well
    // under it.
    request.maxBodyBytes = 1024;
    HTTPFetchResult result = httpFetch(request);
    EXPECT_EQ(result.failure, c.failure) << c.url << ": " << result.errorDescription;
    EXPECT_EQ(result.body, c.body) << c.url;
    // Holds for every row: a result is ok exactly when it carries no error description, so every
    // failure comes with a description.
    EXPECT_EQ(result.ok(), result.errorDescription.empty()) << c.url;
  }
}

// A file URL is read by the same call as HTTP; a cancellation already set before the call still
// ends the fetch as cancelled rather than reading the file.
TEST(HTTPFetch, ReadsFileURLsAndStopsWhenCancelled) {
  ScopedTestFolder folder("fetch");
  std::filesystem::create_directories(folder.path);
  std::ofstream(folder.path / "a.txt") << "from a file";
  HTTPFetchRequest request;
  request.url = NSURL::fileURLWithPath((folder.path / "a.txt").string())->absoluteString();
  EXPECT_EQ(httpFetch(request).body, "from a file");

  HTTPFetchCancellation cancelled;
  cancelled.cancel();
  EXPECT_EQ(httpFetch(request, &cancelled).failure, HTTPFetchResult::Failure::cancelled);
}

TEST(HTTPFetch, FetchesOnTheWorkerAreInFlightTogetherAndOneCancelledEndsAsCancelled) {
  // More fetches than the worker pool has threads: each waits for the others.
  constexpr int together = 5;
  // The gate answers only once five requests are waiting on it, so a 200 for each fetch shows all
  // five were in flight together on the worker.
  LoopbackServer server;
  server.gate("/gate", together);
  // The held path keeps its answer back; waitForHeld below tells when the request has arrived.
  server.hold("/hold", "late");
  std::vector<HTTPFetchResult> results;
  for (int i = 0; i < together; ++i) {
    HTTPFetchRequest request;
    request.url = server.url("/gate");
    // Results are appended by the completion, which only runs while settle drains the main queue.
    httpFetchOnWorker(request, [&](HTTPFetchResult result) { results.push_back(std::move(result)); });
  }
  settle();
  // ASSERT rather than EXPECT, so the loop below never reads a result that is not there.
  ASSERT_EQ(results.size(), static_cast<size_t>(together));
  for (const auto& result : results) EXPECT_EQ(result.statusCode, 200) << result.errorDescription;

  // Cancelled while the server holds its answer: it ends at once, cancelled.
  std::optional<HTTPFetchResult> held;
  HTTPFetchRequest request;
  request.url = server.url("/hold");
  // The returned handle cancels this one fetch; the completion still runs once, carrying the
  // cancelled result.
  auto cancellation = httpFetchOnWorker(request, [&](HTTPFetchResult result) { held = std::move(result); });
  // Waits until the server holds the request, so the cancel hits a fetch in flight rather than one
  // not yet started.
  ASSERT_TRUE(server.waitForHeld());
  cancellation->cancel();
  settle();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->failure, HTTPFetchResult::Failure::cancelled);
}

// The HTTP client library is loaded on the first fetch. One that cannot be
// loaded fails each fetch with a named error: checked in a child process
// whose library search path finds a broken library of that name first.
TEST(HTTPFetch, NamesAClientLibraryThatCannotBeLoaded) {
  // The child branch: the variable is set only by the parent run below. Even a file URL fails
  // here, with a connection failure, and the second attempt shows the load failure is reported on
  // each fetch, not only on the first.
  if (std::getenv("VX_TEST_BROKEN_HTTP_CLIENT")) {
    HTTPFetchRequest request;
    request.url = NSURL::fileURLWithPath("/etc/hostname")->absoluteString();
    for (int attempt = 0; attempt < 2; ++attempt) {
      const HTTPFetchResult result = httpFetch(request);
      EXPECT_EQ(result.failure, HTTPFetchResult::Failure::connection);
      EXPECT_NE(result.errorDescription.find("the HTTP client library libcurl.so.4 could not be loaded"),
                std::string::npos)
          << result.errorDescription;
      EXPECT_TRUE(result.body.empty());
    }
    return;
  }
  // Runs this same test again in a child process with the variable set and the broken library
  // found first.
  const ChildTestRun child = runCurrentTestWithBrokenLibrary("libcurl.so.4", "VX_TEST_BROKEN_HTTP_CLIENT");
  EXPECT_TRUE(child.passed()) << child.output;
}

// The loader the HTTP client and the TLS log transport share: a library
// that is missing, or lacks an entry point, is named in the failure and
// binds nothing that could be called.
TEST(LoadedLibrary, NamesAMissingLibraryOrEntryPoint) {
  // A library that cannot be loaded leaves every bound pointer null and the loader unusable; its
  // failure text starts with the description and file name given here, followed by the system's
  // reason.
  LoadedLibrary absent("the test library", "libvx-absent.so.1");
  size_t (*length)(const char*) = nullptr;
  absent.bind(length, "strlen");
  EXPECT_FALSE(absent.usable());
  EXPECT_EQ(length, nullptr);
  EXPECT_EQ(absent.failure().rfind("the test library libvx-absent.so.1 could not be loaded: ", 0), 0u)
      << absent.failure();

  // A library that loads binds its entry points, and the bound pointer is called directly below.
  LoadedLibrary c("the C library", "libc.so.6");
  c.bind(length, "strlen");
  ASSERT_TRUE(c.usable()) << c.failure();
  EXPECT_EQ(length("four"), 4u);
  void (*missing)() = nullptr;
  // One missing entry point leaves its pointer null and makes the whole library unusable; the
  // later bind of strlen does not make it usable again, and the failure still names the missing
  // entry point.
  c.bind(missing, "vx_no_such_entry_point");
  c.bind(length, "strlen");
  EXPECT_EQ(missing, nullptr);
  EXPECT_FALSE(c.usable());
  EXPECT_EQ(c.failure(), "the C library libc.so.6 has no vx_no_such_entry_point");
}

// Three ways a header could break the request line (CR LF in a value, a NUL in a value, a colon in
// a name) are refused before anything is sent, and an unreachable network refuses every fetch as
// offline.
TEST(HTTPFetch, RefusesHeadersWithLineBreaksAndSendsNothingOffline) {
  LoopbackServer server;
  server.record("/seen", "ok", 200, "text/plain");
  using F = HTTPFetchResult::Failure;
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    bool reachable;
    F failure;
  };
  const Case cases[] = {
      {{{"X-Fine", "a b"}}, true, F::none},
      {{{"X-Bad", "a\r\nX-Injected: 1"}}, true, F::invalidRequest},
      {{{"X-Bad", std::string("a\0b", 3)}}, true, F::invalidRequest},
      {{{"X-Bad: x", "y"}}, true, F::invalidRequest},
      {{}, false, F::offline},
  };
  for (const Case& c : cases) {
    // Reachability is global state: it is set per row and put back to reachable after the loop so
    // no later fetch or test sees the network as down.
    NetworkReachability::setReachable(c.reachable);
    HTTPFetchRequest request;
    request.url = server.url("/seen");
    request.headers = c.headers;
    EXPECT_EQ(httpFetch(request).failure, c.failure);
  }
  NetworkReachability::setReachable(true);
  // One request seen: the three refused headers and the offline fetch never reached the server.
  EXPECT_EQ(server.received().size(), 1u);  // only the fine one was sent

  // Offline is about the network: a file is still read.
  ScopedTestFolder folder("fetch-offline");
  std::filesystem::create_directories(folder.path);
  std::ofstream(folder.path / "a.txt") << "local";
  // Offline only refuses network fetches; a file URL is still read while reachability is false.
  NetworkReachability::setReachable(false);
  HTTPFetchRequest local;
  local.url = NSURL::fileURLWithPath((folder.path / "a.txt").string())->absoluteString();
  EXPECT_EQ(httpFetch(local).body, "local");
  NetworkReachability::setReachable(true);
}

// httpRedirectSchemes gives the schemes a redirect may lead to. From https, a body, an
// Authorization or Proxy-Authorization header in any letter case, or a streamed fetch narrows them
// to "https"; a harmless header such as Accept does not, and from plain http the list stays
// "http,https" whatever the request carries.
TEST(HTTPFetch, AFetchFromHttpsThatCarriesABodyOrCredentialsIsRedirectedToHttpsOnly) {
  struct Case {
    const char* url;
    const char* header;  // or none
    const char* body;
    bool stream;
    const char* schemes;
  };
  const Case cases[] = {
      {"https://example.com/a", nullptr, "", false, "http,https"},
      {"https://example.com/a", nullptr, "{\"password\":\"x\"}", false, "https"},
      {"https://example.com/a", "Authorization", "", false, "https"},
      {"https://example.com/a", "authorization", "", false, "https"},
      {"https://example.com/a", "Proxy-Authorization", "", false, "https"},
      {"https://example.com/a", "Accept", "", false, "http,https"},
      {"https://example.com/a", nullptr, "", true, "https"},
      {"http://127.0.0.1/a", "Authorization", "x", true, "http,https"},
  };
  for (const Case& c : cases) {
    HTTPFetchRequest request;
    request.url = c.url;
    request.body = c.body;
    // Every header row uses the same value; only the header's name decides the outcome.
    if (c.header) request.headers.emplace_back(c.header, "Bearer t");
    EXPECT_STREQ(c.schemes, httpRedirectSchemes(request, c.stream))
        << c.url << " " << (c.header ? c.header : "-") << " body " << c.body << " stream " << c.stream;
  }
}

// Two fetches in a row, one on the calling thread and one on a worker thread, arrive from the same
// client port, which shows the second used the connection the first left open.
TEST(HTTPFetch, FetchesOneAfterAnotherReuseTheirConnection) {
  LoopbackServer server(true);
  server.record("/seen", "ok", 200, "text/plain");
  HTTPFetchRequest request;
  request.url = server.url("/seen");
  httpFetch(request);
  // A null completion is accepted when only the request's arrival matters.
  httpFetchOnWorker(request, nullptr);  // another thread
  Worker::shared().waitUntilIdle();
  RunLoop::main().runUntilIdle();
  auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].remotePort, received[1].remotePort);
}

// The image view's URL-loading limits are static, so SetUp saves them and TearDown puts the whole
// set back, time-out included, for later tests.
class ImageLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    limits_ = UIImageView::urlLoading();
    UIImageView::urlLoading().maxBytes = 4096;
    // With these limits "/image.png" (4 by 3, 12 pixels) loads, "/huge.png" (200 by 200, 40000
    // pixels) exceeds the pixel limit and "/big.png" (8192 bytes) exceeds the 4096-byte limit.
    UIImageView::urlLoading().maxPixelCount = 100 * 100;
    server_.serve("/image.png", pngOf({4, 3}), "image/png");
    server_.serve("/huge.png", pngOf({200, 200}), "image/png");
    server_.serve("/big.png", std::string(8192, 'x'), "image/png");
    server_.serve("/text", "not an image", "text/plain");
    // A 404 with an empty body, so the load fails on the status alone.
    server_.serve("/missing.png", "", "text/plain", 404);
  }
  void TearDown() override { UIImageView::urlLoading() = limits_; }

  UIImageView::URLLoading limits_;
  LoopbackServer server_;
};

// The load is asynchronous: the view reports loading right after the call and only has the image
// after settle. On success the completion runs with an empty reason, replacing "(not called)".
TEST_F(ImageLoadingTest, ShowsTheDownloadedImageAndItsSource) {
  auto view = UIView::viewWithFrame<UIImageView>(CGRectMake(0, 0, 10, 10));
  std::string failure = "(not called)";
  view->setImageWithURL(NSURL::URLWithString(server_.url("/image.png")), nullptr,
                        [&](const Ref<UIImage>&, const std::string& why) { failure = why; });
  EXPECT_TRUE(view->isLoadingImage());
  settle();
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->size(), CGSizeMake(4, 3));
  // The view remembers which URL its image came from.
  EXPECT_EQ(view->imageSource(), server_.url("/image.png"));
  EXPECT_EQ(failure, "");
  EXPECT_FALSE(view->isLoadingImage());
}

TEST_F(ImageLoadingTest, KeepsThePlaceholderWhenaLoadFails) {
  // "/slow" never answers: it fails by the time-out.
  UIImageView::urlLoading().timeoutSeconds = 0.3;
  Ref<UIImage> placeholder = UIImage::imageWithSize({1, 1}, UIColor::blueColor(), 1);
  // Each path fails for a different reason (status, time-out, byte limit, undecodable bytes, pixel
  // limit), and in each the placeholder is shown at once and kept, and the completion gets no
  // image and a reason.
  for (const char* path : {"/missing.png", "/slow", "/big.png", "/text", "/huge.png"}) {
    auto view = UIView::viewWithFrame<UIImageView>(CGRectMake(0, 0, 10, 10));
    std::string failure;
    view->setImageWithURL(NSURL::URLWithString(server_.url(path)), placeholder,
                          [&](const Ref<UIImage>& image, const std::string& why) {
                            EXPECT_FALSE(image) << path;
                            failure = why;
                          });
    EXPECT_EQ(view->image(), placeholder) << path;
    settle();
    EXPECT_EQ(view->image(), placeholder) << path;
    EXPECT_FALSE(failure.empty()) << path;
  }
}

// A file URL must name a regular file no larger than maxBytes; anything else fails with a reason
// that starts with the text in the table, before any read that could block or run without end.
TEST_F(ImageLoadingTest, AFileURLIsReadOnlyWhenItIsARegularFileWithinTheLimit) {
  ScopedTestFolder folder("image-file-urls");
  std::filesystem::create_directories(folder.path);
  const auto png = folder.path / "dot.png", pipe = folder.path / "pipe.png", large = folder.path / "large.png";
  std::ofstream(png, std::ios::binary)
      << UIImage::imageWithSize({4, 3}, UIColor::blueColor(), 1)->PNGRepresentation()->bytes();
  // A FIFO with no writer: a read that opened it would block forever, so the test also shows the
  // type is checked before the file is opened.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: opening it to read would wait for ever
  std::filesystem::copy_file(png, large);
  // One byte over the limit: 4097 bytes with maxBytes at 4096.
  std::filesystem::resize_file(large, UIImageView::urlLoading().maxBytes + 1);
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {png, ""},
      {pipe, "it is a named pipe, not a regular file"},
      {"/dev/zero", "it is a device, not a regular file"},
      {large, "it is larger than"},
  };
  for (const auto& [path, failure] : cases) {
    auto view = UIView::viewWithFrame<UIImageView>(CGRectMake(0, 0, 10, 10));
    std::string why = "(not called)";
    view->setImageWithURL(NSURL::fileURLWithPath(path.string()), nullptr,
                          [&](const Ref<UIImage>&, const std::string& reason) { why = reason; });
    settle();
    // The view has an image exactly when the row expects no failure.
    EXPECT_EQ(!view->image(), !failure.empty()) << path;
    EXPECT_TRUE(why.starts_with(failure)) << path << ": " << why;
  }
}

// A load's result is dropped if the view was cancelled or given another image in the meantime; an
// unsupported URL is not loaded and leaves the current image.
TEST_F(ImageLoadingTest, ALaterImageOrACancelWinsOverARunningLoad) {
  auto view = UIView::viewWithFrame<UIImageView>(CGRectMake(0, 0, 10, 10));
  view->setImageWithURL(NSURL::URLWithString(server_.url("/image.png")));
  view->cancelImageRequest();
  settle();
  EXPECT_FALSE(view->image());

  Ref<UIImage> chosen = UIImage::imageWithSize({2, 2}, UIColor::blueColor(), 1);
  view->setImageWithURL(NSURL::URLWithString(server_.url("/image.png")));
  // Set before the download completes, so the image chosen here must still be shown after settle
  // delivers the download.
  view->setImage(chosen);
  settle();
  EXPECT_EQ(view->image(), chosen);

  view->setImageWithURL(NSURL::URLWithString("ftp://127.0.0.1/x.png"));  // not loaded: logged
  settle();
  EXPECT_EQ(view->image(), chosen);
}

/// A navigation delegate that records what it hears and may refuse links.
class RecordingNavigationDelegate : public NSObject {
  VX_OBJECT(RecordingNavigationDelegate, NSObject)
 public:
  // Every callback appends one line, so a test compares the whole sequence of decisions, finishes
  // and failures at once.
  std::vector<std::string> events;
  // Read at each decision; tests set it false to make the delegate cancel the navigation.
  bool allows = true;

  // Records the URL being decided, then answers at once with allow or cancel according to allows.
  void decide(const Ref<WKWebView>&, const Ref<WKNavigationAction>& action, const Ref<NSBlock>& handler) {
    events.push_back("decide " + action->request()->URL()->absoluteString());
    (*handler)(NSInteger{allows ? WKNavigationActionPolicyAllow : WKNavigationActionPolicyCancel});
  }
  void finished(const Ref<WKWebView>& view, const Ref<WKNavigation>&) {
    // Records the page title, or "(none)" when the view has no title.
    events.push_back("finish " + view->title().value_or("(none)"));
  }
  void failed(const Ref<WKWebView>&, const Ref<WKNavigation>&, const Ref<NSError>& error) {
    // Records only the error's code; the tests compare codes, not messages.
    events.push_back("fail " + std::to_string(error->code()));
  }

  // Registers the three methods under the navigation delegate's selectors, which is how the web
  // view reaches them; the fixture declares the class before making an instance.
  static void declareRuntimeFace(objc::ClassDeclaration<RecordingNavigationDelegate>& d) {
    d.method(std::string(WKNavigationDelegate::decidePolicySelector), &RecordingNavigationDelegate::decide);
    d.method(std::string(WKNavigationDelegate::didFinishSelector), &RecordingNavigationDelegate::finished);
    d.method(std::string(WKNavigationDelegate::didFailSelector), &RecordingNavigationDelegate::failed);
  }
};

class WebViewLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objc::declareClasses<RecordingNavigationDelegate>();
    // The upper-case tag, the entity and the line break with spaces are expected to come out as
    // the title "First & page".
    server_.serve("/one", "<html><head><TITLE>First &amp;\n  page</TITLE></head></html>");
    server_.serve("/two", "<html><title>Second</title></html>");
    // A 404 page with a title: the history test shows it is shown and titled like any other page.
    server_.serve("/missing", "<title>Not here</title>", "text/html", 404);
    webView_ = WKWebView::webViewWithFrame(CGRectMake(0, 0, 320, 480), nullptr);
    delegate_ = std::make_shared<RecordingNavigationDelegate>();
    webView_->setNavigationDelegate(delegate_);
  }
  // Loads a path of this test's server.
  void load(const std::string& path) {
    webView_->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server_.url(path))));
  }

  LoopbackServer server_;
  Ref<WKWebView> webView_;
  Ref<RecordingNavigationDelegate> delegate_;
};

TEST_F(WebViewLoadingTest, LoadsPagesAndKeepsTheirHistory) {
  load("/one");
  // The decision comes only after the load call has returned, yet the view already reports loading
  // and the new URL.
  EXPECT_TRUE(delegate_->events.empty()) << "the delegate decides once the load call has returned";
  EXPECT_TRUE(webView_->isLoading());
  EXPECT_EQ(webView_->URL()->absoluteString(), server_.url("/one"));
  settle();
  EXPECT_FALSE(webView_->isLoading());
  EXPECT_EQ(webView_->title(), "First & page");
  load("/two");
  settle();
  // After a second page there is one page back and none forward.
  EXPECT_TRUE(webView_->canGoBack());
  EXPECT_FALSE(webView_->canGoForward());
  // Going back is a navigation of its own: the delegate decides "/one" again and hears it finish.
  webView_->goBack();
  settle();
  EXPECT_EQ(webView_->URL()->absoluteString(), server_.url("/one"));
  EXPECT_TRUE(webView_->canGoForward());
  // The page gone back from stays in the forward list with its title.
  ASSERT_EQ(webView_->forwardList().size(), 1u);
  EXPECT_EQ(webView_->forwardList()[0]->title(), "Second");
  // An error status is a page like any other.
  load("/missing");
  settle();
  EXPECT_EQ(webView_->title(), "Not here");
  // Loading a new page after going back drops the forward list.
  EXPECT_FALSE(webView_->canGoForward());
  EXPECT_EQ(delegate_->events,
            (std::vector<std::string>{"decide " + server_.url("/one"), "finish First & page",
                                      "decide " + server_.url("/two"), "finish Second", "decide " + server_.url("/one"),
                                      "finish First & page", "decide " + server_.url("/missing"), "finish Not here"}));
}

// A refused connection, a time-out and two URL kinds the view does not load (a mailto URL and a
// file URL) each end in a decision followed by a failure with its own code. A refused navigation
// is decided but neither finishes nor fails.
TEST_F(WebViewLoadingTest, ReportsFailuresAndRefusals) {
  webView_->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString("http://127.0.0.1:1/")));
  settle();
  webView_->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server_.url("/slow")), 0, 0.3));
  settle();
  webView_->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString("mailto:someone@example.com")));
  settle();
  webView_->loadRequest(NSURLRequest::requestWithURL(NSURL::fileURLWithPath("/etc/hostname")));
  settle();
  delegate_->allows = false;
  load("/one");
  settle();
  // Every earlier load failed and the last was refused, so the view has no URL and is not loading.
  EXPECT_FALSE(webView_->URL());
  EXPECT_FALSE(webView_->isLoading());
  EXPECT_EQ(delegate_->events,
            (std::vector<std::string>{"decide http://127.0.0.1:1/", "fail -1004", "decide " + server_.url("/slow"),
                                      "fail -1001", "decide mailto:someone@example.com", "fail -1002",
                                      "decide file:///etc/hostname", "fail -1002", "decide " + server_.url("/one")}));
}

TEST_F(WebViewLoadingTest, ALoadSupersedesOneNotDecidedYet) {
  // Two loads before the main queue runs: only the second is decided, and the first leaves no
  // history entry.
  load("/one");
  load("/two");
  settle();
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"decide " + server_.url("/two"), "finish Second"}));
  EXPECT_FALSE(webView_->canGoBack());
  load("/one");
  // Stopped before its decision: loading ends at once, the URL goes back to the page that was
  // shown, and no decision is ever made.
  webView_->stopLoading();
  EXPECT_FALSE(webView_->isLoading());
  EXPECT_EQ(webView_->URL()->absoluteString(), server_.url("/two"));
  settle();
  EXPECT_EQ(delegate_->events.size(), 2u) << "a stopped navigation is not decided";
}

TEST_F(WebViewLoadingTest, ShowsHTMLAndAnswersScriptsThroughTheEvaluator) {
  // HTML loaded with no base URL is shown at about:blank.
  webView_->loadHTMLStringBaseURL("<title>Inline</title>", nullptr);
  settle();
  EXPECT_EQ(webView_->URL()->absoluteString(), "about:blank");
  std::vector<std::string> answers;
  auto record = [&](id result, Ref<NSError> error) {
    answers.push_back(error ? "error " + std::to_string(error->code()) : result->description());
  };
  // The default evaluator answers the title, but the scroll height query ends with an error whose
  // code is 4.
  webView_->evaluateJavaScript("document.title", record);
  webView_->evaluateJavaScript("document.documentElement.scrollHeight", record);
  // The evaluator is set only around the third call and cleared before settle, yet the third
  // answer uses it: the evaluator in force when a script is submitted answers it, though the
  // answer is delivered later.
  WKWebView::setScriptEvaluator([](const WKWebView& view, const std::string& script) {
    return WKWebView::ScriptAnswer{NSString::stringWithUTF8String(script + " on " + view.pageContent()), nullptr};
  });
  webView_->evaluateJavaScript("height", record);
  WKWebView::setScriptEvaluator(nullptr);
  EXPECT_TRUE(answers.empty());  // answers come on the main queue
  settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"Inline", "error 4", "height on <title>Inline</title>"}));
  // Reloading inline HTML shows the same content again, so the title is unchanged.
  webView_->reload();
  settle();
  EXPECT_EQ(webView_->title(), "Inline");
}

}  // namespace

}  // namespace FetchingViewsTests
