#pragma once
// The runtime protocol "VXViewUpdateFromVXVariableProtocol" through which a
// view shows a new value from a variable or a plain value. Of its four
// requirements, the update from a variable and the support of a variable
// are the protocol's own operations below, which no view answers as a
// message; the update from a value and the support of a value's class are
// each conformance's.
//
// A conformance is adopted with `adopt`: either with its two requirements
// answered by the selectors "updateUsingValue:" and
// "isSupportingUpdateValueFromClass:isArray:", which it declares on the
// view class, or with C++ requirements that are called directly and that
// the runtime does not see. Subclasses of the view class take its
// conformance. Callers reach every conformance through the operations
// below, never by those selectors themselves.
#include "Platform/Runtime/Ref.h"

class ObjCClass;
class ObjCProtocol;
class VXVariable;

class VXViewUpdateFromVXVariableProtocol {
 public:
  /// The two requirements of a conformance that answers them in C++. The
  /// view handed to `updateUsingValue` is of the adopting class (or a
  /// subclass).
  struct Requirements {
    void (*updateUsingValue)(NSObject& view, const id& value);
    bool (*isSupportingUpdateValueFromClass)(const ObjCClass* cls, bool isArray);
  };

  static ObjCProtocol* protocol();
  /// Makes `cls` adopt the protocol with the requirements its views answer
  /// as messages.
  static void adopt(ObjCClass* cls);
  /// Makes `cls` adopt the protocol with requirements called directly.
  static void adopt(ObjCClass* cls, Requirements requirements);

  /// Hands the variable's value (none without a variable or value) to the
  /// view's update from a value. A view whose class adopted the protocol by
  /// name alone (not through `adopt`) and answers "updateUsingVXVariable:"
  /// itself is sent that instead.
  static void updateUsingVXVariable(const id& view, const Ref<VXVariable>& variable);
  /// The view's conformance shows the value.
  static void updateUsingValue(const id& view, const id& value);
  /// The view's conformance's answer for values of the class (`isArray`:
  /// lists of elements of it).
  static bool isSupportingUpdateValueFromClass(const id& view, ObjCClass* cls, bool isArray);
  /// Asks the view's conformance with the element class and true for a
  /// list variable, else with the variable's class and false. A plain
  /// variable without a class is a broken invariant.
  static bool isSupportingUpdateValueFromVariable(const id& view, const VXVariable& variable);
};
