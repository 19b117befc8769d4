#pragma once
// The runtime names under which the core's table of offered classes
// (AvailableMethodsHelper) and app descriptions find this library's
// providers. The registration checks that each is registered.
#include <array>
#include <string_view>

namespace MethodsFoundationClassNames {

inline constexpr std::string_view NSString = "NSString";
inline constexpr std::string_view UIActivityViewController = "UIActivityViewController";
inline constexpr std::string_view UIAlertAction = "UIAlertAction";
inline constexpr std::string_view UIAlertController = "UIAlertController";
inline constexpr std::string_view UIImagePickerController = "UIImagePickerController";
inline constexpr std::string_view UIImage = "UIImage";

inline constexpr std::array registered = {NSString, UIActivityViewController, UIAlertAction, UIAlertController,
                                           UIImagePickerController, UIImage};

}  // namespace MethodsFoundationClassNames
