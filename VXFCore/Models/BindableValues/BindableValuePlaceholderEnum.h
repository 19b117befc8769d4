#pragma once
// Where a slot of the app description takes its value from, or where a value
// the system produces is delivered: a variable path of the context model, a
// user function, a view, a constant, the item selected in an array-driven
// list view, a path into the signed-in backend user's record, a list of
// nested bindable values, or a value of a data request's response.
//
// A value type: copies are independent, except that a constant that is an
// object is shared between copies. Read from and written to its archive
// form, a dictionary with one key naming the kind.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Platform/Runtime/NSObject.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class BindableValuePlaceholderEnum : public JSONDictEncodable {
 public:
  /// What the selected item of an array-driven list view yields.
  class AutomatedArrayBindedTypeEnum {
   public:
    /// The value of the variable at `path` in the selected cell's model.
    struct CellModelVariable {
      std::string path;
      bool operator==(const CellModelVariable&) const = default;
    };
    /// The selected row ("IndexPath.Row").
    struct IndexPathRow {
      bool operator==(const IndexPathRow&) const = default;
    };
    /// The selected section ("IndexPath.Section").
    struct IndexPathSection {
      bool operator==(const IndexPathSection&) const = default;
    };
    using Case = std::variant<CellModelVariable, IndexPathRow, IndexPathSection>;

    template <class T, class = std::enable_if_t<std::is_constructible_v<Case, T&&>>>
    AutomatedArrayBindedTypeEnum(T&& value) : value_(std::forward<T>(value)) {}
    /// "IndexPath.Row", "IndexPath.Section", any other text a cell-model path.
    static AutomatedArrayBindedTypeEnum fromArchiveText(std::string_view text);
    std::string archiveText() const;

    const Case& value() const { return value_; }
    bool operator==(const AutomatedArrayBindedTypeEnum&) const = default;

   private:
    Case value_;
  };

  /// How a list of bindable values changes the list it is applied to.
  enum class ArrayUpdateType { set, append, remove };
  static std::string_view rawValue(ArrayUpdateType type);
  /// The case whose raw text is exactly `rawValue`, or none.
  static std::optional<ArrayUpdateType> arrayUpdateTypeFromRawValue(std::string_view rawValue);

  // The kinds, in declaration order.
  struct ModelVariablePath {
    std::string path;
    bool operator==(const ModelVariablePath&) const = default;
  };
  struct Function {
    std::string functionUniqueId;
    bool operator==(const Function&) const = default;
  };
  struct VxView {
    std::string vxViewUniqueId;
    bool operator==(const VxView&) const = default;
  };
  /// A constant: text, number, boolean, list, dictionary, the null object,
  /// colour, font, image asset, date, size or URL.
  struct StaticValue {
    id value;
    /// Equal values (isEqual), not only the same object.
    bool operator==(const StaticValue& other) const { return isEqualObjects(value, other.value); }
  };
  struct SelectedAutomatedArrayItem {
    std::string automatedArrayVxViewUniqueId;
    AutomatedArrayBindedTypeEnum bindedType;
    bool operator==(const SelectedAutomatedArrayItem&) const = default;
  };
  struct CurrentUserBackend {
    std::string path;
    bool operator==(const CurrentUserBackend&) const = default;
  };
  struct Array {
    ArrayUpdateType updateType;
    std::vector<BindableValuePlaceholderEnum> bindableValuePlaceholders;
    bool operator==(const Array&) const = default;
  };
  struct ResponseParameter {
    std::string responseParameterName;
    std::optional<std::string> variablePath;
    bool operator==(const ResponseParameter&) const = default;
  };
  using Kind = std::variant<ModelVariablePath, Function, VxView, StaticValue, SelectedAutomatedArrayItem,
                            CurrentUserBackend, Array, ResponseParameter>;

  /// From a kind, e.g. `BindableValuePlaceholderEnum(ModelVariablePath{path})`.
  template <class T, class = std::enable_if_t<std::is_constructible_v<Kind, T&&>>>
  BindableValuePlaceholderEnum(T&& kind) : kind_(std::forward<T>(kind)) {}

  /// The bindable value of an archive form. A form that breaks the archive
  /// rules is a broken invariant of the app description: none of the known
  /// keys gives "Cannot created BindableValuePlaceholderEnum using: " and
  /// the dictionary's text; a constant dictionary of no known class that is
  /// no size gives "Do not support this classes initialization with json
  /// dictionary.".
  static BindableValuePlaceholderEnum fromJSONDictionary(const NSDictionary& jsonDictionary);
  /// The archive form: one key, the kind's.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  const Kind& kind() const { return kind_; }
  template <class T> const T* get() const { return std::get_if<T>(&kind_); }

  bool operator==(const BindableValuePlaceholderEnum& other) const { return kind_ == other.kind_; }

 private:
  Kind kind_;
};
