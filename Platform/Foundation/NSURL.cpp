#include "Foundation/NSURL.h"

#include <filesystem>
#include <string_view>

#include "Runtime/ClassDeclaration.h"

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }
bool isPathChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/'; }
bool isQueryChar(char c) { return isPathChar(c) || c == '?'; }
bool isUserInfoChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; }
bool isHostChar(char c) { return isUnreserved(c) || isSubDelim(c); }

// Whether every character is allowed or is part of a "%" escape of two hex digits.
bool conforms(std::string_view text, bool (*allowed)(char)) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
    } else if (!allowed(text[i])) {
      return false;
    }
  }
  return true;
}

bool isScheme(std::string_view text) {
  if (text.empty() || !isAlpha(text[0])) return false;
  for (char c : text)
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

std::string decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Percent-encodes every byte that may not stand in a path as it is (with
// `keepSlash` false, "/" too).
std::string encodedPath(std::string_view text, bool keepSlash = true) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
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

Ref<NSString> text(const std::optional<std::string>& value) {
  return value ? NSString::stringWithUTF8String(*value) : nullptr;
}

}  // namespace

bool NSURL::assign(std::string text) {
  std::string_view rest(text);
  if (rest.empty()) return false;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    if (!conforms(rest.substr(hash + 1), isQueryChar)) return false;
    fragment_ = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (size_t question = rest.find('?'); question != std::string_view::npos) {
    if (!conforms(rest.substr(question + 1), isQueryChar)) return false;
    query_ = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  // A ":" before the first "/" ends the scheme; a relative reference may not
  // hold one there.
  if (size_t colon = rest.find(':'); colon != std::string_view::npos && colon < rest.find('/')) {
    if (!isScheme(rest.substr(0, colon))) return false;
    scheme_ = std::string(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    authority_ = std::string(authority);
    if (size_t at = authority.find('@'); at != std::string_view::npos) {
      if (!conforms(authority.substr(0, at), isUserInfoChar)) return false;
      authority.remove_prefix(at + 1);
    }
    std::string_view host = authority, port;
    if (authority.starts_with('[')) {
      size_t close = authority.find(']');
      if (close == std::string_view::npos) return false;
      host = authority.substr(1, close - 1);
      if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) return false;
      std::string_view after = authority.substr(close + 1);
      if (!after.empty() && after[0] != ':') return false;
      if (!after.empty()) port = after.substr(1);
    } else {
      size_t colon = authority.find(':');
      host = authority.substr(0, colon);
      if (colon != std::string_view::npos) port = authority.substr(colon + 1);
      if (!conforms(host, isHostChar)) return false;
    }
    if (port.size() > 5) return false;
    unsigned number = 0;
    for (char c : port) {
      if (!isDigit(c)) return false;
      number = number * 10 + (c - '0');
    }
    if (number > 65535) return false;
    if (!port.empty()) port_ = number;
    if (!host.empty()) host_ = decoded(host);
  }
  if (!conforms(rest, isPathChar)) return false;
  path_ = std::string(rest);
  string_ = std::move(text);
  return true;
}

Ref<NSURL> NSURL::URLWithString(const std::string& text) {
  auto url = std::make_shared<NSURL>();
  return url->assign(text) ? url : nullptr;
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

Ref<NSString> NSURL::scheme() const { return text(scheme_); }
Ref<NSString> NSURL::host() const { return text(host_); }
Ref<NSNumber> NSURL::port() const { return port_ ? NSNumber::numberWithInt(static_cast<int>(*port_)) : nullptr; }
Ref<NSString> NSURL::query() const { return text(query_); }
Ref<NSString> NSURL::fragment() const { return text(fragment_); }

Ref<NSString> NSURL::path() const {
  std::string path = decoded(path_);
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  auto result = NSString::stringWithUTF8String(path);
  // Repaired text means the escapes did not spell UTF-8.
  return result->UTF8String() == path ? result : nullptr;
}

std::string NSURL::lastPathComponent() const {
  auto full = path();
  if (!full) return {};
  const std::string& path = full->UTF8String();
  if (path == "/") return path;
  return path.substr(path.rfind('/') + 1);
}

std::string NSURL::pathExtension() const {
  std::string last = lastPathComponent();
  size_t dot = last.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

Ref<NSURL> NSURL::URLByAppendingPathComponent(const std::string& component) const {
  std::string text;
  if (scheme_) text += *scheme_ + ":";
  if (authority_) text += "//" + *authority_;
  text += path_;
  // One "/" between the two: the path's own, the component's, or one added.
  const bool endsWithSlash = !path_.empty() && path_.back() == '/';
  const bool startsWithSlash = !component.empty() && component.front() == '/';
  if (endsWithSlash && startsWithSlash)
    text.pop_back();
  else if (!endsWithSlash && !startsWithSlash && (!path_.empty() || authority_.has_value()))
    text += '/';
  text += encodedPath(component);
  if (query_) text += "?" + *query_;
  if (fragment_) text += "#" + *fragment_;
  return URLWithString(text);
}

std::string NSURL::percentEncodedPathSegment(std::string_view text) { return encodedPath(text, false); }

bool NSURL::isFileURL() const {
  if (!scheme_ || scheme_->size() != 4) return false;
  // Scheme characters are letters, digits and "+-.", which 0x20 leaves alone
  // except to lower letters.
  std::string lowered = *scheme_;
  for (char& c : lowered) c = static_cast<char>(c | 0x20);
  return lowered == "file";
}

bool NSURL::isEqual(const NSObject* other) const {
  auto url = dynamic_cast<const NSURL*>(other);
  return url && url->string_ == string_;
}

void NSURL::declareRuntimeFace(objc::ClassDeclaration<NSURL>& d) {
  d.classMethod("URLWithString:", &NSURL::URLWithString);
  d.classMethod("fileURLWithPath:", &NSURL::fileURLWithPath);
  d.method("absoluteString", &NSURL::absoluteString);
  d.method("scheme", &NSURL::scheme);
  d.method("host", &NSURL::host);
  d.method("port", &NSURL::port);
  d.method("path", &NSURL::path);
  d.method("query", &NSURL::query);
  d.method("fragment", &NSURL::fragment);
  d.method("lastPathComponent", &NSURL::lastPathComponent);
  d.method("pathExtension", &NSURL::pathExtension);
  d.method("URLByAppendingPathComponent:", &NSURL::URLByAppendingPathComponent);
  d.method("isFileURL", &NSURL::isFileURL);
}
