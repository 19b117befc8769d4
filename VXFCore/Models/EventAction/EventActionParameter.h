#pragma once
// One bound input of an event action (EventAction::Parameter): the target or
// an argument of a described method, an argument of a user function, a
// variable of a segue's destination screen. It has a fixed key within its
// action, a name for people, an expected type and a binding that says where
// the value comes from when the action fires. Everything it resolves is
// looked up afresh on each read; it refers to no action, model or view.
//
// A parameter whose type class is exactly VXViewController is auto-bound:
// left unbound, it takes the firing screen.
//
// Runtime class "EventActionParameter"; its face is listed in
// docs/runtime-faces.md.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/BindableValues/BindableObject.h"
#include "VXFCore/Models/EventAction/EventAction.h"

class SelectParameterTypeDTO;
class VXView;

class EventActionParameter : public NSObject, public BindableObject {
  VX_OBJECT_NAMED(EventActionParameter, NSObject, "EventActionParameter")
 public:
  /// What names the parameter for a person; compared by value.
  struct StaticText {
    std::string text;
    bool operator==(const StaticText&) const = default;
  };
  /// The runtime name of a class (the target of a method call).
  struct ClassName {
    std::string name;
    bool operator==(const ClassName&) const = default;
  };
  /// Argument argIndex of a described method or, with blockArgIndex, input
  /// blockArgIndex of the block passed as that argument.
  struct Argument {
    std::string methodUniqueIdentifier;
    NSInteger argIndex = 0;
    std::optional<NSInteger> blockArgIndex;
    bool operator==(const Argument&) const = default;
  };
  using DisplayNameData = std::variant<StaticText, ClassName, Argument>;

  EventActionParameter() = default;  // not initialised yet: use the initialiser or the factory

  /// Stores the five fixed fields; no binding, auto-binding not computed yet.
  Ref<EventActionParameter> initWithDisplayNameData(DisplayNameData displayNameData,
                                                    Ref<SelectParameterTypeDTO> parameterTypeDTO,
                                                    std::string uniqueArchivableKey, bool isBlockMethodArgument,
                                                    bool isRequired);
  static Ref<EventActionParameter> parameter(DisplayNameData displayNameData,
                                             Ref<SelectParameterTypeDTO> parameterTypeDTO,
                                             std::string uniqueArchivableKey, bool isBlockMethodArgument,
                                             bool isRequired);

  const std::string& uniqueArchivableKey() const { return uniqueArchivableKey_; }
  const DisplayNameData& displayNameData() const { return displayNameData_; }
  const Ref<SelectParameterTypeDTO>& parameterTypeDTO() const { return parameterTypeDTO_; }
  bool isBlockMethodArgument() const { return isBlockMethodArgument_; }
  bool isRequired() const { return isRequired_; }
  /// Computed on first read (the type class is exactly VXViewController),
  /// then kept; setting it keeps the given value instead.
  virtual bool isAutoBinded() const;
  virtual void setIsAutoBinded(bool isAutoBinded) { isAutoBinded_ = isAutoBinded; }

  void bindWithBindableValuePlaceholder(const BindableValuePlaceholderEnum& bindableValuePlaceholder) override;
  void unbindCurrentValuePlaceholder() override;
  std::optional<BindableValuePlaceholderEnum> getCurrentBindableValuePlaceholder() const override;

  /// False exactly when required, unbound and not auto-bound.
  virtual bool isFullyImplemented() const;

  /// The value the binding gives now in `model` (the firing screen or cell)
  /// with the firing's extra values; none whenever a step finds nothing.
  /// Bindings the parameter cannot serve (a list binding, a list selection
  /// without a selected index path, a response value without response
  /// values, missing list or backend helpers) are logged at error level and
  /// give none.
  virtual id getCurrentValue(const Ref<VXModel>& model,
                             const std::optional<EventAction::ExtraFireValues>& extraProperties) const;

  // The bindings of an action's parameters in the action's JSON: one object
  // from a parameter's key to its binding's JSON form.
  /// The object under `key` when every value in it is an object; else none.
  static Ref<NSDictionary> bindingsDictionary(const NSDictionary& jsonDictionary, std::string_view key);
  /// Binds, for each entry, the first parameter whose key equals the entry's
  /// key; entries that name no parameter are ignored.
  static void bind(const std::vector<Ref<EventActionParameter>>& parameters, const NSDictionary& bindings);
  /// One entry per bound parameter, in list order; none when none is bound.
  static Ref<NSMutableDictionary> bindingsJSON(const std::vector<Ref<EventActionParameter>>& parameters);

  static void declareRuntimeFace(objc::ClassDeclaration<EventActionParameter>& d);

 private:
  id valueOfView(const Ref<VXModel>& model, const std::string& vxViewUniqueId) const;
  id valueOfSelectedItem(const Ref<VXModel>& model,
                         const BindableValuePlaceholderEnum::SelectedAutomatedArrayItem& item,
                         const std::optional<EventAction::ExtraFireValues>& extraProperties) const;
  /// The value at `path` in the cell model of the selected row (item) of a
  /// table (grid). None where the row shows no cell or a cell without a
  /// cell model, said on standard error.
  id valueInSelectedCell(const VXView& list, const char* rowWord, const Ref<NSIndexPath>& indexPath,
                         const std::string& path) const;
  /// The parameter as a person names it, for messages.
  std::string describedName() const;
  id valueOfResponse(const BindableValuePlaceholderEnum::ResponseParameter& response,
                     const std::optional<EventAction::ExtraFireValues>& extraProperties) const;

  std::string uniqueArchivableKey_;
  DisplayNameData displayNameData_;
  Ref<SelectParameterTypeDTO> parameterTypeDTO_;
  bool isBlockMethodArgument_ = false;
  bool isRequired_ = false;
  mutable std::optional<bool> isAutoBinded_;
  std::optional<BindableValuePlaceholderEnum> bindableValuePlaceholderEnum_;
};
