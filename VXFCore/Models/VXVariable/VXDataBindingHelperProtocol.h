#pragma once
// What a variable needs of the data binder of the screen or cell it belongs
// to: the refresh of the views bound to the variable (or to anything nested
// in it) after its value was set. The binder (VXModelDataBinderHelper) is a
// runtime object that adopts this interface; a variable holds it strongly.
#include "Platform/Runtime/Ref.h"

class VXVariable;

class VXDataBindingHelperProtocol {
 public:
  virtual ~VXDataBindingHelperProtocol() = default;
  /// Runtime selector "updateBindedVxViews:".
  virtual void updateBindedVxViews(const Ref<VXVariable>& variable) = 0;
};
