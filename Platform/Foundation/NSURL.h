#pragma once
// A URL reference parsed by the generic syntax of RFC 3986 (uriparser):
// scheme, authority (user info, host, port), path, query and fragment,
// optionally relative to a base URL. Text that does not follow the syntax
// (spaces, characters outside ASCII, a "%" not followed by two hex digits,
// a bad scheme or port) is not a URL.
#include <optional>
#include <string>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"

class NSURL : public NSObject {
  VX_OBJECT(NSURL, NSObject)
 public:
  NSURL() = default;
  /// The URL the text spells, absolute or relative; none when the text is
  /// empty or not a valid URL (uriparser decides, and a port must be at
  /// most 65535).
  static Ref<NSURL> URLWithString(const std::string& text);
  /// The text resolved against a base URL (RFC 3986, section 5); the parts
  /// are those of the resolved URL, relativeString the text as given.
  static Ref<NSURL> URLWithString(const std::string& text, const Ref<NSURL>& baseURL);
  /// A "file" URL for a file-system path, with the characters a path may not
  /// hold percent-encoded. A relative path is taken from the current
  /// directory; a directory's URL ends with "/".
  static Ref<NSURL> fileURLWithPath(const std::string& path);
  static Ref<NSURL> fileURLWithPath(const std::string& path, bool isDirectory);

  /// The whole URL as text (resolved against the base, when there is one).
  const std::string& absoluteString() const { return string_; }
  /// The text as given.
  const std::string& relativeString() const { return baseURL_ ? relativeString_ : string_; }
  /// This URL resolved (itself when it has no base).
  Ref<NSURL> absoluteURL() const;
  const Ref<NSURL>& baseURL() const { return baseURL_; }
  /// The scheme as written, or none for a relative URL.
  Ref<NSString> scheme() const;
  /// The user name and the password of the user information,
  /// percent-decoded; none when absent.
  Ref<NSString> user() const;
  Ref<NSString> password() const;
  /// The host, percent-decoded and without the brackets of an IPv6 address;
  /// none when there is no authority or its host is empty.
  Ref<NSString> host() const;
  /// The port, or none when there is none.
  Ref<NSNumber> port() const;
  /// The path, percent-decoded, without a trailing "/" (except for "/"
  /// itself); none when the decoded bytes are not UTF-8 text.
  Ref<NSString> path() const;
  /// The path of the text as given, before resolving.
  Ref<NSString> relativePath() const;
  /// The query and the fragment as written (still percent-encoded); none
  /// when absent, empty when only the "?" or "#" is there.
  Ref<NSString> query() const;
  Ref<NSString> fragment() const;
  /// Everything after the scheme's ":" (the text as given for a URL with
  /// a base).
  Ref<NSString> resourceSpecifier() const;
  /// The last component of the path: "/" for the root, "" for no path.
  std::string lastPathComponent() const;
  /// The text after the last "." of the last component; "" when there is no
  /// dot, or only a leading one (".profile").
  std::string pathExtension() const;
  /// The path ends with "/".
  bool hasDirectoryPath() const { return path_.ends_with('/'); }

  /// This URL with a component added to its path (one "/" between them:
  /// added unless the path ends with one or the component begins with one),
  /// the query and fragment kept; characters a path may not hold are encoded.
  Ref<NSURL> URLByAppendingPathComponent(const std::string& component) const;
  /// The same, ending with "/" for a directory.
  Ref<NSURL> URLByAppendingPathComponent(const std::string& component, bool isDirectory) const;
  /// "." and the extension added to the last component; none when the
  /// path has no last component.
  Ref<NSURL> URLByAppendingPathExtension(const std::string& extension) const;
  /// The path without its last component, ending with "/" ("/../" for the
  /// root, "./" for a lone relative component).
  Ref<NSURL> URLByDeletingLastPathComponent() const;
  /// The last component without its extension.
  Ref<NSURL> URLByDeletingPathExtension() const;
  /// The path without "." and ".." segments (RFC 3986 dot-segment removal).
  Ref<NSURL> standardizedURL() const;
  /// For a file URL: its path made normal (no ".", "..", or doubled "/");
  /// any other URL unchanged.
  Ref<NSURL> URLByStandardizingPath() const;
  /// For a file URL: its path with the symbolic links of the part that
  /// exists resolved; any other URL unchanged.
  Ref<NSURL> URLByResolvingSymlinksInPath() const;
  /// The text with every character that may not stand in one path segment
  /// percent-encoded, "/" included.
  static std::string percentEncodedPathSegment(std::string_view text);

  bool isFileURL() const;
  /// A file URL by path: this URL when it is a file URL, else none.
  Ref<NSURL> filePathURL() const;
  /// Files have no reference URLs here (no file system gives ids).
  bool isFileReferenceURL() const { return false; }
  Ref<NSURL> fileReferenceURL() const { return nullptr; }

  /// Equal when the text as given and the base are.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override { return std::hash<std::string>()(string_); }
  std::string description() const override { return string_; }

  /// The selectors sent to URLs by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSURL>& d);

 private:
  /// Parses the text into this URL; false when it is not a valid URL.
  bool assign(std::string text);
  /// This URL with another path, as written.
  Ref<NSURL> withPath(const std::string& rawPath) const;

  std::string string_;
  std::string relativeString_;
  Ref<NSURL> baseURL_;
  std::optional<std::string> scheme_, authority_, userInfo_, host_, query_, fragment_;
  std::optional<unsigned> port_;
  std::string path_;  // as written
};
