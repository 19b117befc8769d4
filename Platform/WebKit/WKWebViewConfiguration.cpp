/*
 * Gives the web view settings their runtime faces: the minimum font size, inline playback and the
 * media types needing a user action as properties with getter and setter, and preferences as a
 * read-only method.
 */
#include "Platform/WebKit/WKWebViewConfiguration.h"

#include <cmath>

#include "Platform/Runtime/ClassDeclaration.h"

void WKPreferences::setMinimumFontSize(double size) {
  // NaN or an infinity leaves the previous size in place (0 at first).
  if (std::isfinite(size)) minimumFontSize_ = size;
}

void WKPreferences::declareRuntimeFace(objc::ClassDeclaration<WKPreferences>& d) {
  d.property("minimumFontSize", &WKPreferences::minimumFontSize, &WKPreferences::setMinimumFontSize);
}

void WKWebViewConfiguration::declareRuntimeFace(objc::ClassDeclaration<WKWebViewConfiguration>& d) {
  using C = WKWebViewConfiguration;
  d.property("allowsInlineMediaPlayback", &C::allowsInlineMediaPlayback, &C::setAllowsInlineMediaPlayback);
  d.property("mediaTypesRequiringUserActionForPlayback", &C::mediaTypesRequiringUserActionForPlayback,
             &C::setMediaTypesRequiringUserActionForPlayback);
  d.method("preferences", &C::preferences);
}
