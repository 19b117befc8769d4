#pragma once
// The runtime protocol "VXViewUpdateFromVXVariableProtocol" through which a
// view shows a new value from a variable or a plain value. A conforming view
// class answers "updateUsingValue:" and
// "isSupportingUpdateValueFromClass:isArray:" itself and takes the two
// default operations here with `adoptDefaults`.
#include "Platform/Runtime/Ref.h"

class ObjCClass;
class ObjCProtocol;
class VXVariable;

class VXViewUpdateFromVXVariableProtocol {
 public:
  static ObjCProtocol* protocol();
  /// Makes `cls` adopt the protocol and answer "updateUsingVXVariable:" and
  /// "isSupportingUpdateValueFromVariable:" with the defaults below.
  static void adoptDefaults(ObjCClass* cls);

  /// Hands the variable's value (none without a variable or value) to the
  /// view's "updateUsingValue:".
  static void updateUsingVXVariable(const id& view, const Ref<VXVariable>& variable);
  /// Asks the view's "isSupportingUpdateValueFromClass:isArray:" with the
  /// element class and true for a list variable, else with the variable's
  /// class and false. A plain variable without a class is a broken invariant.
  static bool isSupportingUpdateValueFromVariable(const id& view, const VXVariable& variable);
};
