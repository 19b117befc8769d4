#include "VXFMethodsFoundationRegistration.h"

#include "Methods/NSString+Methods.h"
#include "Methods/UIAlertAction+Methods.h"
#include "Methods/UIAlertController+Methods.h"
#include "Methods/UIImage+Methods.h"
#include "Methods/UIImagePickerController+Methods.h"
#include "Methods/UIImagePickerControllerBlocksDelegate.h"
#include "Methods/UIActivityViewController+Methods.h"
#include "MethodsFoundationClassNames.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Runtime/ObjCRuntime.h"
#include "VXFCoreRegistration.h"

void registerVXFMethodsFoundation() {
  static const bool done = [] {
    registerVXFCore();
    objc::declareClasses<NSStringVXFMethodsFoundation, UIActivityViewControllerVXFMethodsFoundation,
                         UIAlertActionVXFMethodsFoundation, UIAlertControllerVXFMethodsFoundation,
                         UIImagePickerControllerVXFMethodsFoundation, UIImagePickerControllerBlocksDelegate,
                         UIImageVXFMethodsFoundation>();
    objc::requireRegisteredClasses("VXFMethodsFoundation", MethodsFoundationClassNames::registered);
    return true;
  }();
  (void)done;
}
