#pragma once
// How a search condition of a backend data request compares one field of a
// record with one value: the value type of the field and the comparison, a
// small value compared and hashed by both. 38 modes over six value types:
//
//   int, number, date   equal, notEqual, greaterThan, greaterThanOrEqual,
//                       lessThan, lessThanOrEqual, inRange
//   bool, color         equal, notEqual
//   string              equal, notEqual, contains, startsWith, endsWith,
//                       lessThanOrEqual, greaterThanOrEqual,
//                       lessThanOrEqualCaseInsensitive,
//                       greaterThanOrEqualCaseInsensitive,
//                       equalCaseInsensitive, containsCaseInsensitive,
//                       startsWithCaseInsensitive, endsWithCaseInsensitive
//
// The app description stores a mode by its raw value, the type word, "-"
// and the case name ("date-greaterThanOrEqual"). Reading one takes the type
// from the text's prefix and the case from the text after its last "-";
// anything between them is ignored ("int-x-equal" is int equal).
//
// A condition's value type follows from its parameter type: exactly the
// class IntNumber, NSNumber, BooleanNumber, UIColor, NSDate (or NSDateOnly)
// or NSString, with no model id and not a list. Nothing else has a mode.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class SelectParameterTypeDTO;

class BackendSearchCompareMode {
 public:
  /// The value types, in declaration order.
  enum class Kind { Int, Number, Bool, Color, Date, String };

  enum class Int { equal, notEqual, greaterThan, greaterThanOrEqual, lessThan, lessThanOrEqual, inRange };
  enum class Number { equal, notEqual, greaterThan, greaterThanOrEqual, lessThan, lessThanOrEqual, inRange };
  enum class Bool { equal, notEqual };
  enum class Color { equal, notEqual };
  enum class Date { equal, notEqual, greaterThan, greaterThanOrEqual, lessThan, lessThanOrEqual, inRange };
  enum class String {
    equal,
    notEqual,
    contains,
    startsWith,
    endsWith,
    lessThanOrEqual,
    greaterThanOrEqual,
    lessThanOrEqualCaseInsensitive,
    greaterThanOrEqualCaseInsensitive,
    equalCaseInsensitive,
    containsCaseInsensitive,
    startsWithCaseInsensitive,
    endsWithCaseInsensitive
  };
  /// One alternative per kind, in the order of Kind.
  using Value = std::variant<Int, Number, Bool, Color, Date, String>;

  // Implicit: a sub-mode is the mode of its kind.
  BackendSearchCompareMode(Int mode) : value_(mode) {}
  BackendSearchCompareMode(Number mode) : value_(mode) {}
  BackendSearchCompareMode(Bool mode) : value_(mode) {}
  BackendSearchCompareMode(Color mode) : value_(mode) {}
  BackendSearchCompareMode(Date mode) : value_(mode) {}
  BackendSearchCompareMode(String mode) : value_(mode) {}

  /// The mode a raw value names, or none when it is refused (see
  /// initWithRawValue).
  static std::optional<BackendSearchCompareMode> fromRawValue(std::string_view rawValue);
  /// The mode a raw value names. A text with none of the six type prefixes
  /// stops with "Not supported"; a known prefix whose last piece names no
  /// case of its type, the empty text and hyphens only stop with "Not a
  /// compare mode: " and the text.
  static BackendSearchCompareMode initWithRawValue(std::string_view rawValue);

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  const Value& value() const { return value_; }
  /// The sub-mode when the kind is E's, else none.
  template <class E> std::optional<E> as() const {
    const E* mode = std::get_if<E>(&value_);
    return mode ? std::optional<E>(*mode) : std::nullopt;
  }

  /// The type word, "-" and the case name.
  std::string rawValue() const;
  /// What an editor of conditions shows; the empty text for inRange.
  std::string displayableName() const;
  /// Whether the mode compares with a range (int, number and date inRange).
  bool isInRange() const {
    return value_ == Value(Int::inRange) || value_ == Value(Number::inRange) || value_ == Value(Date::inRange);
  }
  /// Whether a database query can answer the mode itself; the others are
  /// only tested on the device.
  bool hasServerForm() const;

  bool operator==(const BackendSearchCompareMode& other) const = default;
  size_t hash() const {
    return value_.index() * 16 + std::visit([](auto mode) { return size_t(mode); }, value_);
  }

  /// "int", "number", "bool", "color", "date", "string".
  static std::string_view typeWord(Kind kind);

  // The sub-modes: their raw values (the case names), the case a text names
  // exactly (or none), and all cases in declaration order.
  static std::string_view rawValue(Int mode);
  static std::string_view rawValue(Number mode);
  static std::string_view rawValue(Bool mode);
  static std::string_view rawValue(Color mode);
  static std::string_view rawValue(Date mode);
  static std::string_view rawValue(String mode);
  template <class E> static std::optional<E> subModeFromRawValue(std::string_view rawValue);
  template <class E> static const std::vector<E>& allCases();

  /// The value type of a parameter type, or none (a list, a model, any
  /// other class).
  static std::optional<Kind> valueType(const SelectParameterTypeDTO& parameterType);
  /// The modes an editor offers for a value type, in the order it offers
  /// them; never inRange.
  static std::vector<BackendSearchCompareMode> offeredModes(Kind kind);
  /// The equal mode of the value type.
  static BackendSearchCompareMode defaultMode(Kind kind);

 private:
  Value value_;
};

template <> const std::vector<BackendSearchCompareMode::Int>& BackendSearchCompareMode::allCases();
template <> const std::vector<BackendSearchCompareMode::Number>& BackendSearchCompareMode::allCases();
template <> const std::vector<BackendSearchCompareMode::Bool>& BackendSearchCompareMode::allCases();
template <> const std::vector<BackendSearchCompareMode::Color>& BackendSearchCompareMode::allCases();
template <> const std::vector<BackendSearchCompareMode::Date>& BackendSearchCompareMode::allCases();
template <> const std::vector<BackendSearchCompareMode::String>& BackendSearchCompareMode::allCases();

template <class E> std::optional<E> BackendSearchCompareMode::subModeFromRawValue(std::string_view rawValue) {
  for (E mode : allCases<E>())
    if (BackendSearchCompareMode::rawValue(mode) == rawValue) return mode;
  return std::nullopt;
}
