#pragma once
// The parameter types of REST response parameters: a category of
// SelectParameterTypeDTO declared with the REST descriptions it reads, above
// the values (SelectParameterTypeDTO::initWithResponseParameter is defined
// here too).
#include "Platform/Runtime/ClassDeclaration.h"

class SelectParameterTypeDTO;

/// "initWithResponseParameter:".
struct SelectParameterTypeDTOResponseParameterMethods {
  static void declareRuntimeFace(objc::ClassDeclaration<SelectParameterTypeDTO>& d);
};
