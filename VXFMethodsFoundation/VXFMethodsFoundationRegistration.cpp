/*
 * Registers the library once per process. The core goes first, then every provider in two
 * declareClasses batches. A final check confirms that each name in
 * MethodsFoundationClassNames::registered is known to the runtime.
 */
#include "VXFMethodsFoundation/VXFMethodsFoundationRegistration.h"

#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFMethodsFoundation/Methods/CryptoMethodsHelper.h"
#include "VXFMethodsFoundation/Methods/NSDate+Methods.h"
#include "VXFMethodsFoundation/Methods/NSDateFormatter+Methods.h"
#include "VXFMethodsFoundation/Methods/NSString+Methods.h"
#include "VXFMethodsFoundation/Methods/NSTimer+Methods.h"
#include "VXFMethodsFoundation/Methods/NSURL+Methods.h"
#include "VXFMethodsFoundation/Methods/NSUUID+Methods.h"
#include "VXFMethodsFoundation/Methods/SKStoreReviewController+Methods.h"
#include "VXFMethodsFoundation/Methods/UIActivityViewController+Methods.h"
#include "VXFMethodsFoundation/Methods/UIAlertAction+Methods.h"
#include "VXFMethodsFoundation/Methods/UIAlertController+Methods.h"
#include "VXFMethodsFoundation/Methods/UIImage+Methods.h"
#include "VXFMethodsFoundation/Methods/UIImagePickerController+Methods.h"
#include "VXFMethodsFoundation/Methods/UIImagePickerControllerBlocksDelegate.h"
#include "VXFMethodsFoundation/Methods/UIPasteboard+Methods.h"
#include "VXFMethodsFoundation/Methods/VXAPIRequestParameter+Methods.h"
#include "VXFMethodsFoundation/MethodsFoundationClassNames.h"

void registerVXFMethodsFoundation() {
  // A function-local static initialised by an immediately invoked lambda. C++ runs it once,
  // concurrent first calls wait for it, and later calls do nothing.
  static const bool done = [] {
    // Called inside the once-only block, so the core is always registered before any of this
    // library's declarations.
    registerVXFCore();
    objc::declareClasses<NSStringVXFMethodsFoundation, UIActivityViewControllerVXFMethodsFoundation,
                         CryptoMethodsHelper, NSUUIDVXFMethodsFoundation, SKStoreReviewControllerVXFMethodsFoundation,
                         NSTimerVXFMethodsFoundation, UIPasteboardVXFMethodsFoundation, NSDateVXFMethodsFoundation,
                         NSDateFormatterVXFMethodsFoundation, NSURLVXFMethodsFoundation,
                         VXAPIRequestParameterVXFMethodsFoundation>();
    // The second batch holds the alert, image picker and image providers, with the picker's block
    // delegate among them.
    objc::declareClasses<UIAlertActionVXFMethodsFoundation, UIAlertControllerVXFMethodsFoundation,
                         UIImagePickerControllerVXFMethodsFoundation, UIImagePickerControllerBlocksDelegate,
                         UIImageVXFMethodsFoundation>();
    // Runs after both batches, so every listed name has had its chance to be declared; the library
    // name labels the check.
    objc::requireRegisteredClasses("VXFMethodsFoundation", MethodsFoundationClassNames::registered);
    return true;
  }();
  (void)done;
}
