#pragma once
// A URL reference parsed by the generic syntax of RFC 3986: scheme,
// authority (user info, host, port), path, query and fragment. Text that
// does not follow the syntax (spaces, characters outside ASCII, a "%" not
// followed by two hex digits, a bad scheme or port) is not a URL.
#include <optional>
#include <string>

#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"

class NSURL : public NSObject {
  VX_OBJECT(NSURL, NSObject)
 public:
  NSURL() = default;
  /// The URL the text spells, absolute or relative; none when the text is
  /// empty or not a valid URL.
  static Ref<NSURL> URLWithString(const std::string& text);
  /// A "file" URL for a file-system path, with the characters a path may not
  /// hold percent-encoded. A relative path is taken from the current
  /// directory.
  static Ref<NSURL> fileURLWithPath(const std::string& path);

  /// The whole URL as text.
  const std::string& absoluteString() const { return string_; }
  /// The scheme as written, or none for a relative URL.
  Ref<NSString> scheme() const;
  /// The host, percent-decoded and without the brackets of an IPv6 address;
  /// none when there is no authority or its host is empty.
  Ref<NSString> host() const;
  /// The port, or none when there is none.
  Ref<NSNumber> port() const;
  /// The path, percent-decoded, without a trailing "/" (except for "/"
  /// itself); none when the decoded bytes are not UTF-8 text.
  Ref<NSString> path() const;
  /// The query and the fragment as written (still percent-encoded); none
  /// when absent, empty when only the "?" or "#" is there.
  Ref<NSString> query() const;
  Ref<NSString> fragment() const;
  /// The last component of the path: "/" for the root, "" for no path.
  std::string lastPathComponent() const;
  /// The text after the last "." of the last component; "" when there is no
  /// dot, or only a leading one (".profile").
  std::string pathExtension() const;
  /// This URL with a component added to its path (one "/" between them:
  /// added unless the path ends with one or the component begins with one),
  /// the query and fragment kept; characters a path may not hold are encoded.
  Ref<NSURL> URLByAppendingPathComponent(const std::string& component) const;
  bool isFileURL() const;
  /// The text with every character that may not stand in one path segment
  /// percent-encoded, "/" included.
  static std::string percentEncodedPathSegment(std::string_view text);

  /// Equal when the text is.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override { return std::hash<std::string>()(string_); }
  std::string description() const override { return string_; }

  /// The selectors sent to URLs by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSURL>& d);

 private:
  /// Parses the text into this URL; false when it is not a valid URL.
  bool assign(std::string text);

  std::string string_;
  std::optional<std::string> scheme_, authority_, host_, query_, fragment_;
  std::optional<unsigned> port_;
  std::string path_;  // as written
};
