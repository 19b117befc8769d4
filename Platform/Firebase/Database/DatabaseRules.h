#pragma once
// Who may read and write where: the project's rules file
// (database.rules.json beside the database file), a small part of the
// hosted database's rules language.
//
//   {"rules": {".read": "auth != null",
//              "users": {"$uid": {".write": "auth.uid === $uid"}}}}
//
// A rule is true, false or an expression over `auth` (null while nobody is
// signed in), `auth.uid`, `null`, `true`, `false` and the location's `$`
// keys: comparisons (== === != !==), `!`, `&&`, `||` and parentheses.
// Rules cascade: an operation at a location is allowed when a rule at it or
// at any location above it grants it; a rule below never takes a grant
// back, and never grants the location above it. A `$name` key matches any
// key its named siblings do not, and names that key in the rules below it.
// An expression that cannot be evaluated (auth.uid while nobody is signed
// in) grants nothing.
//
// Rules that cannot be read refuse everything: a broken file never opens
// the database to all.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Firebase/Values/DatabasePath.h"

/// The signed-in user the rules see; none while nobody is signed in.
struct DatabaseAuth {
  std::string uid;
};

class DatabaseRules {
 public:
  static constexpr const char* FileName = "database.rules.json";

  /// Everything allowed (no rules file).
  static DatabaseRules allowAll();
  /// Everything refused (a rules file that cannot be read).
  static DatabaseRules refuseAll();
  /// Reads the rules from the file's text. None, with the reason and where
  /// it is in `error`, when it is not rules this subset reads.
  static std::optional<DatabaseRules> parse(std::string_view text, std::string* error = nullptr);

  bool canRead(const DatabasePath& path, const std::optional<DatabaseAuth>& auth) const;
  bool canWrite(const DatabasePath& path, const std::optional<DatabaseAuth>& auth) const;

  struct Node;
  struct Expression;

 private:
  bool allows(bool write, const DatabasePath& path, const std::optional<DatabaseAuth>& auth) const;

  std::shared_ptr<const Node> root_;
  bool allowAll_ = false;
};
