/*
 * Turns a push payload into notification content and carries it through the device's steps: the
 * payload is recorded, listed in the notification center when it has text, handed to the app
 * delegate, then announced on the default notification center. contentOfPayload reads only
 * aps.alert (a dictionary with title and body, or a bare string used as the body) and aps.badge,
 * ignoring any key of the wrong type.
 */
#include "Platform/UserNotifications/RemoteNotifications.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UserNotifications/UNMutableNotificationContent.h"
#include "Platform/UserNotifications/UNNotificationRequest.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"

namespace RemoteNotifications {

namespace {

std::vector<Ref<NSDictionary>>& receivedPayloads() {
  static std::vector<Ref<NSDictionary>> payloads;
  return payloads;
}

}  // namespace

Ref<UNMutableNotificationContent> contentOfPayload(const Ref<NSDictionary>& userInfo) {
  auto content = std::make_shared<UNMutableNotificationContent>();
  // A null payload gives empty content with no user info set, so its userInfo getter yields an
  // empty dictionary.
  if (!userInfo) return content;
  content->setUserInfo(userInfo);
  auto aps = cast<NSDictionary>(userInfo->objectForKey("aps"));
  if (!aps) return content;
  id alert = aps->objectForKey("alert");
  if (auto texts = cast<NSDictionary>(alert)) {
    if (auto title = cast<NSString>(texts->objectForKey("title"))) content->setTitle(title->UTF8String());
    if (auto body = cast<NSString>(texts->objectForKey("body"))) content->setBody(body->UTF8String());
  } else if (auto body = cast<NSString>(alert)) {
    content->setBody(body->UTF8String());
  }
  // A Boolean NSNumber is refused as a badge, so "badge": true sets none.
  if (auto badge = cast<NSNumber>(aps->objectForKey("badge")); badge && !badge->isBoolean()) content->setBadge(badge);
  return content;
}

void deliver(const Ref<NSDictionary>& userInfo, const std::string& identifier) {
  // A null payload becomes an empty dictionary, so the received list, the content and the delegate
  // never see null.
  const Ref<NSDictionary> payload = userInfo ? userInfo : std::make_shared<NSDictionary>();
  receivedPayloads().push_back(payload);
  Ref<UNMutableNotificationContent> content = contentOfPayload(payload);
  // A silent notification (nothing to show) reaches the app only.
  if (!content->title().empty() || !content->body().empty()) {
    // No trigger: the request stands for a notification already delivered, dated at the main run
    // loop's clock; the center still drops it unless notifications are authorized.
    auto request = UNNotificationRequest::requestWithIdentifier(identifier, content, nullptr);
    UNUserNotificationCenter::currentNotificationCenter()->addDeliveredNotification(
        std::make_shared<UNNotification>(RunLoop::main().clock()->dateNow(), std::move(request)));
  }
  auto application = UIApplication::sharedApplication();
  id delegate = application->delegate();
  // The arrival is told whatever the app's handling of it did; a failure of
  // that handling goes on after.
  FirstFailure::then(
      [&] {
        if (delegate && delegate->respondsToSelector(DidReceiveSelector)) {
          const FailureInjection::NativePlace place("a push received: the app delegate's did-receive");
          // The completion handler handed to the delegate is a block that does nothing when
          // called.
          objc::send<void>(delegate, DidReceiveSelector, id(application), id(payload),
                           NSBlock::make(std::function<void(NSUInteger)>([](NSUInteger) {})));
        }
      },
      [] { NSNotificationCenter::defaultCenter()->postNotificationName(DidReceiveNotification); });
}

const std::vector<Ref<NSDictionary>>& received() { return receivedPayloads(); }

void resetForTesting() { receivedPayloads().clear(); }

}  // namespace RemoteNotifications
