/*
 * Registers, once per process, every class the platform layer offers the runtime, then asks for
 * the two web-view delegate protocols. Classes go in by library group through
 * objc::declareClasses. Each call makes its classes findable by name as soon as it returns. For
 * each class that has a declaration function of its own, the call also keeps that function, to run
 * when the class is first asked about its methods or protocols; a class without one is only
 * registered.
 */
#include "Platform/PlatformRegistration.h"

#include "Platform/AVFoundation/AVCaptureDevice.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/Analytics/KISSmetricsClient.h"
#include "Platform/AuthenticationServices/ASAuthorizationController.h"
#include "Platform/CSV/CSVStreamWriter.h"
#include "Platform/CircularSlider/CircularSlider.h"
#include "Platform/Contacts/CNContact.h"
#include "Platform/Contacts/CNContactStore.h"
#include "Platform/Contacts/CNLabeledValue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSCharacterSet.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSLocale.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSOutputStream.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/NSURLRequest.h"
#include "Platform/Foundation/NSUUID.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/MapKit/MKMapView.h"
#include "Platform/MessageUI/MFMailComposeViewController.h"
#include "Platform/QRCodeReader/QRCodeReaderViewController.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/NSInvocation.h"
#include "Platform/Runtime/NSMethodSignature.h"
#include "Platform/StoreKit/SKStoreReviewController.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/ProgressOverlay.h"
#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIActivityViewController.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewCell.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UICollectionViewLayoutAttributes.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "Platform/UIKit/UIFeedbackGenerator.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageFilters.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UILayoutGuide.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIPageControl.h"
#include "Platform/UIKit/UIPasteboard.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIRefreshControl.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UISegmentedControl.h"
#include "Platform/UIKit/UIStackView.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITabBar.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIVisualEffectView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "Platform/VectorAnimation/VectorAnimation.h"
#include "Platform/VectorAnimation/VectorAnimationView.h"
#include "Platform/VideoPlayer/VideoPlayerView.h"
#include "Platform/WebKit/WKFrameInfo.h"
#include "Platform/WebKit/WKNavigation.h"
#include "Platform/WebKit/WKUIDelegate.h"
#include "Platform/WebKit/WKWebView.h"
#include "Platform/WebKit/WKWebViewConfiguration.h"

// Safe to call again and from several threads: the work sits in the initializer of a
// function-local static, which the language runs once, with concurrent first callers waiting until
// it ends.
void registerPlatform() {
  // If any registration throws, the static stays uninitialized and the next call runs the whole
  // lambda again from its start, registering the earlier groups a second time.
  static const bool done = [] {
    // The root class and the runtime's own messaging classes (blocks, invocations, method
    // signatures) go in ahead of every other group.
    objc::declareClasses<NSObject, NSBlock, NSInvocation, NSMethodSignature>();
    // Foundation's value, collection, date, notification and file classes; each mutable class is
    // listed right after its immutable counterpart.
    objc::declareClasses<NSNumber, NSString, NSData, NSNull, NSArray, NSMutableArray, NSDictionary, NSMutableDictionary,
                         NSCharacterSet, NSDate, NSDateFormatter, NSLocale, NSURL, NSUUID, NSError, NSIndexPath,
                         NSTimer, NSNotification, NSNotificationCenter, NSUserDefaults, NSFileManager, NSBundle,
                         NSValue, NSAttributedString, NSMutableAttributedString>();
    // The main interface group: views, controllers, feedback generators, and the camera, player
    // and QR reader classes. QRCodeReaderResult keeps a declaration that exposes value and
    // metadataType.
    objc::declareClasses<
        UIColor, UIFont, UIImage, CALayer, NSLayoutConstraint, UILayoutGuide, UIView, UILabel, UIImageView, UIControl,
        UIButton, UITableViewCell, UICollectionViewLayoutAttributes, UICollectionViewCell, UIWindow, UIViewController,
        UIScreen, UINavigationItem, UIBarButtonItem, UITabBarItem, UIApplication, UINavigationBar,
        UINavigationController, UITabBar, UITabBarController, UIAlertAction, UIAlertController,
        UIActivityViewController, UIPasteboard, MFMailComposeViewController, ProgressOverlay, UIFeedbackGenerator,
        UISelectionFeedbackGenerator, UINotificationFeedbackGenerator, UIImpactFeedbackGenerator, AVPlayer,
        UIImagePickerController, UIImageFilters, AVCaptureDevice, QRCodeReaderResult, QRCodeReaderViewController>();
    // A group of one; declareClasses treats a single class the same way, registering it and
    // keeping any declaration of its own.
    objc::declareClasses<SKStoreReviewController>();
    // The scrolling views and the collection layout classes.
    objc::declareClasses<UIScrollView, UITableView, UIRefreshControl, UICollectionViewLayout,
                         UICollectionViewFlowLayout, UICollectionView, UIPickerView>();
    // The custom widgets: the circular slider, vector animation and its view, and the video player
    // view.
    objc::declareClasses<CircularSlider, VectorAnimation, VectorAnimationView, VideoPlayerView>();
    // The gesture recognizer and the controls, with UISwitchTrack listed just ahead of UISwitch.
    objc::declareClasses<UIGestureRecognizer, UISwitchTrack, UISwitch, UISegmentedControl, UIPageControl, UIDatePicker,
                         UITextField, UITextView, UISearchBar>();
    objc::declareClasses<WKFrameInfo, WKWebView>();
    objc::declareClasses<UIActivityIndicatorView, UIStackView, UIVisualEffect, UIBlurEffect, UIVisualEffectView>();
    // The web-view group: request, preferences, configuration, navigation and back-forward classes
    // alongside the view.
    objc::declareClasses<NSURLRequest, WKFrameInfo, WKPreferences, WKWebViewConfiguration, WKNavigation,
                         WKNavigationAction, WKBackForwardListItem, WKWebView>();
    // Map annotation classes, then the map view.
    objc::declareClasses<MKPointAnnotation, MKAnnotationView, MKPinAnnotationView, MKMapView>();
    // The output stream ahead of the CSV writer.
    objc::declareClasses<NSOutputStream, CSVStreamWriter>();
    // Notification sound, content, triggers, requests, responses and settings, then the
    // notification center.
    objc::declareClasses<UNNotificationSound, UNMutableNotificationContent, UNNotificationTrigger,
                         UNTimeIntervalNotificationTrigger, UNCalendarNotificationTrigger, UNNotificationRequest,
                         UNNotification, UNNotificationResponse, UNNotificationSettings, UNUserNotificationCenter>();
    // Sign in with Apple: the request, provider, credential, authorization and controller classes,
    // plus NSPersonNameComponents.
    objc::declareClasses<ASAuthorizationAppleIDRequest, ASAuthorizationAppleIDProvider, NSPersonNameComponents,
                         ASAuthorizationAppleIDCredential, ASAuthorization, ASAuthorizationController>();
    objc::declareClasses<KISSmetricsClient>();
    // Contact records, their labelled values and field types, the fetch request and the contact
    // store.
    objc::declareClasses<CNContact, CNLabeledValue, CNPhoneNumber, CNPostalAddress, CNSocialProfile,
                         CNContactFetchRequest, CNContactStore>();
    // The delegate protocols are asked for through their protocol() functions, with the results
    // unused, so that both are reached within this one-time registration.
    WKUIDelegate::protocol();
    WKNavigationDelegate::protocol();
    // The value only gives the static something to hold; nothing reads it apart from the void cast
    // below.
    return true;
  }();
  (void)done;
}
