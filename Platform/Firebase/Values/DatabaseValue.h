#pragma once
// A value of the database tree: null, a boolean, a number, a text or an
// object whose children are kept in key order (see DatabaseSortKey.h).
//
// Null and empty objects stand for "nothing here": normalized() drops them
// from a tree, so a stored tree never holds either below its root.
//
// An object's children are shared between copies and never changed while
// shared: a copy of a whole tree costs one count, whatever its size, and a
// change (setValueAt) copies only the objects on its way that another
// value still holds. So a read's tree is one tree for the window that
// keeps it, the value event and every snapshot made of it, also across
// threads (the counts are atomic, and nothing shared is written).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DatabaseValue {
 public:
  enum class Kind : int { Null = 0, Bool = 1, Number = 2, String = 3, Object = 4 };
  using Child = std::pair<std::string, DatabaseValue>;

  DatabaseValue() = default;
  static DatabaseValue boolean(bool value);
  static DatabaseValue number(double value);
  static DatabaseValue string(std::string value);
  /// An object from children in any order; a key given twice keeps its last value.
  static DatabaseValue object(std::vector<Child> children);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isObject() const { return kind_ == Kind::Object; }
  /// Null, or an object without children.
  bool isEmpty() const { return kind_ == Kind::Null || (kind_ == Kind::Object && children().empty()); }
  bool boolValue() const { return bool_; }
  double numberValue() const { return number_; }
  const std::string& stringValue() const { return text_; }
  /// The children in key order (objects only).
  const std::vector<Child>& children() const { return children_ ? *children_ : noChildren(); }

  /// The child under one key, or none.
  const DatabaseValue* child(std::string_view key) const;
  /// The value at a path of keys below this one; null when absent.
  DatabaseValue valueAt(const std::vector<std::string>& path) const;
  /// Sets the value at a path of keys below this one, making objects on the
  /// way (a leaf on the way becomes an object); null removes, and objects
  /// left empty disappear.
  void setValueAt(const std::vector<std::string>& path, size_t from, DatabaseValue value);

  /// The same tree without nulls and empty objects anywhere below.
  DatabaseValue normalized() const;
  /// Whether no null and no empty object is anywhere below (and this is
  /// not an empty object).
  bool isNormal() const;
  /// How many levels the tree has below this node (0 for a leaf).
  size_t depth() const;

  bool operator==(const DatabaseValue& other) const;

  /// The length of toJSON()'s text, counted without making it; numbers
  /// count as their longest form (24 characters).
  size_t jsonSize() const;

  /// Compact JSON text. Whole numbers within ±2^53 are written without a fraction.
  std::string toJSON() const;
  /// Parses JSON text; none (with `error` set) when it is not JSON, or holds
  /// a number that is not finite.
  static std::optional<DatabaseValue> fromJSON(std::string_view text, std::string* error = nullptr);
  /// Deeper JSON text is refused unread.
  static constexpr size_t MaxJSONDepth = 64;

 private:
  static const std::vector<Child>& noChildren();
  /// The children to change: copied first when another value shares them.
  std::vector<Child>& ownChildren();

  Kind kind_ = Kind::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string text_;
  std::shared_ptr<std::vector<Child>> children_;
};
