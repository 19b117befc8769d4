#pragma once
// The host's push commands and what `dump --json` shows of push messaging:
//
//   push receive JSON   the device receives a remote notification with that
//                       payload, as the push service delivers it (the path
//                       of a message from the backend's inbox)
//   push open N         the user opens delivered notification N (1-based,
//                       in the order of delivery), which then leaves the list
//
// "pushNotifications": {"received": [{"title", "body", "badge", "data"}]},
// one entry per payload received, oldest first (title, body and badge read
// from "aps", null where the payload has none; "data" every other
// top-level entry as received), and the "messaging" entry of the "backend"
// section: {"token": the first 8 characters of the device's registration
// token or null, "topics": the device's topics, sorted}.
#include "Platform/Runtime/Ref.h"

namespace BackendPushHostCommands {

/// Adds the command and the dump section to the host.
void registerWithHost();
/// The "messaging" entry of the "backend" section.
id messagingEntry();

}  // namespace BackendPushHostCommands
