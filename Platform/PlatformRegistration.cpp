#include "PlatformRegistration.h"

#include "Analytics/KISSmetricsClient.h"
#include "AVFoundation/AVCaptureDevice.h"
#include "AVFoundation/AVPlayer.h"
#include "AuthenticationServices/ASAuthorizationController.h"
#include "CSV/CSVStreamWriter.h"
#include "CircularSlider/CircularSlider.h"
#include "Contacts/CNContact.h"
#include "Contacts/CNContactStore.h"
#include "Contacts/CNLabeledValue.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSAttributedString.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSCharacterSet.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSDateFormatter.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSError.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSIndexPath.h"
#include "Foundation/NSLocale.h"
#include "Foundation/NSMutableArray.h"
#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSNotification.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSNull.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSOutputStream.h"
#include "Foundation/NSString.h"
#include "Foundation/NSTimer.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSUUID.h"
#include "Foundation/NSValue.h"
#include "Foundation/NSUserDefaults.h"
#include "MapKit/MKMapView.h"
#include "MessageUI/MFMailComposeViewController.h"
#include "QRCodeReader/QRCodeReaderViewController.h"
#include "Runtime/ClassDeclaration.h"
#include "Runtime/NSBlock.h"
#include "Runtime/NSInvocation.h"
#include "Runtime/NSMethodSignature.h"
#include "StoreKit/SKStoreReviewController.h"
#include "UIKit/CALayer.h"
#include "UserNotifications/UNUserNotificationCenter.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIActivityViewController.h"
#include "UIKit/UIAlertAction.h"
#include "UIKit/UIAlertController.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UICollectionViewCell.h"
#include "UIKit/UICollectionViewFlowLayout.h"
#include "UIKit/UICollectionViewLayoutAttributes.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIDatePicker.h"
#include "UIKit/ProgressOverlay.h"
#include "UIKit/UIFeedbackGenerator.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageFilters.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UINavigationBar.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIPageControl.h"
#include "UIKit/UIPasteboard.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIStackView.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UITabBarItem.h"
#include "UIKit/UIRefreshControl.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UISegmentedControl.h"
#include "UIKit/UISwitch.h"
#include "UIKit/UIPickerView.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIVisualEffectView.h"
#include "UIKit/UIWindow.h"
#include "VectorAnimation/VectorAnimation.h"
#include "VectorAnimation/VectorAnimationView.h"
#include "VideoPlayer/VideoPlayerView.h"
#include "WebKit/WKFrameInfo.h"
#include "WebKit/WKNavigation.h"
#include "WebKit/WKUIDelegate.h"
#include "WebKit/WKWebView.h"
#include "WebKit/WKWebViewConfiguration.h"

void registerPlatform() {
  static const bool done = [] {
    objc::declareClasses<NSObject, NSBlock, NSInvocation, NSMethodSignature>();
    objc::declareClasses<NSNumber, NSString, NSData, NSNull, NSArray, NSMutableArray, NSDictionary, NSMutableDictionary,
                         NSCharacterSet, NSDate, NSDateFormatter, NSLocale, NSURL, NSUUID, NSError, NSIndexPath,
                         NSTimer, NSNotification, NSNotificationCenter, NSUserDefaults, NSFileManager, NSBundle, NSValue,
                         NSAttributedString, NSMutableAttributedString>();
    objc::declareClasses<UIColor, UIFont, UIImage, CALayer, NSLayoutConstraint, UILayoutGuide, UIView, UILabel,
                         UIImageView, UIControl, UIButton, UITableViewCell, UICollectionViewLayoutAttributes,
                         UICollectionViewCell, UIWindow, UIViewController, UIScreen, UINavigationItem, UIBarButtonItem,
                         UITabBarItem, UIApplication, UINavigationBar, UINavigationController, UITabBar,
                         UITabBarController, UIAlertAction, UIAlertController, UIActivityViewController,
                         UIPasteboard, MFMailComposeViewController, ProgressOverlay, UIFeedbackGenerator,
                         UISelectionFeedbackGenerator, UINotificationFeedbackGenerator, UIImpactFeedbackGenerator,
                         AVPlayer, UIImagePickerController, UIImageFilters, AVCaptureDevice, QRCodeReaderResult,
                         QRCodeReaderViewController>();
    objc::declareClasses<SKStoreReviewController>();
    objc::declareClasses<UIScrollView, UITableView, UIRefreshControl, UICollectionViewLayout, UICollectionViewFlowLayout,
                         UICollectionView, UIPickerView>();
    objc::declareClasses<CircularSlider, VectorAnimation, VectorAnimationView, VideoPlayerView>();
    objc::declareClasses<UIGestureRecognizer, UISwitchTrack, UISwitch, UISegmentedControl, UIPageControl, UIDatePicker,
                         UITextField, UITextView, UISearchBar>();
    objc::declareClasses<WKFrameInfo, WKWebView>();
    objc::declareClasses<UIActivityIndicatorView, UIStackView, UIVisualEffect, UIBlurEffect, UIVisualEffectView>();
    objc::declareClasses<NSURLRequest, WKFrameInfo, WKPreferences, WKWebViewConfiguration, WKNavigation,
                         WKNavigationAction, WKBackForwardListItem, WKWebView>();
    objc::declareClasses<MKPointAnnotation, MKAnnotationView, MKPinAnnotationView, MKMapView>();
    objc::declareClasses<NSOutputStream, CSVStreamWriter>();
    objc::declareClasses<UNNotificationSound, UNMutableNotificationContent, UNNotificationTrigger,
                         UNTimeIntervalNotificationTrigger, UNCalendarNotificationTrigger, UNNotificationRequest,
                         UNNotification, UNNotificationSettings, UNUserNotificationCenter>();
    objc::declareClasses<ASAuthorizationAppleIDRequest, ASAuthorizationAppleIDProvider, NSPersonNameComponents,
                         ASAuthorizationAppleIDCredential, ASAuthorization, ASAuthorizationController>();
    objc::declareClasses<KISSmetricsClient>();
    objc::declareClasses<CNContact, CNLabeledValue, CNPhoneNumber, CNPostalAddress, CNSocialProfile,
                         CNContactFetchRequest, CNContactStore>();
    WKUIDelegate::protocol();
    WKNavigationDelegate::protocol();
    return true;
  }();
  (void)done;
}
