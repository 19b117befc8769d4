#pragma once
// What the platform's services share to ask the user for a permission: the
// screen to ask over, the permission alert, and the answers kept in the
// data folder ("Library/Privacy/<service>", one word a file), so that a
// later run with the same data folder is not asked again. An answer the
// folder cannot take holds for the rest of the run, and is told to
// FileWriteReports with the reason. A file there that holds no answer (no
// regular file, longer than a word) counts as none: it is never opened
// unless it is a regular file, and read within a small cap; standard error
// says once why.
#include <functional>
#include <string>
#include <string_view>

#include "Platform/Runtime/Ref.h"

class UIViewController;

namespace PermissionPrompt {

/// The key window's top screen, presented screens included; none without
/// a key window or root screen.
Ref<UIViewController> topScreen();

/// Presents the permission alert over `over`: `deny` (cancel style), then
/// `allow`; `answer` gets true for `allow`.
void present(const Ref<UIViewController>& over, const std::string& title, const std::string& message,
             const std::string& deny, const std::string& allow, std::function<void(bool granted)> answer);

/// The word stored for the service; empty when none is, or when its file
/// holds no answer (told once on standard error, with the reason).
std::string storedAnswer(std::string_view service);
/// Stores the word for the service; an empty word removes it. When the
/// file cannot be written (or removed), the word is kept in memory for the
/// data folder and told to FileWriteReports.
void storeAnswer(std::string_view service, std::string_view word);

}  // namespace PermissionPrompt
