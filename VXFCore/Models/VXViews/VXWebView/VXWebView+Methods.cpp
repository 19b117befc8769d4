/*
 * Declares the runtime face of the web-view model: the selectors, properties and described methods
 * that app descriptions and user functions reach. Most described entries carry no implementation
 * here. They name a selector and a key path through `on`: "view" for the WKWebView,
 * "view.scrollView" for its scroll view, and "view.configuration.preferences" for its preferences.
 * Those calls are sent to the object at that path. Each "Simple" variant is a lambda that calls
 * the same web-view operation and drops its navigation result, so it is declared without a result.
 * Entries declared with `unlisted` stay callable but are marked as not shown in the method list.
 */
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/WebKit/WKNavigation.h"
#include "Platform/WebKit/WKWebView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "logging/Log.h"

// The simple variants' selectors carry the Greek capital letters Epsilon
// and Alpha (U+0395, U+0391) before "Simple": app descriptions name them so.
#define VX_EA "\u0395\u0391"

void VXWebView::declareRuntimeFace(VXClassDeclaration<VXWebView>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using W = VXWebView;
  using A = VXMethodArgument;
  // The URL and navigation classes are looked up once and reused in the argument and result
  // descriptors below.
  ObjCClass* const url = NSURL::staticClass();
  ObjCClass* const navigation = WKNavigation::staticClass();
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  declareEmptyUIView(d);
  d.method("expectedVXFoundationProtocols", &W::expectedVXFoundationProtocols);
  d.method("setAllFoundationProtocolsTo:", &W::setAllFoundationProtocolsTo);
  d.property("hardcodedURL", &W::hardcodedURL, &W::setHardcodedURL);
  d.property("autoHeightBasedOnContent", &W::autoHeightBasedOnContent, &W::setAutoHeightBasedOnContent);
  d.property("webViewNavigationDelegate", &W::webViewNavigationDelegate, &W::setWebViewNavigationDelegate);

  // Entries without `on` are sent to the VXWebView itself, not to its WKWebView.
  constexpr const char* kView = "view";
  constexpr const char* kScroll = "view.scrollView";
  d.listsSuperclassEntriesFirst();
  d.described("method_getURL", "URL", {}, A::nullableClassMethodArgument(url)).on(kView).displayed("Get Current URL");
  d.described("method_getTitle", "title", {}, A::nullableNSStringClass()).on(kView).displayed("Get Current Page Title");
  d.method("loadURLRequestWith:", &W::loadURLRequestWith)
      .described("method_loadURL", {A::notNullClassMethodArgument(url)}, A::nullableClass(navigation, "Navigation"))
      .displayed("Load URL Request With URL");
  // Calls loadURLRequestWith, so it passes the same running-application and absolute-URL checks,
  // but it returns no navigation.
  d.method(
       "loadURLRequest" VX_EA "SimpleWith:", +[](W* self, Ref<NSURL> target) { self->loadURLRequestWith(target); })
      .described("method_loadURLEASimple", {A::notNullClass(url, "URL")})
      .displayed("Load URL Request With URL");
  d.described("method_loadHTML",
              "loadHTMLString:baseURL:", {A::notNullNSStringClass("HTML Text"), A::nullableClass(url, "URL")})
      .on(kView)
      .displayed("Load HTML Text");
  // Loads with no base URL, unlike the described "loadHTMLString:baseURL:", which takes an
  // optional one.
  d.method(
       "loadHTMLString" VX_EA "Simple:",
       +[](W* self, std::string html) { self->webView()->loadHTMLStringBaseURL(html, nullptr); })
      .described("method_loadHTMLString" VX_EA "Simple", {A::notNullNSStringClass("HTML Text")})
      .displayed("Load HTML Text");
  d.described("method_isLoading", "isLoading", {}, A::notNullBool()).on(kView);
  d.described("method_reload", "reload", {}, A::nullableClassMethodArgument(navigation)).on(kView).displayed("Reload");
  d.method(
       "reload" VX_EA "Simple", +[](W* self) { self->webView()->reload(); })
      .described("method_reloadEASimple", {})
      .displayed("Reload");
  d.described("method_stopLoading", "stopLoading", {}).on(kView).displayed("Stop Loading");
  d.described("method_getAllowsBackForwardNavigationGestures", "allowsBackForwardNavigationGestures", {},
              A::notNullBool())
      .on(kView);
  d.described("method_setAllowsBackForwardNavigationGestures",
              "setAllowsBackForwardNavigationGestures:", {A::notNullBool()})
      .on(kView);
  d.described("method_getCanGoBack", "canGoBack", {}, A::notNullBool()).on(kView);
  d.described("method_getCanGoForward", "canGoForward", {}, A::notNullBool()).on(kView);
  d.described("method_goBack", "goBack", {}, A::nullableClassMethodArgument(navigation)).on(kView).displayed("Go Back");
  d.described("method_goForward", "goForward", {}, A::nullableClassMethodArgument(navigation))
      .on(kView)
      .displayed("Go Forward");
  d.method(
       "goBack" VX_EA "Simple", +[](W* self) { self->webView()->goBack(); })
      .described("method_goBack" VX_EA "Simple", {})
      .displayed("Go Back");
  d.method(
       "goForward" VX_EA "Simple", +[](W* self) { self->webView()->goForward(); })
      .described("method_goForward" VX_EA "Simple", {})
      .displayed("Go Forward");
  // Scrolling is a scroll-view setting, so this pair is sent along "view.scrollView" rather than
  // to the web view.
  d.described("method_getIsScrollEnabled", "isScrollEnabled", {}, A::notNullBool())
      .on(kScroll)
      .displayed("Get Is Scroll Enabled");
  d.described("method_setIsScrollEnabled", "setScrollEnabled:", {A::notNullBool()})
      .on(kScroll)
      .displayed("Set Is Scroll Enabled");
  // This pair has no key path, so it reaches the autoHeightBasedOnContent property declared above
  // on the model.
  d.described("method_getAutoHeightBasedOnContent", "autoHeightBasedOnContent", {}, A::notNullBool());
  d.described("method_setAutoHeightBasedOnContent", "setAutoHeightBasedOnContent:", {A::notNullBool()});

  // The archive's own.
  d.method("setHardcodedURLFrom:", &W::setHardcodedURLFrom).listed("method_setHardcodedURLFromString").unlisted();
  // The minimum font size lives in the web view's configuration preferences, three steps down from
  // the model.
  d.described("method_getMinFontSize", "minimumFontSize", {}, A::notNullFloat())
      .on("view.configuration.preferences")
      .unlisted();
  d.described("method_setMinFontSize", "setMinimumFontSize:", {A::notNullFloat()})
      .on("view.configuration.preferences")
      .unlisted();
}

#undef VX_EA
