/*
 * Registers the runtime messages of navigation actions and back-forward list items, and looks up
 * the navigation delegate's runtime protocol by name.
 */
#include "Platform/WebKit/WKNavigation.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"

void WKNavigationAction::declareRuntimeFace(objc::ClassDeclaration<WKNavigationAction>& d) {
  d.method("request", &WKNavigationAction::request);
  d.method("navigationType", &WKNavigationAction::navigationType);
}

void WKBackForwardListItem::declareRuntimeFace(objc::ClassDeclaration<WKBackForwardListItem>& d) {
  d.method("URL", &WKBackForwardListItem::URL);
  d.method("title", &WKBackForwardListItem::title);
}

ObjCProtocol* WKNavigationDelegate::protocol() {
  // Looked up once, on the first call; C++ makes this static's initialisation thread-safe.
  static ObjCProtocol* const protocol = objc::protocol(protocolName);
  return protocol;
}
