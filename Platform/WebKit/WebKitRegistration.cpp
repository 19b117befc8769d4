/*
 * Registers WKWebView's runtime interface, the only class registered here.
 */
#include "WebKit/WKWebView.h"

void registerWebKitClasses() { WKWebView::registerRuntimeInterface(); }
