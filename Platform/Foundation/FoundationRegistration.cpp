#include "Foundation/NSArray.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSCharacterSet.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSError.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSIndexPath.h"
#include "Foundation/NSMutableArray.h"
#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSNotification.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSNull.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Foundation/NSTimer.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSUUID.h"
#include "Foundation/NSUserDefaults.h"
#include "Runtime/ObjCRuntime.h"

void registerFoundationClasses() {
  static const bool done = [] {
    objc::registerClasses<NSNumber, NSString, NSData, NSNull, NSArray, NSMutableArray, NSDictionary,
                          NSMutableDictionary, NSCharacterSet, NSDate, NSURL, NSUUID, NSError, NSIndexPath, NSTimer,
                          NSNotification, NSNotificationCenter, NSUserDefaults, NSFileManager, NSBundle>();
    return true;
  }();
  (void)done;
}
