#pragma once
// The core's own classes that its code finds by runtime name (where
// including the class would make a header cycle, or the class is chosen
// while an app description is read). Every such lookup names its class
// from here, and the core's registration checks that each is registered,
// so a misspelt name stops the start instead of degrading quietly.
#include <array>
#include <string_view>

namespace CoreClassNames {

inline constexpr std::string_view VXModel = "VXModel";
inline constexpr std::string_view VXVariable = "VXVariable";
inline constexpr std::string_view VXFunction = "VXFunction";
inline constexpr std::string_view VXCell = "VXCell";
inline constexpr std::string_view VXSegue = "VXSegue";
inline constexpr std::string_view VXViewController = "VXViewController";
inline constexpr std::string_view VXWindow = "VXWindow";
inline constexpr std::string_view EventActionParameter = "EventActionParameter";
inline constexpr std::string_view EventActionParameterBlockMethodArgumentHandleValueHelper =
    "EventActionParameterBlockMethodArgumentHandleValueHelper";
inline constexpr std::string_view VXAPIRequest = "VXAPIRequest";
inline constexpr std::string_view VXAPI = "VXAPI";
inline constexpr std::string_view VXAPIServer = "VXAPIServer";

/// Checked at registration.
inline constexpr std::array registered = {
    VXModel,
    VXVariable,
    VXFunction,
    VXCell,
    VXSegue,
    VXViewController,
    VXWindow,
    EventActionParameter,
    EventActionParameterBlockMethodArgumentHandleValueHelper,
    VXAPIRequest,
    VXAPI,
    VXAPIServer,
};

}  // namespace CoreClassNames
