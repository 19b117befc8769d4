#pragma once
// The signed-in user's ID token of a hosted app, for the hosted services
// that send it (the database's `auth=`, the callable functions' and
// storage's Authorization header).
#include <functional>
#include <optional>
#include <string>

class FIRApp;

/// Answers later, on the main queue, with a fresh ID token of the app's
/// signed-in user: the kept one while it has more than five minutes left,
/// else (or with `forceRefresh`, after the service refused it) a new one
/// from the secure token service. None with an empty error while nobody is
/// signed in; none with the reason when the token cannot be had (offline,
/// a refused refresh, which also signs the user out, or an app that is not
/// hosted).
void currentIdToken(FIRApp& app, std::function<void(std::optional<std::string> token, std::string error)> completion,
                    bool forceRefresh = false);
