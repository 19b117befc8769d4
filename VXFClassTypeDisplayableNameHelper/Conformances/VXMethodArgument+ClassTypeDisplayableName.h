#pragma once
// What this library adds to method arguments: the runtime property
// "classTypeDisplayableName", the type name of the argument's slot.
//
//   kind              name
//   0 object          the element class as a list when arrayClass is set,
//                     else argumentClass (none without a class)
//   1 integer         "Int", as a list when arrayClass is set
//   2 boolean         "True/False (Boolean)", likewise
//   3 floating point  "Number", likewise
//   4 model instance  the model's display name, likewise (none without a
//                     model id or a name)
//   5 block           a broken invariant
// Only kind 0 reads arrayClass's value; the others only ask whether it is set.
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

class NSAttributedString;

struct VXMethodArgumentClassTypeDisplayableName {
  static Ref<NSAttributedString> classTypeDisplayableName(const VXMethodArgument* argument);

  static void declareRuntimeFace(objc::ClassDeclaration<VXMethodArgument>& d);
};
