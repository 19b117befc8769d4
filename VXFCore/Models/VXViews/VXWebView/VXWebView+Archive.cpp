/*
 * Reads and writes a VXWebView's JSON form. initWithJSONDictionary resets the stored properties
 * and lets VXView read the shared keys. It then applies each optional web key to the WKWebView. A
 * URL is not loaded at once: it is queued as an after-setup invocation of the described method
 * "method_loadURL". jsonDictionary starts from VXView's dictionary. It adds values read back
 * through described getters, the URL when one was set, and the auto-height flag.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/WebKit/WKWebView.h"
#include "Platform/WebKit/WKWebViewConfiguration.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "logging/Log.h"

id VXWebView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Reset before VXView reads its keys, so a value that a previous init set does not survive a
  // dictionary that lacks the key.
  resetStoredProperties();
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;  // VXView has required keys of it
  // Fetched once and used for each web key below.
  const Ref<WKWebView> web = webView();
  // Each key is optional, and a missing key leaves the web view's current setting in place.
  if (auto allows = JSONRead::boolean(json, "allowsBackForwardNavigationGestures"))
    web->setAllowsBackForwardNavigationGestures(*allows);
  // The number is applied as a float to the configuration's preferences.
  if (Ref<NSNumber> size = JSONRead::number(json, "minFontSize"))
    web->configuration()->preferences()->setMinimumFontSize(size->floatValue());
  if (auto enabled = JSONRead::boolean(json, "isScrollEnabled")) web->scrollView()->setScrollEnabled(*enabled);
  if (const std::string* text = JSONRead::text(json, "urlString")) {
    // setHardcodedURLFrom decides hardcodedURL_, which is checked right after.
    setHardcodedURLFrom(*text);
    if (hardcodedURL_)
      addAfterSetupInvocation(VXMethodInvocation::methodInvocationWithObjectAndArgument(
          self(), describedMethod(VXWebView::staticClass(), "method_loadURL"), hardcodedURL_));
    else
      VXFLog::log()->error("The web view " + uniqueId() + " loads nothing: \"urlString\" \"" + *text + "\" is no URL");
  }
  // A missing key leaves autoHeightBasedOnContent_ unchanged.
  if (auto automatic = JSONRead::boolean(json, "autoHeightBasedOnContent")) autoHeightBasedOnContent_ = *automatic;
  return self();
}

Ref<NSMutableDictionary> VXWebView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  ObjCClass* const web = VXWebView::staticClass();
  // Written only when the getter answers an NSNumber, and re-boxed as a bool.
  if (auto allows = cast<NSNumber>(describedGetterValue(web, "method_getAllowsBackForwardNavigationGestures")))
    json->setObject(NSNumber::numberWithBool(allows->boolValue()), "allowsBackForwardNavigationGestures");
  // Stored exactly as the getter answers it, without a type check.
  json->setObject(describedGetterValue(web, "method_getIsScrollEnabled"), "isScrollEnabled");
  // Written only for an NSNumber answer, and re-boxed as a float.
  if (auto size = cast<NSNumber>(describedGetterValue(web, "method_getMinFontSize")))
    json->setObject(NSNumber::numberWithFloat(size->floatValue()), "minFontSize");
  // The URL is written as its absoluteString, and only when one is set.
  if (hardcodedURL_) json->setObject(NSString::stringWithUTF8String(hardcodedURL_->absoluteString()), "urlString");
  // Always written, including when false.
  json->setObject(NSNumber::numberWithBool(autoHeightBasedOnContent_), "autoHeightBasedOnContent");
  return json;
}
