/*
 * Parses, extends and prints database paths. parse checks every key with keyError and limits the
 * depth; child, parent, contains and relativeKeys work on the key vector and do not check it
 * again. storageText and fromStorageText convert to and from the "/a/b" form, in which the root is
 * the empty text.
 */
#include "Platform/Firebase/Values/DatabasePath.h"

// The length is counted in bytes. The bytes are read as unsigned, so the bytes of multi-byte UTF-8
// (0x80 and above) pass the control-character check.
std::optional<std::string> DatabasePath::keyError(std::string_view key) {
  if (key.empty()) return "a key must not be empty";
  if (key.size() > MaxKeyBytes) return "a key must be at most " + std::to_string(MaxKeyBytes) + " bytes long";
  for (unsigned char c : key) {
    if (c < 0x20 || c == 0x7F) return "a key must not hold control characters";
    switch (c) {
      case '.':
      case '$':
      case '#':
      case '[':
      case ']':
      case '/': return std::string("a key must not hold '") + static_cast<char>(c) + "'";
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<DatabasePath> DatabasePath::parse(std::string_view text, std::string* error) {
  std::vector<std::string> keys;
  size_t start = 0;
  // The condition uses <= so that the text after the last slash is also read. For "a//b/" the
  // empty segments are skipped, which gives the keys a and b.
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view key = text.substr(start, end - start);
    if (!key.empty()) {
      // ".info" is accepted only as the first key; anywhere else keyError refuses it because it
      // holds '.'.
      bool info = keys.empty() && key == ".info";
      if (!info) {
        if (auto problem = keyError(key)) {
          if (error) *error = "Invalid path \"" + std::string(text) + "\": " + *problem;
          return std::nullopt;
        }
      }
      keys.emplace_back(key);
    }
    start = end + 1;
  }
  // Depth is checked only after every key has been checked, so a bad key is reported before an
  // over-deep path.
  if (keys.size() > MaxDepth) {
    if (error)
      *error = "Invalid path \"" + std::string(text) + "\": deeper than " + std::to_string(MaxDepth) + " levels";
    return std::nullopt;
  }
  return DatabasePath(std::move(keys));
}

DatabasePath DatabasePath::parent() const {
  // The parent of the root is the root itself.
  if (keys_.empty()) return *this;
  return DatabasePath(std::vector<std::string>(keys_.begin(), keys_.end() - 1));
}

DatabasePath DatabasePath::child(const std::string& key) const {
  DatabasePath path = *this;
  path.keys_.push_back(key);
  return path;
}

DatabasePath DatabasePath::child(const DatabasePath& relative) const {
  DatabasePath path = *this;
  path.keys_.insert(path.keys_.end(), relative.keys_.begin(), relative.keys_.end());
  return path;
}

bool DatabasePath::contains(const DatabasePath& other) const {
  if (other.keys_.size() < keys_.size()) return false;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] != other.keys_[i]) return false;
  return true;
}

std::vector<std::string> DatabasePath::relativeKeys(const DatabasePath& other) const {
  // Drops this path's keys from the front of other's; as the header says, this path must contain
  // `other`.
  return std::vector<std::string>(other.keys_.begin() + static_cast<std::ptrdiff_t>(keys_.size()), other.keys_.end());
}

std::string DatabasePath::storageText() const {
  std::string text;
  for (const auto& key : keys_) {
    text.push_back('/');
    text += key;
  }
  return text;
}

DatabasePath DatabasePath::fromStorageText(std::string_view text) {
  std::vector<std::string> keys;
  // Starting at 1 skips the leading '/'. The empty text gives no keys (the root), and "/a/b" gives
  // a and b.
  for (size_t start = 1; start <= text.size();) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    keys.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return DatabasePath(std::move(keys));
}

std::string DatabasePath::toString() const { return keys_.empty() ? "/" : storageText(); }
