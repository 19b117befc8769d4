#pragma once
// The on-screen keyboard's notifications, posted on the default
// notification centre by the host, and the keys of their details:
//   UIKeyboardFrameEndUserInfoKey           the keyboard's frame once shown
//                                           or hidden (NSValue, a rectangle
//                                           in screen coordinates)
//   UIKeyboardAnimationDurationUserInfoKey  the length of the keyboard's
//                                           animation in seconds (NSNumber)

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
