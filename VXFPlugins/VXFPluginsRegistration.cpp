/*
 * Registers the plugin library with the runtime exactly once. It registers the core first, then
 * declares the method-provider classes and the plugin views. Last, it checks by runtime name that
 * every class listed in PluginsClassNames has been registered. Every caller runs through the one
 * guarded initialisation, so it may be called from any place that needs the plugins.
 */
#include "VXFPlugins/VXFPluginsRegistration.h"

#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFPlugins/Methods/Analytics/KISSmetricsClient+VXFPlugins.h"
#include "VXFPlugins/Methods/AppleAuthorization/VXAppleAuthorizationHelper.h"
#include "VXFPlugins/Methods/AppleAuthorization/VXAppleAuthorizationHelperAuthorizationSuccessModel.h"
#include "VXFPlugins/Methods/CSVStreamWriter/CSVStreamWriter+VXFPlugins.h"
#include "VXFPlugins/Methods/Contacts/VPLContacts+CNContact+Methods.h"
#include "VXFPlugins/Methods/Contacts/VPLContacts.h"
#include "VXFPlugins/Methods/LocalNotifications/VXApplication+VXFPlugins.h"
#include "VXFPlugins/Methods/LocalNotifications/VXLocalNotificationsHelper.h"
#include "VXFPlugins/Methods/Localized/VPLLocalizedPlugin.h"
#include "VXFPlugins/Methods/MailCompose/MFMailComposeViewController+VXFPlugins.h"
#include "VXFPlugins/Methods/MailCompose/VXMailComposeViewControllerDelegate.h"
#include "VXFPlugins/Methods/MailCompose/VXModel+MFMailComposeViewControllerDelegate.h"
#include "VXFPlugins/Methods/Media/AVPlayer+VXFPlugins.h"
#include "VXFPlugins/Methods/Media/AudioToolboxPlaySystemSoundHelper.h"
#include "VXFPlugins/Methods/Media/HapticGeneratorsHelper.h"
#include "VXFPlugins/Methods/Media/ProgressOverlay+VXFPlugins.h"
#include "VXFPlugins/Methods/QRCodeReader/VPLQRCodeReader.h"
#include "VXFPlugins/Methods/QRCodeReader/VPLQRCodeReaderBlocksDelegate.h"
#include "VXFPlugins/Methods/WeatherIcons/VPLWeatherIconsPlugin.h"
#include "VXFPlugins/PluginsClassNames.h"
#include "VXFPlugins/Views/VXCircularSlider/VXCircularSlider.h"
#include "VXFPlugins/Views/VXGADBannerView/VXGADBannerView.h"
#include "VXFPlugins/Views/VXLottieAnimationView/VXLottieAnimationView.h"
#include "VXFPlugins/Views/VXStopwatch/VXStopwatch.h"
#include "VXFPlugins/Views/VXTimer/VXTimer.h"
#include "VXFPlugins/Views/VXYouTubePlayerView/VXYouTubePlayerView.h"

void registerVXFPlugins() {
  // A function-local static is initialised once, and the language makes that thread-safe. Later
  // calls skip the lambda. If the lambda throws, the static stays uninitialised and the next call
  // runs the whole sequence again.
  static const bool done = [] {
    // This runs before the declarations below because the plugin views build on core view types
    // such as VXView and VXControl.
    registerVXFCore();
    // These are the method providers and the extensions of existing classes, each declared through
    // its static declareRuntimeFace.
    objc::declareClasses<VPLContacts, CNContactVXFPlugins, CNPostalAddressVXFPlugins, CSVStreamWriterVXFPlugins,
                         VXLocalNotificationsHelper, VXApplicationVXFPlugins, VXAppleAuthorizationHelper,
                         VXAppleAuthorizationHelperAuthorizationSuccessModel, VPLLocalizedPlugin, VPLWeatherIconsPlugin,
                         KISSmetricsClientVXFPlugins, MFMailComposeViewControllerVXFPlugins,
                         VXMailComposeViewControllerDelegate, VXModelMFMailComposeViewControllerDelegate,
                         AVPlayerVXFPlugins, AudioToolboxPlaySystemSoundHelper, HapticGeneratorsHelper,
                         ProgressOverlayVXFPlugins, VPLQRCodeReader, VPLQRCodeReaderBlocksDelegate>();
    // The plugin views are declared in a separate call, after the providers.
    objc::declareClasses<VXTimer, VXStopwatch, VXCircularSlider, VXLottieAnimationView, VXYouTubePlayerView,
                         VXGADBannerView>();
    // Only the names in the list are checked, under the label "VXFPlugins". A class declared above
    // whose runtime name is not in that list goes unchecked.
    objc::requireRegisteredClasses("VXFPlugins", PluginsClassNames::registered);
    // The value exists only to give the static something to initialise.
    return true;
  }();
  (void)done;
}
