#pragma once
// The type name of a type descriptor, first rule that applies (no list flag
// counts as false):
//   1. a model id: the model's display name, as a list when isArray (none
//      when the model has no name);
//   2. a class: the class's name, as a list when isArray;
//   3. the empty text.
// Not a runtime property: type descriptors are named only from C++.
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

class NSAttributedString;

struct SelectParameterTypeDTOClassTypeDisplayableName {
  static Ref<NSAttributedString> classTypeDisplayableName(const SelectParameterTypeDTO& descriptor);
};
