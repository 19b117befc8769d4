/*
 * Registers the UIKit classes with the runtime in one fixed order, once per process however often
 * registerUIKitClasses is called.
 */
#include "Runtime/ClassDeclaration.h"
#include "UIKit/UICollectionViewCell.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

void registerUIKitClasses() {
  // A function-local static is initialised only once, and concurrent first callers wait for it, so
  // the lambda's registrations never run twice.
  static const bool done = [] {
    objc::registerClasses<UIColor, UIFont, UIImage>();
    UIView::registerRuntimeInterface();
    objc::declareClasses<UILabel>();
    UIControl::registerRuntimeInterface();
    UITableViewCell::registerRuntimeInterface();
    UICollectionViewCell::registerRuntimeInterface();
    objc::registerClasses<UIWindow>();
    UIViewController::registerRuntimeInterface();
    return true;
  }();
  (void)done;
}
