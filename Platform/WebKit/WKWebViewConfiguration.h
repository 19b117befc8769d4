#pragma once
// The settings a web view is made with: inline media playback, the media
// types that need a user action before they play (a bit set: 0 none, 1
// audio, 2 video), and the preferences (the minimum font size).
#include "Platform/Runtime/ObjCClass.h"

class WKPreferences : public NSObject {
  VX_OBJECT(WKPreferences, NSObject)
 public:
  double minimumFontSize() const { return minimumFontSize_; }
  /// A value that is not finite is ignored.
  void setMinimumFontSize(double size);

  static void declareRuntimeFace(objc::ClassDeclaration<WKPreferences>& d);

 private:
  double minimumFontSize_ = 0;
};

class WKWebViewConfiguration : public NSObject {
  VX_OBJECT(WKWebViewConfiguration, NSObject)
 public:
  WKWebViewConfiguration() : preferences_(std::make_shared<WKPreferences>()) {}

  bool allowsInlineMediaPlayback() const { return allowsInlineMediaPlayback_; }
  void setAllowsInlineMediaPlayback(bool allows) { allowsInlineMediaPlayback_ = allows; }
  NSInteger mediaTypesRequiringUserActionForPlayback() const { return mediaTypesRequiringUserAction_; }
  void setMediaTypesRequiringUserActionForPlayback(NSInteger types) { mediaTypesRequiringUserAction_ = types; }
  const Ref<WKPreferences>& preferences() const { return preferences_; }

  static void declareRuntimeFace(objc::ClassDeclaration<WKWebViewConfiguration>& d);

 private:
  bool allowsInlineMediaPlayback_ = false;
  NSInteger mediaTypesRequiringUserAction_ = 3;  // audio and video
  Ref<WKPreferences> preferences_;
};
