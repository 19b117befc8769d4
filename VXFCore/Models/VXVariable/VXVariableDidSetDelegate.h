#pragma once
// The owner of a variable, told after every change of the variable's value
// (runtime protocol "VXVariableDidSetDelegate"). Models adopt it; a variable
// holds its delegate weakly.
#include "Platform/Runtime/ObjCRuntime.h"

class VXVariable;

class VXVariableDidSetDelegate {
 public:
  static ObjCProtocol* protocol() { return objc::protocol("VXVariableDidSetDelegate"); }

  virtual ~VXVariableDidSetDelegate() = default;
  /// Called by the variable once its new value is stored.
  virtual void variableValueDidSet(const Ref<VXVariable>& variable) = 0;
};
