/*
 * Builds and reads URLs for user functions and lists these methods for the runtime.
 * classInitWithString normalizes escapes by decoding and then re-encoding. It calls
 * withoutUserInfo only to keep credentials out of the debug log. The file-path makers turn an
 * empty path into no URL. Most entries in declareRuntimeFace name NSURL's own selectors directly.
 */
#include "VXFMethodsFoundation/Methods/NSURL+Methods.h"

#include "Platform/Foundation/NSCharacterSet.h"
#include "Platform/UIKit/UIApplication.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFMethodsFoundation/Methods/UIApplicationMethodsHelper.h"
#include "logging/Log.h"

using URLMethods = NSURLVXFMethodsFoundation;

Ref<NSURL> URLMethods::classInitWithString(const std::string& text) {
  // Built once on first use and shared by later calls; a character is left as it is when it may
  // stand in a path or in a query.
  static const Ref<NSCharacterSet> allowed = NSCharacterSet::unionOf(NSCharacterSet::URLPathAllowedCharacterSet(),
                                                                     NSCharacterSet::URLQueryAllowedCharacterSet());
  // Decoding first keeps existing escapes from being encoded twice: "a%20b" decodes to "a b" and
  // re-encodes to "a%20b", not "a%2520b".
  if (auto decoded = NSString::stringWithUTF8String(text)->stringByRemovingPercentEncoding())
    return NSURL::URLWithString(decoded->stringByAddingPercentEncodingWithAllowedCharacters(allowed)->UTF8String());
  // Reached when the escapes do not decode, for example a bare "%" with no two hex digits after
  // it; the text is then used unchanged.
  VXFLog::log()->debug("Couldnt encode for url - " + withoutUserInfo(text));
  return NSURL::URLWithString(text);
}

std::string URLMethods::withoutUserInfo(const std::string& text) {
  // Only text with "//" has an authority; without it nothing is hidden.
  const size_t start = text.find("//");
  if (start == std::string::npos) return text;
  const size_t end = text.find_first_of("/?#", start + 2);
  const size_t at = text.rfind('@', end == std::string::npos ? std::string::npos : end);
  // An "@" found before the "//" belongs to no authority, so the text is returned as it is.
  if (at == std::string::npos || at < start + 2) return text;
  return text.substr(0, start + 2) + "***" + text.substr(at);
}

Ref<NSURL> URLMethods::classInitWithFileURLWithPath(const std::string& path) {
  // An empty path gives no URL rather than being handed to fileURLWithPath.
  return path.empty() ? nullptr : NSURL::fileURLWithPath(path);
}

Ref<NSURL> URLMethods::classInitWithFileURLWithPathIsDirectory(const std::string& path, bool isDirectory) {
  return path.empty() ? nullptr : NSURL::fileURLWithPath(path, isDirectory);
}

// selfRef gives the helper its own reference to the receiver.
void URLMethods::openURL(NSURL* self) { UIApplicationMethodsHelper::open(self->selfRef()); }

// Made from the platform's settings URL string; the result is described as never null.
Ref<NSURL> URLMethods::getSettingsUrl() { return NSURL::URLWithString(UIApplicationOpenSettingsURLString); }

Ref<NSURL> URLMethods::getAbsoluteURL(NSURL* self) { return self->absoluteURL(); }
Ref<NSURL> URLMethods::getBaseURL(NSURL* self) { return self->baseURL(); }
Ref<NSURL> URLMethods::getStandardized(NSURL* self) { return self->standardizedURL(); }

void URLMethods::declareRuntimeFace(VXClassDeclaration<NSURL>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  auto url = [] { return A::nullableClassMethodArgument(NSURL::staticClass()); };
  auto text = [] { return A::notNullNSStringClass(); };
  auto maybeText = [] { return A::nullableNSStringClass(); };
  auto flag = [] { return A::notNullBool(); };
  d.classMethod("classInitWithString:", &URLMethods::classInitWithString)
      .described("method_classInitWithString", {text()}, url())
      .displayed("Get URL From Text");
  d.classMethod("classInitWithFileURLWithPath:", &URLMethods::classInitWithFileURLWithPath)
      .described("method_classInitWithFileURLWithPath", {text()}, url())
      .displayed("Get URL From Path");
  d.classMethod("classInitWithFileURLWithPathIsDirectory:isDirectory:",
                &URLMethods::classInitWithFileURLWithPathIsDirectory)
      .described("method_classInitWithFileURLWithPathIsDirectory", {text(), A::notNullBool("Is Directory")}, url())
      .displayed("Get URL From File URL Path");
  d.method("openURL", &URLMethods::openURL).described("method_openURL");
  d.classMethod("getSettingsUrl", &URLMethods::getSettingsUrl)
      .described("method_getSettingsURL", {}, A::notNullClassMethodArgument(NSURL::staticClass()));
  d.described("method_isFileReferenceURL", "isFileReferenceURL", {}, flag());
  d.described("method_isFileURL", "isFileURL", {}, flag());
  d.described("method_absoluteString", "absoluteString", {}, maybeText()).displayed("Get Absolute Text");
  d.method("getAbsoluteURL", &URLMethods::getAbsoluteURL).described("method_absoluteURL", {}, url());
  d.method("getBaseURL", &URLMethods::getBaseURL).described("method_baseURL", {}, url());
  // Six parts of the URL are registered in one loop, each under the key "method_" followed by its
  // selector.
  for (const char* part : {"fragment", "host", "lastPathComponent", "password", "path", "pathExtension"})
    d.described(std::string("method_") + part, part, {}, maybeText());
  d.described("method_port", "port", {}, A::nullableNSNumberClass());
  d.described("method_query", "query", {}, maybeText());
  d.described("method_relativePath", "relativePath", {}, maybeText());
  d.described("method_relativeString", "relativeString", {}, text()).displayed("Get Relative Text");
  d.described("method_resourceSpecifier", "resourceSpecifier", {}, maybeText());
  d.described("method_scheme", "scheme", {}, maybeText());
  d.method("getStandardized", &URLMethods::getStandardized).described("method_standardized", {}, url());
  d.described("method_user", "user", {}, maybeText());
  d.described("method_filePathURL", "filePathURL", {}, url());
  d.described("method_fileReferenceURL", "fileReferenceURL", {}, url());
  d.described("method_appendingPathComponent", "URLByAppendingPathComponent:", {text()}, url());
  d.described("method_appendingPathComponentIsDirectory", "URLByAppendingPathComponent:isDirectory:", {text(), flag()},
              url());
  d.described("method_appendingPathExtension", "URLByAppendingPathExtension:", {text()}, url());
  d.described("method_deletingLastPathComponent", "URLByDeletingLastPathComponent", {}, url());
  d.described("method_deletingPathExtension", "URLByDeletingPathExtension", {}, url());
  d.described("method_resolvingSymlinksInPath", "URLByResolvingSymlinksInPath", {}, url());
  d.described("method_standardizingPath", "URLByStandardizingPath", {}, url());
  d.described("method_hasDirectoryPath", "hasDirectoryPath", {}, flag());
}
