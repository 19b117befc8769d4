#pragma once
// A location in the database tree: the keys from the root down.
//
// Keys are checked as the hosted service checks them: not empty, at most
// 768 bytes of UTF-8, none of ". $ # [ ] /" nor a control character. The one
// exception is the client's own ".info" branch at the root.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DatabasePath {
 public:
  static constexpr size_t MaxDepth = 32;
  static constexpr size_t MaxKeyBytes = 768;

  DatabasePath() = default;
  explicit DatabasePath(std::vector<std::string> keys) : keys_(std::move(keys)) {}

  /// Parses "a/b/c"; leading, trailing and repeated "/" are ignored. None,
  /// with the reason in `error`, when a key is not valid or the path is
  /// deeper than MaxDepth.
  static std::optional<DatabasePath> parse(std::string_view text, std::string* error = nullptr);
  /// Why a key cannot be used, or none when it can.
  static std::optional<std::string> keyError(std::string_view key);

  const std::vector<std::string>& keys() const { return keys_; }
  size_t depth() const { return keys_.size(); }
  bool isRoot() const { return keys_.empty(); }
  /// The last key; empty at the root.
  std::string key() const { return keys_.empty() ? std::string() : keys_.back(); }
  DatabasePath parent() const;
  DatabasePath child(const std::string& key) const;
  DatabasePath child(const DatabasePath& relative) const;
  /// Whether `other` is this location or below it.
  bool contains(const DatabasePath& other) const;
  /// Whether one of the two contains the other.
  bool overlaps(const DatabasePath& other) const { return contains(other) || other.contains(*this); }
  /// The keys of `other` below this location (which must contain it).
  std::vector<std::string> relativeKeys(const DatabasePath& other) const;
  /// Under the client's ".info" branch.
  bool isInfo() const { return !keys_.empty() && keys_[0] == ".info"; }

  /// "" for the root, else "/a/b": the form rows are stored under.
  std::string storageText() const;
  /// The path of a storageText, taken as stored: its keys are not checked.
  static DatabasePath fromStorageText(std::string_view text);
  /// "/" for the root, else "/a/b".
  std::string toString() const;

  bool operator==(const DatabasePath& other) const = default;
  auto operator<=>(const DatabasePath& other) const = default;

 private:
  std::vector<std::string> keys_;
};
