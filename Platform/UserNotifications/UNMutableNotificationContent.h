#pragma once
// What a notification shows: title, body, whether it plays the default
// sound, the badge number the app icon takes on delivery (none: unchanged)
// and, for a remote notification, the payload it came with (its user info).
//
// Runtime: "UNNotificationSound" (class defaultSound) and
// "UNMutableNotificationContent" (title, body, sound, badge, userInfo, each
// with its setter).
#include <optional>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"

class UNNotificationSound : public NSObject {
  VX_OBJECT(UNNotificationSound, NSObject)
 public:
  UNNotificationSound() = default;
  /// The platform's default notification sound, the same object each time.
  static Ref<UNNotificationSound> defaultSound();
  static void declareRuntimeFace(objc::ClassDeclaration<UNNotificationSound>& d);
};

class UNMutableNotificationContent : public NSObject {
  VX_OBJECT(UNMutableNotificationContent, NSObject)
 public:
  UNMutableNotificationContent() = default;

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& body() const { return body_; }
  void setBody(std::string body) { body_ = std::move(body); }
  /// None: silent.
  const Ref<UNNotificationSound>& sound() const { return sound_; }
  void setSound(Ref<UNNotificationSound> sound) { sound_ = std::move(sound); }
  const Ref<NSNumber>& badge() const { return badge_; }
  void setBadge(Ref<NSNumber> badge) { badge_ = std::move(badge); }
  /// Never none: empty unless set.
  Ref<NSDictionary> userInfo() const { return userInfo_ ? userInfo_ : std::make_shared<NSDictionary>(); }
  void setUserInfo(Ref<NSDictionary> userInfo) { userInfo_ = std::move(userInfo); }

  static void declareRuntimeFace(objc::ClassDeclaration<UNMutableNotificationContent>& d);

 private:
  std::string title_;
  std::string body_;
  Ref<UNNotificationSound> sound_;
  Ref<NSNumber> badge_;
  Ref<NSDictionary> userInfo_;
};
