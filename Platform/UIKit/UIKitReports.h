#pragma once
// Calls the UIKit stand-ins ignore or correct, as the platform does (an
// index outside a segmented control's segments, a keyboard type that names
// none), told to whoever listens: the core logs them as errors, so a user
// function that passes such a value hears of it. Without a listener they
// pass silently.
#include <functional>
#include <string>

namespace UIKitReports {

using Listener = std::function<void(const std::string& message)>;

/// Set while the libraries register, before any other thread starts; an
/// empty function stops the reports.
void setListener(Listener listener);
/// Tells the listener why a call was ignored or corrected.
void ignored(const std::string& message);

}  // namespace UIKitReports
