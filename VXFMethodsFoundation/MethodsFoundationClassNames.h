/*
 * Declares the fourteen runtime names of this library's providers as constexpr string views. It
 * gathers them in one array, which registration hands to the runtime check.
 */
#pragma once
// The runtime names under which the core's table of offered classes
// (AvailableMethodsHelper) and app descriptions find this library's
// providers. The registration checks that each is registered.
#include <array>
#include <string_view>

namespace MethodsFoundationClassNames {

inline constexpr std::string_view NSString = "NSString";
inline constexpr std::string_view UIActivityViewController = "UIActivityViewController";
// The only module-qualified name here; the others are the bare names of the platform classes they
// extend.
inline constexpr std::string_view CryptoMethodsHelper = "VXFMethodsFoundation.CryptoMethodsHelper";
inline constexpr std::string_view NSUUID = "NSUUID";
inline constexpr std::string_view SKStoreReviewController = "SKStoreReviewController";
inline constexpr std::string_view NSTimer = "NSTimer";
inline constexpr std::string_view UIPasteboard = "UIPasteboard";
inline constexpr std::string_view NSDate = "NSDate";
inline constexpr std::string_view NSDateFormatter = "NSDateFormatter";
inline constexpr std::string_view NSURL = "NSURL";

// These four match the providers declared in registration's second batch; the check treats them
// like the rest.
inline constexpr std::string_view UIAlertAction = "UIAlertAction";
inline constexpr std::string_view UIAlertController = "UIAlertController";
inline constexpr std::string_view UIImagePickerController = "UIImagePickerController";
inline constexpr std::string_view UIImage = "UIImage";

// The element type is deduced as std::string_view and the size as 14. A name added above reaches
// the check only if it is also added to this array.
inline constexpr std::array registered = {NSString,
                                          UIActivityViewController,
                                          CryptoMethodsHelper,
                                          NSUUID,
                                          SKStoreReviewController,
                                          NSTimer,
                                          UIPasteboard,
                                          NSDate,
                                          NSDateFormatter,
                                          NSURL,
                                          UIAlertAction,
                                          UIAlertController,
                                          UIImagePickerController,
                                          UIImage};

}  // namespace MethodsFoundationClassNames
