/*
 * Lists a fixed set of class names and exposes them, and each class's available methods, through a
 * count and an index so that runtime callers can walk them. Each call rebuilds its list and sorts
 * it, so an index stays valid only as long as the underlying lists do not change. Classes are
 * indexed in name order and methods in unique identifier order. A bad index raises a range
 * exception, and a class that does not conform to AvailableMethodsProtocol raises an
 * invalid-argument exception.
 */
#include "VXFCore/Models/Invocations/AvailableMethodsHelper.h"

#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"

namespace {

/// Raises NSRangeException unless 0 <= index < count.
size_t checkedIndex(NSInteger index, size_t count, const char* what) {
  // The negative check comes first because casting a negative index to size_t would wrap to a huge
  // value. With count 3, the indexes 0 to 2 pass, and both 3 and -1 throw.
  if (index < 0 || static_cast<size_t>(index) >= count)
    throw NSException(NSException::RangeError, std::string("AvailableMethodsHelper ") + what + ": index " +
                                                   std::to_string(index) + " beyond bounds [0 .. " +
                                                   std::to_string(count) + ")");
  return static_cast<size_t>(index);
}

AvailableMethodsProtocol::List methodsOf(ObjCClass* cls) {
  // Used by both the count and the index lookups, so a non-conforming class fails in the same way
  // whichever one is called.
  if (!AvailableMethodsProtocol::conforms(cls))
    throw NSException(NSException::InvalidArgument,
                      "AvailableMethodsHelper works only with classes that conform to AvailableMethodsProtocol");
  return AvailableMethodsProtocol::availableMethods(cls);
}

}  // namespace

// The order of this list does not matter to callers, because lookups by index go through the
// sorted copy.
std::vector<std::string> AvailableMethodsHelper::classNamesWithMethodsArray() const {
  // "ProgressOverlay" and "AnalyticsClient" are the classes of the imported
  // progress overlay and analytics client, to which the plugins add methods.
  return {"VXViewController",
          "UIAlertController",
          "UIActivityViewController",
          "UIImagePickerController",
          "UIPasteboard",
          "MFMailComposeViewController",
          "VXCollectionView",
          "UIAlertAction",
          "VXView",
          "VXDatePicker",
          "VXStackView",
          "VXLabel",
          "VXImageView",
          "VXTextField",
          "VXTextView",
          "VXSwitch",
          "VXButton",
          "VXMapView",
          "VXPickerView",
          "NSTimer",
          "VXSegmentedControl",
          "VXSearchBar",
          "VXSegue",
          "VXVariable",
          "VXModel",
          "VXActivityIndicatorView",
          "VXAPICall",
          "VXScrollView",
          "VXImageAsset",
          "VXPageControl",
          "VXFPlugins.VXTimer",
          "VXFPlugins.VXStopwatch",
          "VXFPlugins.VXLottieAnimationView",
          "VXFPlugins.VXLocalNotificationsHelper",
          "VXFPlugins.VPLLocalizedPlugin",
          "VXFPlugins.VXAppleAuthorizationHelper",
          "VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel",
          "NSNumber",
          "NSString",
          "VXTableView",
          "UIColor",
          "NSURL",
          "VXUserDefaults",
          "NSDate",
          "VXSize",
          "HapticGeneratorsHelper",
          "VXLocationCoordinate2D",
          "VXWebView",
          "NSUUID",
          "UIImage",
          "NSNull",
          "SKStoreReviewController",
          "NSDateFormatter",
          "VPLQRCodeReader",
          "ProgressOverlay",
          "VXFMethodsFoundation.CryptoMethodsHelper",
          "BackendUserAuthManager",
          "VXBackendImage",
          "VXFPlugins.VPLContacts",
          "VXFPlugins.AudioToolboxPlaySystemSoundHelper",
          "VXFPlugins.VXYouTubePlayerView",
          "VXFPlugins.VXGADBannerView",
          "VXFPlugins.VPLWeatherIconsPlugin",
          "CNContact",
          "CNPostalAddress",
          "VXCircularSlider",
          "AnalyticsClient",
          "AVPlayer",
          "VXFBackend.BackendAnalyticsHelper",
          "VXFBackend.BackendPushNotificationRegisterHelper",
          "VXFBackend.BackendPushNotificationSendHelper",
          "VXFBackend.BackendFunctionsCallHelper",
          "VXFBackend.VXPushNotificationInfoModel",
          "VXModelJSONMapper",
          "FirebaseUniqueIdString"};
}

std::vector<std::string> AvailableMethodsHelper::sortedClassNamesWithMethodsArray() const {
  std::vector<std::string> names = classNamesWithMethodsArray();
  // Plain std::string comparison sorts byte by byte: uppercase letters before lowercase, "."
  // before letters, and a prefix before any longer name, so "NSDate" comes before
  // "NSDateFormatter".
  std::sort(names.begin(), names.end());
  return names;
}

NSInteger AvailableMethodsHelper::numberOfClassesWithMethods() const {
  // Counts the unsorted list, which has the same size as the sorted one used by classWithMethods.
  return static_cast<NSInteger>(classNamesWithMethodsArray().size());
}

ObjCClass* AvailableMethodsHelper::classWithMethods(NSInteger index) const {
  std::vector<std::string> names = sortedClassNamesWithMethodsArray();
  // The index refers to sorted order, not to the order classNamesWithMethodsArray returns.
  return NSClassFromStringVexluneSafe(names[checkedIndex(index, names.size(), "classWithMethodsAtIndex:")]);
}

NSInteger AvailableMethodsHelper::numberOfMethods(ObjCClass* cls) const {
  return static_cast<NSInteger>(methodsOf(cls).size());
}

Ref<VXMethod> AvailableMethodsHelper::method(NSInteger index, ObjCClass* cls) const {
  AvailableMethodsProtocol::List methods = methodsOf(cls);
  // The index is checked before the sort; sorting does not change the size, so the position stays
  // within bounds.
  size_t position = checkedIndex(index, methods.size(), "methodAtIndex:forClass:");
  // Methods are ordered by unique identifier; std::sort is not stable, so methods with equal
  // identifiers come in no fixed order.
  std::sort(methods.begin(), methods.end(), [](const Ref<VXMethod>& a, const Ref<VXMethod>& b) {
    return a->methodUniqueIdentifier() < b->methodUniqueIdentifier();
  });
  return methods[position];
}

void AvailableMethodsHelper::declareRuntimeFace(objc::ClassDeclaration<AvailableMethodsHelper>& d) {
  using H = AvailableMethodsHelper;
  // "init" answers the receiver itself, because the helper needs no set-up.
  d.method("init", &H::selfRef);
  d.method("classNamesWithMethodsArray", &H::classNamesWithMethodsArray);
  d.method("numberOfClassesWithMethods", &H::numberOfClassesWithMethods);
  d.method("classWithMethodsAtIndex:", &H::classWithMethods);
  d.method("numberOfMethodsForClass:", &H::numberOfMethods);
  d.method("methodAtIndex:forClass:", &H::method);
}
