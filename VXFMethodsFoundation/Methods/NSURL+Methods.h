#pragma once
// URLs for user functions: made from text or file paths, read part by
// part, derived, and opened; the URL of the app's page in Settings.
#include <optional>
#include <string>

#include "Platform/Foundation/NSURL.h"

template <class T> class VXClassDeclaration;

struct NSURLVXFMethodsFoundation {
  /// The text with its percent-escapes decoded, then every character that
  /// may stand neither in a path nor in a query encoded ("a b" and "a%20b"
  /// give the same URL). Text whose escapes do not decode is logged (its
  /// user information left out) and taken as it stands. None when the
  /// result is not a URL.
  static Ref<NSURL> classInitWithString(const std::string& text);
  static Ref<NSURL> classInitWithFileURLWithPath(const std::string& path);
  static Ref<NSURL> classInitWithFileURLWithPathIsDirectory(const std::string& path, bool isDirectory);
  /// Asks the system to open the URL (UIApplicationMethodsHelper::open).
  static void openURL(NSURL* self);
  static Ref<NSURL> getSettingsUrl();
  static Ref<NSURL> getAbsoluteURL(NSURL* self);
  static Ref<NSURL> getBaseURL(NSURL* self);
  static Ref<NSURL> getStandardized(NSURL* self);

  /// The text of a URL for a log line: user information ("user:password@")
  /// replaced by "***@".
  static std::string withoutUserInfo(const std::string& text);

  /// The described methods, listed under "NSURL".
  static void declareRuntimeFace(VXClassDeclaration<NSURL>& d);
};
