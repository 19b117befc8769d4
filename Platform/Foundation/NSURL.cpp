/*
 * Parses and builds URLs. assign checks the whole text with uriparser, then cuts the fragment,
 * query, scheme, authority and path from the raw text into optional fields, keeping the path as
 * written. The accessors decode those fields when asked. The path-changing methods go through
 * withPath, which reassembles the written parts around a new path and parses the result again
 * through URLWithString, so a derived URL meets the same check as a new one. Resolving against a
 * base uses uriparser's reference resolution and keeps the given text and the base for
 * relativeString, relativePath and isEqual.
 */
#include "Platform/Foundation/NSURL.h"

#include <uriparser/Uri.h>

#include <filesystem>
#include <string_view>

#include "Platform/Runtime/ClassDeclaration.h"

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
// These four are the character classes of the RFC 3986 grammar.
bool isUnreserved(char c) { return isAlpha(c) || isDecimalDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }
// "%" is left out, so a literal "%" in a path is written as "%25" rather than read as the start of
// an escape.
bool isPathChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/'; }

/// A reference parsed by uriparser (RFC 3986), freed with the object.
struct ParsedURI {
  // The struct starts zeroed; the default-constructed ParsedURI serves as the target that
  // uriAddBaseUriA fills.
  UriUriA uri{};
  bool valid = false;
  explicit ParsedURI(std::string_view text) {
    const char* error = nullptr;
    // valid is true only when the whole range parses as one reference; the error position is not
    // used.
    valid = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &error) == URI_SUCCESS;
  }
  ParsedURI() = default;
  ~ParsedURI() { uriFreeUriMembersA(&uri); }
  // Copying is deleted because the destructor frees the members, and a copy would free them a
  // second time.
  ParsedURI(const ParsedURI&) = delete;
  ParsedURI& operator=(const ParsedURI&) = delete;

  // Asks for the length first, then writes into a buffer one byte longer for the terminating NUL
  // and trims that byte; for example, length 10 gives a buffer of 11, resized to 10. Either
  // failure gives "".
  std::string text() const {
    int length = 0;
    if (uriToStringCharsRequiredA(&uri, &length) != URI_SUCCESS) return {};
    std::string out(static_cast<size_t>(length) + 1, '\0');
    if (uriToStringA(out.data(), &uri, length + 1, nullptr) != URI_SUCCESS) return {};
    out.resize(static_cast<size_t>(length));
    return out;
  }
};

// The text with its "%XX" escapes decoded; none when they do not spell
// UTF-8 text.
Ref<NSString> decoded(std::string_view text) {
  // None when a "%" lacks two hex digits after it or the decoded bytes are not UTF-8.
  return NSString::stringWithUTF8String(std::string(text))->stringByRemovingPercentEncoding();
}

// Percent-encodes every byte that may not stand in a path as it is (with
// `keepSlash` false, "/" too).
std::string encodedPath(std::string_view text, bool keepSlash = true) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The loop works byte by byte, so a multibyte character becomes one escape per byte. For
  // example, a space gives "%20" and the byte 0xC3 gives "%C3".
  for (char c : text) {
    if (isPathChar(c) && (keepSlash || c != '/')) {
      out += c;
    } else {
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += digits[byte >> 4];
      out += digits[byte & 15];
    }
  }
  return out;
}

// An absent part gives none, while a present but empty one gives "".
Ref<NSString> text(const std::optional<std::string>& value) {
  return value ? NSString::stringWithUTF8String(*value) : nullptr;
}

}  // namespace

bool NSURL::assign(std::string text) {
  // uriparser decides what is a URL; the parts are then cut from the text.
  if (text.empty() || !ParsedURI(text).valid) return false;
  std::string_view rest(text);
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    fragment_ = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (size_t question = rest.find('?'); question != std::string_view::npos) {
    query_ = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  // A ":" counts as the scheme's end only before the first "/" (any ":" when there is no "/"). So
  // "a/b:c" has no scheme, and "mailto:x" has the scheme "mailto".
  if (size_t colon = rest.find(':'); colon != std::string_view::npos && colon < rest.find('/')) {
    scheme_ = std::string(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // The authority runs to the first "/"; the path keeps that "/".
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    authority_ = std::string(authority);
    if (size_t at = authority.find('@'); at != std::string_view::npos) {
      userInfo_ = std::string(authority.substr(0, at));
      authority.remove_prefix(at + 1);
    }
    std::string_view host = authority, port;
    if (authority.starts_with('[')) {
      size_t close = authority.find(']');
      host = authority.substr(1, close - 1);
      // The port starts two past "]", skipping "]:".
      if (close + 1 < authority.size()) port = authority.substr(close + 2);
    } else if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    // At most five digits are accepted, so the loop cannot overflow; "65536" then fails the range
    // check. An empty port, as in "h:", leaves port_ unset.
    if (port.size() > 5) return false;
    unsigned number = 0;
    for (char c : port) number = number * 10 + (c - '0');
    if (number > 65535) return false;
    if (!port.empty()) port_ = number;
    if (!host.empty()) {
      auto text = decoded(host);
      // A host whose escapes do not decode is kept as written.
      host_ = text ? text->UTF8String() : std::string(host);
    }
  }
  // path_ is copied before text is moved, because every string_view here points into text.
  path_ = std::string(rest);
  string_ = std::move(text);
  return true;
}

Ref<NSURL> NSURL::URLWithString(const std::string& text) {
  auto url = std::make_shared<NSURL>();
  return url->assign(text) ? url : nullptr;
}

Ref<NSURL> NSURL::URLWithString(const std::string& text, const Ref<NSURL>& baseURL) {
  if (!baseURL) return URLWithString(text);
  ParsedURI relative(text), base(baseURL->string_);
  if (!relative.valid) return nullptr;
  ParsedURI resolved;
  // A base that is itself relative resolves nothing: the text stands alone.
  const bool added = base.valid && uriAddBaseUriA(&resolved.uri, &relative.uri, &base.uri) == URI_SUCCESS;
  auto url = std::make_shared<NSURL>();
  if (!url->assign(added ? resolved.text() : text.empty() ? baseURL->string_ : text)) return nullptr;
  // The given text and the base are kept so that relativeString, relativePath and isEqual see the
  // URL as written.
  url->relativeString_ = text;
  url->baseURL_ = baseURL;
  return url;
}

Ref<NSURL> NSURL::fileURLWithPath(const std::string& path) {
  std::string absolute = path;
  if (!path.starts_with('/')) {
    std::error_code error;
    std::string directory = std::filesystem::current_path(error).string();
    if (directory.empty() || directory.back() != '/') directory += '/';
    absolute = directory + path;
  }
  auto url = std::make_shared<NSURL>();
  if (!url->assign("file://" + encodedPath(absolute))) fatalError("a file path made an invalid URL");
  return url;
}

Ref<NSURL> NSURL::fileURLWithPath(const std::string& path, bool isDirectory) {
  // At most one "/" is added.
  return fileURLWithPath(isDirectory && !path.ends_with('/') ? path + "/" : path);
}

Ref<NSString> NSURL::scheme() const { return text(scheme_); }
Ref<NSString> NSURL::host() const { return text(host_); }
// The port is at most 65535, so the cast to int keeps its value.
Ref<NSNumber> NSURL::port() const { return port_ ? NSNumber::numberWithInt(static_cast<int>(*port_)) : nullptr; }
Ref<NSString> NSURL::query() const { return text(query_); }
Ref<NSString> NSURL::fragment() const { return text(fragment_); }

Ref<NSString> NSURL::user() const {
  if (!userInfo_) return nullptr;
  // The user is the text before the first ":" (all of the user info when there is none);
  // "u%40x:p:q" gives user "u@x" and password "p:q".
  return decoded(userInfo_->substr(0, userInfo_->find(':')));
}

Ref<NSString> NSURL::password() const {
  size_t colon = userInfo_ ? userInfo_->find(':') : std::string::npos;
  if (colon == std::string::npos) return nullptr;
  return decoded(userInfo_->substr(colon + 1));
}

Ref<NSString> NSURL::path() const {
  auto path = decoded(path_);
  const std::string& text = path ? path->UTF8String() : path_;
  // Example: "/a%20b/" gives "/a b", while "/" and "" come back unchanged.
  if (!path || text.size() < 2 || text.back() != '/') return path;
  return NSString::stringWithUTF8String(text.substr(0, text.size() - 1));
}

// With a base, the given text is parsed on its own and its path taken.
Ref<NSString> NSURL::relativePath() const { return baseURL_ ? URLWithString(relativeString_)->path() : path(); }

Ref<NSString> NSURL::resourceSpecifier() const {
  if (baseURL_) return NSString::stringWithUTF8String(relativeString_);
  // The scheme and its ":" are skipped: "mailto:a@b" gives "a@b".
  return NSString::stringWithUTF8String(scheme_ ? string_.substr(scheme_->size() + 1) : string_);
}

std::string NSURL::lastPathComponent() const {
  auto full = path();
  if (!full) return {};
  const std::string& path = full->UTF8String();
  if (path == "/") return path;
  // path() has already dropped a trailing "/", so "/a/b/" gives "b". With no "/", rfind plus one
  // is 0 and the whole path is returned.
  return path.substr(path.rfind('/') + 1);
}

std::string NSURL::pathExtension() const {
  std::string last = lastPathComponent();
  size_t dot = last.rfind('.');
  // "archive.tar.gz" gives "gz"; a dot at 0 is only a leading one.
  return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

// The result has no base. It is none when the rebuilt text does not parse.
Ref<NSURL> NSURL::withPath(const std::string& rawPath) const {
  std::string text;
  if (scheme_) text += *scheme_ + ":";
  if (authority_) text += "//" + *authority_;
  text += rawPath;
  if (query_) text += "?" + *query_;
  if (fragment_) text += "#" + *fragment_;
  return URLWithString(text);
}

std::string NSURL::percentEncodedPathSegment(std::string_view text) { return encodedPath(text, false); }

Ref<NSURL> NSURL::URLByAppendingPathComponent(const std::string& component) const {
  // One "/" between the two: the path's own, the component's, or one added.
  std::string path = path_;
  const bool endsWithSlash = !path.empty() && path.back() == '/';
  const bool startsWithSlash = !component.empty() && component.front() == '/';
  if (endsWithSlash && startsWithSlash) path.pop_back();
  else if (!endsWithSlash && !startsWithSlash && (!path.empty() || authority_.has_value())) path += '/';
  return withPath(path + encodedPath(component));
}

Ref<NSURL> NSURL::URLByAppendingPathComponent(const std::string& component, bool isDirectory) const {
  auto url = URLByAppendingPathComponent(component);
  return url && isDirectory && !url->hasDirectoryPath() ? url->withPath(url->path_ + "/") : url;
}

Ref<NSURL> NSURL::URLByAppendingPathExtension(const std::string& extension) const {
  const bool directory = hasDirectoryPath();
  // A directory's trailing "/" is set aside and restored after the extension: "/a/b/" with "txt"
  // gives "/a/b.txt/".
  std::string path = directory ? path_.substr(0, path_.size() - 1) : path_;
  if (path.empty() || path.back() == '/') return nullptr;  // no last component to extend
  return withPath(path + "." + encodedPath(extension) + (directory ? "/" : ""));
}

Ref<NSURL> NSURL::URLByDeletingLastPathComponent() const {
  std::string path = path_;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  // "/" and an empty path under an authority give "/../"; an empty path with no authority gives
  // "../".
  if (path.empty() || path == "/") return withPath(path.empty() && !authority_ ? "../" : "/../");
  size_t slash = path.rfind('/');
  // "/a/b" and "/a/b/" give "/a/"; a lone "b" gives "./".
  return withPath(slash == std::string::npos ? "./" : path.substr(0, slash + 1));
}

Ref<NSURL> NSURL::URLByDeletingPathExtension() const {
  const std::string extension = pathExtension();
  // With no extension, the same path is parsed again.
  if (extension.empty()) return withPath(path_);
  const bool directory = hasDirectoryPath();
  std::string path = directory ? path_.substr(0, path_.size() - 1) : path_;
  // The extension as written may be encoded: cut at the last "." instead.
  return withPath(path.substr(0, path.rfind('.')) + (directory ? "/" : ""));
}

Ref<NSURL> NSURL::standardizedURL() const {
  ParsedURI parsed(string_);
  if (!parsed.valid || uriNormalizeSyntaxExA(&parsed.uri, URI_NORMALIZE_PATH) != URI_SUCCESS) return nullptr;
  return URLWithString(parsed.text());
}

Ref<NSURL> NSURL::URLByStandardizingPath() const {
  auto full = path();
  if (!isFileURL() || !full || !full->UTF8String().starts_with('/')) return withPath(path_);
  // Example: "/a//b/../c" becomes "/a/c". The result is built afresh by fileURLWithPath, so any
  // host, query or fragment is not carried over.
  std::string normal = std::filesystem::path(full->UTF8String()).lexically_normal().string();
  return fileURLWithPath(normal, hasDirectoryPath());
}

Ref<NSURL> NSURL::URLByResolvingSymlinksInPath() const {
  auto full = path();
  if (!isFileURL() || !full) return withPath(path_);
  std::error_code error;
  // Only the part of the path that exists is resolved; on error the URL comes back unchanged.
  auto resolved = std::filesystem::weakly_canonical(full->UTF8String(), error);
  return error ? withPath(path_) : fileURLWithPath(resolved.string(), hasDirectoryPath());
}

bool NSURL::isFileURL() const {
  if (!scheme_ || scheme_->size() != 4) return false;
  // Scheme characters are letters, digits and "+-.", which 0x20 leaves alone
  // except to lower letters.
  std::string lowered = *scheme_;
  for (char& c : lowered) c = static_cast<char>(c | 0x20);
  return lowered == "file";
}

Ref<NSURL> NSURL::filePathURL() const { return isFileURL() ? absoluteURL() : nullptr; }

// With a base, the resolved text is parsed into a new URL without one; otherwise this same object
// is returned.
Ref<NSURL> NSURL::absoluteURL() const { return baseURL_ ? URLWithString(string_) : selfRef(); }

bool NSURL::isEqual(const NSObject* other) const {
  auto url = dynamic_cast<const NSURL*>(other);
  // Bases match when both are absent, when they are the same object, or when they compare equal
  // through this same test.
  return url && url->relativeString() == relativeString() &&
         (url->baseURL_ == baseURL_ || (url->baseURL_ && baseURL_ && url->baseURL_->isEqual(baseURL_.get())));
}

void NSURL::declareRuntimeFace(objc::ClassDeclaration<NSURL>& d) {
  // The casts pick one overload each, since a bare pointer to an overloaded function would be
  // ambiguous.
  d.classMethod("URLWithString:", static_cast<Ref<NSURL> (*)(const std::string&)>(&NSURL::URLWithString));
  d.classMethod("URLWithString:relativeToURL:",
                static_cast<Ref<NSURL> (*)(const std::string&, const Ref<NSURL>&)>(&NSURL::URLWithString));
  d.classMethod("fileURLWithPath:", static_cast<Ref<NSURL> (*)(const std::string&)>(&NSURL::fileURLWithPath));
  d.classMethod("fileURLWithPath:isDirectory:",
                static_cast<Ref<NSURL> (*)(const std::string&, bool)>(&NSURL::fileURLWithPath));
  d.method("absoluteString", &NSURL::absoluteString);
  d.method("relativeString", &NSURL::relativeString);
  d.method("absoluteURL", &NSURL::absoluteURL);
  d.method("baseURL", &NSURL::baseURL);
  d.method("scheme", &NSURL::scheme);
  d.method("user", &NSURL::user);
  d.method("password", &NSURL::password);
  d.method("host", &NSURL::host);
  d.method("port", &NSURL::port);
  d.method("path", &NSURL::path);
  d.method("relativePath", &NSURL::relativePath);
  d.method("query", &NSURL::query);
  d.method("fragment", &NSURL::fragment);
  d.method("resourceSpecifier", &NSURL::resourceSpecifier);
  d.method("lastPathComponent", &NSURL::lastPathComponent);
  d.method("pathExtension", &NSURL::pathExtension);
  d.method("hasDirectoryPath", &NSURL::hasDirectoryPath);
  d.method("URLByAppendingPathComponent:",
           static_cast<Ref<NSURL> (NSURL::*)(const std::string&) const>(&NSURL::URLByAppendingPathComponent));
  d.method("URLByAppendingPathComponent:isDirectory:",
           static_cast<Ref<NSURL> (NSURL::*)(const std::string&, bool) const>(&NSURL::URLByAppendingPathComponent));
  d.method("URLByAppendingPathExtension:", &NSURL::URLByAppendingPathExtension);
  d.method("URLByDeletingLastPathComponent", &NSURL::URLByDeletingLastPathComponent);
  d.method("URLByDeletingPathExtension", &NSURL::URLByDeletingPathExtension);
  d.method("URLByStandardizingPath", &NSURL::URLByStandardizingPath);
  d.method("URLByResolvingSymlinksInPath", &NSURL::URLByResolvingSymlinksInPath);
  d.method("standardizedURL", &NSURL::standardizedURL);
  d.method("isFileURL", &NSURL::isFileURL);
  d.method("isFileReferenceURL", &NSURL::isFileReferenceURL);
  d.method("filePathURL", &NSURL::filePathURL);
  d.method("fileReferenceURL", &NSURL::fileReferenceURL);
}
