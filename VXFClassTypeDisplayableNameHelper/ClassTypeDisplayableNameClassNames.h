#pragma once
// The runtime names under which hosts find this library's classes. The
// registration checks that each is registered.
#include <array>
#include <string_view>

namespace ClassTypeDisplayableNameClassNames {

inline constexpr std::string_view VXObjectCachedNamesHelper = "VXObjectCachedNamesHelper";

inline constexpr std::array registered = {VXObjectCachedNamesHelper};

}  // namespace ClassTypeDisplayableNameClassNames
