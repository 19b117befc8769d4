#pragma once
// What the device does with a remote notification that the push service
// hands it (the backend client's inbox, or the host's `push receive`): the
// payload, the notification's user info, is
//
//   1. kept in the list of received notifications, in order of arrival;
//   2. listed as delivered in the notification center, with the user's
//      permission, when it shows something: the content's title and body
//      are the texts of "aps" → "alert" ("alert" as a text is the body),
//      its badge the number "aps" → "badge", its user info the payload;
//   3. handed to the application delegate's
//      application:didReceiveRemoteNotification:fetchCompletionHandler:,
//      when it answers it, whose completion handler may be called once;
//   4. told on the default notification center (DidReceiveNotification).
//
// Main thread only.
#include <string>
#include <vector>

#include "Platform/Runtime/Ref.h"

class NSDictionary;
class UNMutableNotificationContent;

namespace RemoteNotifications {

/// Posted once a payload has been taken, as above.
inline constexpr const char* DidReceiveNotification = "RemoteNotificationsDidReceiveNotification";
/// The delegate's selector.
inline constexpr const char* DidReceiveSelector = "application:didReceiveRemoteNotification:fetchCompletionHandler:";

/// Takes one payload, as above; `identifier` names the notification's
/// request in the delivered list.
void deliver(const Ref<NSDictionary>& userInfo, const std::string& identifier);
/// The notification's content as the payload describes it: texts and badge
/// of "aps", the payload as user info; missing or mistyped parts are left
/// empty.
Ref<UNMutableNotificationContent> contentOfPayload(const Ref<NSDictionary>& userInfo);
/// The payloads received since the process started (or the last reset).
const std::vector<Ref<NSDictionary>>& received();
/// Forgets the received payloads (between tests).
void resetForTesting();

}  // namespace RemoteNotifications
