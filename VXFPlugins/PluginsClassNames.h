/*
 * Each constant is a runtime class name as a string_view, and `registered` gathers all of them in
 * the order they are declared. Seventeen names are method providers and six, from VXTimer down,
 * are plugin views. Some names carry the "VXFPlugins." module prefix and others are bare, and each
 * must be spelled exactly as its class is registered for the registration's check to pass. The
 * registration reads this file only through `registered`.
 */
#pragma once
// The runtime names under which the core's table of offered classes
// (AvailableMethodsHelper) and app descriptions find this library's
// providers. The registration checks that each is registered.
#include <array>
#include <string_view>

namespace PluginsClassNames {

inline constexpr std::string_view VPLContacts = "VXFPlugins.VPLContacts";
inline constexpr std::string_view CNContact = "CNContact";
inline constexpr std::string_view CNPostalAddress = "CNPostalAddress";
inline constexpr std::string_view CSVStreamWriter = "CSVStreamWriter";
inline constexpr std::string_view VXLocalNotificationsHelper = "VXFPlugins.VXLocalNotificationsHelper";
inline constexpr std::string_view VXAppleAuthorizationHelper = "VXFPlugins.VXAppleAuthorizationHelper";
inline constexpr std::string_view VXAppleAuthorizationHelperAuthorizationSuccessModel =
    "VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel";
inline constexpr std::string_view VPLLocalizedPlugin = "VXFPlugins.VPLLocalizedPlugin";
inline constexpr std::string_view VPLWeatherIconsPlugin = "VXFPlugins.VPLWeatherIconsPlugin";
inline constexpr std::string_view AnalyticsClient = "AnalyticsClient";
inline constexpr std::string_view MFMailComposeViewController = "MFMailComposeViewController";
inline constexpr std::string_view VXMailComposeViewControllerDelegate =
    "VXFPlugins.VXMailComposeViewControllerDelegate";
inline constexpr std::string_view AVPlayer = "AVPlayer";
inline constexpr std::string_view AudioToolboxPlaySystemSoundHelper = "VXFPlugins.AudioToolboxPlaySystemSoundHelper";
inline constexpr std::string_view HapticGeneratorsHelper = "HapticGeneratorsHelper";
inline constexpr std::string_view ProgressOverlay = "ProgressOverlay";
inline constexpr std::string_view VPLQRCodeReader = "VPLQRCodeReader";

// The plugin views, as app descriptions name them under "class".
inline constexpr std::string_view VXTimer = "VXFPlugins.VXTimer";
inline constexpr std::string_view VXStopwatch = "VXFPlugins.VXStopwatch";
// Unlike the other views, this name is bare, with no module prefix, and it must stay in that exact
// form.
inline constexpr std::string_view VXCircularSlider = "VXCircularSlider";
inline constexpr std::string_view VXLottieAnimationView = "VXFPlugins.VXLottieAnimationView";
inline constexpr std::string_view VXYouTubePlayerView = "VXFPlugins.VXYouTubePlayerView";
inline constexpr std::string_view VXGADBannerView = "VXFPlugins.VXGADBannerView";

// The element type (string_view) and the count (23) are deduced from the initialiser. A constant
// added above but not added here is left out of the registration check.
inline constexpr std::array registered = {
    VPLContacts,
    CNContact,
    CNPostalAddress,
    CSVStreamWriter,
    VXLocalNotificationsHelper,
    VXAppleAuthorizationHelper,
    VXAppleAuthorizationHelperAuthorizationSuccessModel,
    VPLLocalizedPlugin,
    VPLWeatherIconsPlugin,
    AnalyticsClient,
    MFMailComposeViewController,
    VXMailComposeViewControllerDelegate,
    AVPlayer,
    AudioToolboxPlaySystemSoundHelper,
    HapticGeneratorsHelper,
    ProgressOverlay,
    VPLQRCodeReader,
    VXTimer,
    VXStopwatch,
    VXCircularSlider,
    VXLottieAnimationView,
    VXYouTubePlayerView,
    VXGADBannerView,
};

}  // namespace PluginsClassNames
