#pragma once
// The field types a backend model supports, told from a field's variable,
// and the cells an editor uses for each type (the list of records and the
// record editor).
#include <array>
#include <optional>
#include <string_view>

class VXVariable;

class BackendSupportedTypesEnum {
 public:
  enum Case { int_, number, string, boolean, image, color, date, dateTime, url, relationship };

  constexpr BackendSupportedTypesEnum(Case value) : value_(value) {}
  /// The type of a field: its variable's value class by identity (a
  /// subclass does not count as its base), else a relationship when it
  /// holds model instances or is a list of record ids; none for any other
  /// variable.
  static std::optional<BackendSupportedTypesEnum> initWithVxVariable(const VXVariable& variable);

  /// The ten cases in declared order.
  static constexpr std::array<Case, 10> allCases = {int_,  number, string,   boolean, image,
                                                    color, date,   dateTime, url,     relationship};

  constexpr Case value() const { return value_; }
  bool operator==(const BackendSupportedTypesEnum&) const = default;

  std::string_view editorBackendListRecordsCellReusableIdentifier() const;
  std::string_view editorBackendRecordEditCellReusableIdentifier() const;

 private:
  Case value_;
};

template <> struct std::hash<BackendSupportedTypesEnum> {
  size_t operator()(const BackendSupportedTypesEnum& type) const noexcept { return static_cast<size_t>(type.value()); }
};
