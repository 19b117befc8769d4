#pragma once
// A local notification the app asks for: its identifier, what it shows and
// when it falls due (none: at once).
//
// Runtime: "UNNotificationRequest" (class requestWithIdentifier:content:trigger:,
// identifier, content, trigger).
#include <string>

#include "Platform/UserNotifications/UNMutableNotificationContent.h"
#include "Platform/UserNotifications/UNNotificationTrigger.h"

class UNNotificationRequest : public NSObject {
  VX_OBJECT(UNNotificationRequest, NSObject)
 public:
  UNNotificationRequest() = default;
  static Ref<UNNotificationRequest> requestWithIdentifier(std::string identifier,
                                                          Ref<UNMutableNotificationContent> content,
                                                          Ref<UNNotificationTrigger> trigger);
  const std::string& identifier() const { return identifier_; }
  const Ref<UNMutableNotificationContent>& content() const { return content_; }
  const Ref<UNNotificationTrigger>& trigger() const { return trigger_; }
  static void declareRuntimeFace(objc::ClassDeclaration<UNNotificationRequest>& d);

 private:
  std::string identifier_;
  Ref<UNMutableNotificationContent> content_;
  Ref<UNNotificationTrigger> trigger_;
};
