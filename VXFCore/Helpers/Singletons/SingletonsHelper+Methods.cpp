#include "Helpers/Singletons/SingletonsHelper.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/VXVariable/VXVariable.h"

void SingletonsHelper::declareRuntimeFace(VXClassDeclaration<SingletonsHelper>& d) {
  using A = VXMethodArgument;
  d.method("init", &SingletonsHelper::selfRef);
  d.classMethod("getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:",
                &SingletonsHelper::getSingletonVariableFromCurrentApplication);
  d.described("method_getSingletonVariableWithVXObjectUniqueId",
              "getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:", {A::notNullNSStringClass()},
              A::notNullClassMethodArgument(VXVariable::staticClass()));
}
