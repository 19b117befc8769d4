#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"

#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

ObjCProtocol* VXViewUpdateFromVXVariableProtocol::protocol() {
  static ObjCProtocol* const instance = objc::protocol("VXViewUpdateFromVXVariableProtocol");
  return instance;
}

void VXViewUpdateFromVXVariableProtocol::adoptDefaults(ObjCClass* cls) {
  cls->addProtocol(protocol());
  cls->addInstanceMethod(
      "updateUsingVXVariable:",
      +[](NSObject* self, Ref<VXVariable> variable) { updateUsingVXVariable(self->self(), variable); });
  cls->addInstanceMethod(
      "isSupportingUpdateValueFromVariable:", +[](NSObject* self, Ref<VXVariable> variable) {
        return isSupportingUpdateValueFromVariable(self->self(), *unwrap(variable));
      });
}

void VXViewUpdateFromVXVariableProtocol::updateUsingVXVariable(const id& view, const Ref<VXVariable>& variable) {
  objc::send<void>(view, "updateUsingValue:", variable ? variable->value() : id());
}

bool VXViewUpdateFromVXVariableProtocol::isSupportingUpdateValueFromVariable(const id& view,
                                                                             const VXVariable& variable) {
  if (ObjCClass* elementClass = variable.arrayClass())
    return objc::send<bool>(view, "isSupportingUpdateValueFromClass:isArray:", elementClass->self(), true);
  ObjCClass* variableClass = variable.variableClass();
  if (!variableClass) fatalError(kFoundNilWhileImplicitlyUnwrapping);
  return objc::send<bool>(view, "isSupportingUpdateValueFromClass:isArray:", variableClass->self(), false);
}
