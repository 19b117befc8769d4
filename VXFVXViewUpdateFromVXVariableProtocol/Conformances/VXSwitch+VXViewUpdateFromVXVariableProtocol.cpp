/*
 * Applies a bound number to the switch through its described "method_setOn".
 */
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXSwitch+VXViewUpdateFromVXVariableProtocol.h"

#include "Platform/Foundation/NSNumber.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXViewUpdateConformance.h"

using namespace VXViewUpdateConformance;

void VXSwitchVXViewUpdateFromVXVariableProtocol::updateUsingValue(VXSwitch& toggle, const id& value) {
  // The cast accepts any NSNumber, but support is reported only for BooleanNumber.
  if (cast<NSNumber>(value)) invokeDescribed(toggle.self(), VXSwitch::staticClass(), "method_setOn", {value});
}

bool VXSwitchVXViewUpdateFromVXVariableProtocol::isSupportingUpdateValueFromClass(const ObjCClass* cls, bool isArray) {
  // Exact pointer equality: a plain NSNumber class is not supported.
  return !isArray && cls == BooleanNumber::staticClass();
}

void VXSwitchVXViewUpdateFromVXVariableProtocol::declareRuntimeFace(objc::ClassDeclaration<VXSwitch>& d) {
  declare<VXSwitchVXViewUpdateFromVXVariableProtocol>(d, Reached::byMessage);
}
