/*
 * Builds a notification request from an identifier, content and optional trigger, and registers
 * the class factory and its three getters with the runtime.
 */
#include "Platform/UserNotifications/UNNotificationRequest.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<UNNotificationRequest> UNNotificationRequest::requestWithIdentifier(std::string identifier,
                                                                        Ref<UNMutableNotificationContent> content,
                                                                        Ref<UNNotificationTrigger> trigger) {
  auto request = std::make_shared<UNNotificationRequest>();
  request->identifier_ = std::move(identifier);
  // Null content becomes an empty content object, so a request made here never has none; a null
  // trigger is kept and means the request falls due at once.
  request->content_ = content ? std::move(content) : std::make_shared<UNMutableNotificationContent>();
  request->trigger_ = std::move(trigger);
  return request;
}

void UNNotificationRequest::declareRuntimeFace(objc::ClassDeclaration<UNNotificationRequest>& d) {
  using R = UNNotificationRequest;
  d.classMethod("requestWithIdentifier:content:trigger:", &R::requestWithIdentifier);
  d.method("identifier", &R::identifier);
  d.method("content", &R::content);
  d.method("trigger", &R::trigger);
}
