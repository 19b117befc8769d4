#include "VXFPluginsRegistration.h"

#include "Methods/AppleAuthorization/VXAppleAuthorizationHelper.h"
#include "Methods/AppleAuthorization/VXAppleAuthorizationHelperAuthorizationSuccessModel.h"
#include "Methods/Analytics/KISSmetricsClient+VXFPlugins.h"
#include "Methods/CSVStreamWriter/CSVStreamWriter+VXFPlugins.h"
#include "Methods/Contacts/VPLContacts+CNContact+Methods.h"
#include "Methods/Contacts/VPLContacts.h"
#include "Methods/LocalNotifications/VXApplication+VXFPlugins.h"
#include "Methods/LocalNotifications/VXLocalNotificationsHelper.h"
#include "Methods/Localized/VPLLocalizedPlugin.h"
#include "Methods/MailCompose/MFMailComposeViewController+VXFPlugins.h"
#include "Methods/MailCompose/VXMailComposeViewControllerDelegate.h"
#include "Methods/MailCompose/VXModel+MFMailComposeViewControllerDelegate.h"
#include "Methods/Media/AVPlayer+VXFPlugins.h"
#include "Methods/Media/AudioToolboxPlaySystemSoundHelper.h"
#include "Methods/Media/HapticGeneratorsHelper.h"
#include "Methods/Media/ProgressOverlay+VXFPlugins.h"
#include "Methods/QRCodeReader/VPLQRCodeReader.h"
#include "Methods/QRCodeReader/VPLQRCodeReaderBlocksDelegate.h"
#include "Methods/WeatherIcons/VPLWeatherIconsPlugin.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "PluginsClassNames.h"
#include "Runtime/ObjCRuntime.h"
#include "VXFCoreRegistration.h"
#include "Views/VXCircularSlider/VXCircularSlider.h"
#include "Views/VXGADBannerView/VXGADBannerView.h"
#include "Views/VXLottieAnimationView/VXLottieAnimationView.h"
#include "Views/VXStopwatch/VXStopwatch.h"
#include "Views/VXTimer/VXTimer.h"
#include "Views/VXYouTubePlayerView/VXYouTubePlayerView.h"

void registerVXFPlugins() {
  static const bool done = [] {
    registerVXFCore();
    objc::declareClasses<VPLContacts, CNContactVXFPlugins, CNPostalAddressVXFPlugins, CSVStreamWriterVXFPlugins,
                         VXLocalNotificationsHelper, VXApplicationVXFPlugins, VXAppleAuthorizationHelper,
                         VXAppleAuthorizationHelperAuthorizationSuccessModel, VPLLocalizedPlugin,
                         VPLWeatherIconsPlugin, KISSmetricsClientVXFPlugins, MFMailComposeViewControllerVXFPlugins,
                         VXMailComposeViewControllerDelegate, VXModelMFMailComposeViewControllerDelegate,
                         AVPlayerVXFPlugins, AudioToolboxPlaySystemSoundHelper, HapticGeneratorsHelper,
                         ProgressOverlayVXFPlugins, VPLQRCodeReader, VPLQRCodeReaderBlocksDelegate>();
    objc::declareClasses<VXTimer, VXStopwatch, VXCircularSlider, VXLottieAnimationView, VXYouTubePlayerView,
                         VXGADBannerView>();
    objc::requireRegisteredClasses("VXFPlugins", PluginsClassNames::registered);
    return true;
  }();
  (void)done;
}
