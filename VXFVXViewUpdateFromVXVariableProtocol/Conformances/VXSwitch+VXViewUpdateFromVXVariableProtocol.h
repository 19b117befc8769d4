#pragma once
// The switch's conformance: any number turns the switch on or off by its
// truth through the switch's "method_setOn"; none or any other value keeps
// its state. It supports exactly BooleanNumber, never a list.
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"

struct VXSwitchVXViewUpdateFromVXVariableProtocol {
  static void updateUsingValue(VXSwitch& toggle, const id& value);
  static bool isSupportingUpdateValueFromClass(const ObjCClass* cls, bool isArray);
  static void declareRuntimeFace(objc::ClassDeclaration<VXSwitch>& d);
};
