#include "VXFMethodsFoundationRegistration.h"

#include "Methods/UIActivityViewController+Methods.h"
#include "MethodsFoundationClassNames.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Runtime/ObjCRuntime.h"
#include "VXFCoreRegistration.h"

void registerVXFMethodsFoundation() {
  static const bool done = [] {
    registerVXFCore();
    objc::declareClasses<UIActivityViewControllerVXFMethodsFoundation>();
    objc::requireRegisteredClasses("VXFMethodsFoundation", MethodsFoundationClassNames::registered);
    return true;
  }();
  (void)done;
}
