#pragma once
// What this library adds to variables: the runtime property
// "classTypeDisplayableName", the type name of the variable, first rule
// that applies:
//   1. a model id: the model's display name, as a list when arrayClass is
//      set (none when the model has no name);
//   2. arrayClass: a list of arrayClass;
//   3. variableClass (none without one).
#include "VXFCore/Models/VXVariable/VXVariable.h"

class NSAttributedString;

struct VXVariableClassTypeDisplayableName {
  static Ref<NSAttributedString> classTypeDisplayableName(const VXVariable* variable);

  static void declareRuntimeFace(objc::ClassDeclaration<VXVariable>& d);
};
