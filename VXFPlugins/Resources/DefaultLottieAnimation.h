#pragma once
// The library's own resource "DefaultLottieAnimation" of type "json": the
// animation an animation view shows without a URL. Its text is built into
// the library from Resources/DefaultLottieAnimation.json, so it is always
// there.
#include <string_view>

namespace DefaultLottieAnimation {

inline constexpr std::string_view name = "DefaultLottieAnimation";
inline constexpr std::string_view type = "json";
/// The animation's JSON text.
std::string_view json();

}  // namespace DefaultLottieAnimation
