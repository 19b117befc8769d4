#pragma once
// The action "Update Property Value": a method invocation action fixed to a
// variable's value setter. Its target is the live variable found at fire
// time by a path of variable unique ids in the firing model; its one
// argument "arg0" ("Value") is the new value, typed like the variable.
//
// JSON: the method invocation action's keys and "vxVariable" (required: the
// variable as the app description describes it, kept for its type and name).
#include <optional>
#include <string>

#include "VXFCore/Models/EventAction/EventActionMethodInvocation.h"

class SelectParameterTypeDTO;
class VXVariable;

class EventActionUpdateVXVariableValue : public EventActionMethodInvocation {
  VX_OBJECT_NAMED(EventActionUpdateVXVariableValue, EventActionMethodInvocation, "EventActionUpdateVXVariableValue")
 public:
  EventActionUpdateVXVariableValue() = default;  // not initialised yet: use initWithVxVariable or JSON

  /// An action setting the variable at `vxVariablePath`, typed like `vxVariable`.
  virtual Ref<EventActionUpdateVXVariableValue> initWithVxVariable(Ref<VXVariable> vxVariable,
                                                                   const std::string& vxVariablePath);
  static Ref<EventActionUpdateVXVariableValue> actionWithVxVariable(Ref<VXVariable> vxVariable,
                                                                    const std::string& vxVariablePath);
  /// Unavailable on this kind (a broken invariant).
  Ref<EventActionMethodInvocation> initWithVxMethod(Ref<VXMethod> vxMethod) override;

  /// The path the target is bound to. A target not bound to a variable path
  /// breaks this kind's invariant.
  std::string vxVariablePath() const;
  const Ref<VXVariable>& vxVariable() const { return vxVariable_; }
  void setVxVariable(Ref<VXVariable> vxVariable) { vxVariable_ = std::move(vxVariable); }
  std::string vxVariableDisplayName() const;
  /// The type of the new value: computed from vxVariable on first read, then kept.
  const Ref<SelectParameterTypeDTO>& vxVariableSelectParameterTypeDTO() const;
  void setVxVariableSelectParameterTypeDTO(Ref<SelectParameterTypeDTO> typeDTO) { typeDTO_ = std::move(typeDTO); }

  std::optional<EventActionType> type() const override { return EventActionType::UpdateVXVariableValue; }
  /// Reads "vxVariable" (required object), then the method invocation
  /// action's keys.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

 protected:
  /// The one "Value" parameter, key "arg0".
  Parameters makeArguments() const override;

 private:
  Ref<VXVariable> vxVariable_;
  mutable Ref<SelectParameterTypeDTO> typeDTO_;
};
