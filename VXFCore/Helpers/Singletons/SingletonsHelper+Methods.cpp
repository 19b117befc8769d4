/*
 * Declares the helper's runtime face: init maps to selfRef, and one class message fetches a
 * singleton variable through the current application, described as taking a non-null text and
 * giving a non-null VXVariable.
 */
#include "VXFCore/Helpers/Singletons/SingletonsHelper.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

void SingletonsHelper::declareRuntimeFace(VXClassDeclaration<SingletonsHelper>& d) {
  using A = VXMethodArgument;
  d.method("init", &SingletonsHelper::selfRef);
  d.classMethod("getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:",
                &SingletonsHelper::getSingletonVariableFromCurrentApplication);
  d.described("method_getSingletonVariableWithVXObjectUniqueId",
              "getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:", {A::notNullNSStringClass()},
              A::notNullClassMethodArgument(VXVariable::staticClass()));
}
