#include "VXFMethodsFoundationRegistration.h"

#include "Methods/CryptoMethodsHelper.h"
#include "Methods/NSDate+Methods.h"
#include "Methods/NSDateFormatter+Methods.h"
#include "Methods/NSString+Methods.h"
#include "Methods/NSTimer+Methods.h"
#include "Methods/NSURL+Methods.h"
#include "Methods/NSUUID+Methods.h"
#include "Methods/SKStoreReviewController+Methods.h"
#include "Methods/UIAlertAction+Methods.h"
#include "Methods/UIAlertController+Methods.h"
#include "Methods/UIImage+Methods.h"
#include "Methods/UIImagePickerController+Methods.h"
#include "Methods/UIImagePickerControllerBlocksDelegate.h"
#include "Methods/UIActivityViewController+Methods.h"
#include "Methods/UIPasteboard+Methods.h"
#include "Methods/VXAPIRequestParameter+Methods.h"
#include "MethodsFoundationClassNames.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Runtime/ObjCRuntime.h"
#include "VXFCoreRegistration.h"

void registerVXFMethodsFoundation() {
  static const bool done = [] {
    registerVXFCore();
    objc::declareClasses<NSStringVXFMethodsFoundation, UIActivityViewControllerVXFMethodsFoundation,
                         CryptoMethodsHelper, NSUUIDVXFMethodsFoundation, SKStoreReviewControllerVXFMethodsFoundation,
                         NSTimerVXFMethodsFoundation, UIPasteboardVXFMethodsFoundation, NSDateVXFMethodsFoundation,
                         NSDateFormatterVXFMethodsFoundation, NSURLVXFMethodsFoundation,
                         VXAPIRequestParameterVXFMethodsFoundation>();
    objc::declareClasses<UIAlertActionVXFMethodsFoundation, UIAlertControllerVXFMethodsFoundation,
                         UIImagePickerControllerVXFMethodsFoundation, UIImagePickerControllerBlocksDelegate,
                         UIImageVXFMethodsFoundation>();
    objc::requireRegisteredClasses("VXFMethodsFoundation", MethodsFoundationClassNames::registered);
    return true;
  }();
  (void)done;
}
