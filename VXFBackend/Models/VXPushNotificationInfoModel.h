#pragma once
// One push message as the push-handling model's functions read it: its
// title and body, the badge number it carries (none without one) and every
// other top-level entry of its payload as text (customData). Made once with
// all four and never changed; there is no plain initialiser.
//
// Runtime: "VXFBackend.VXPushNotificationInfoModel" (title, body, badge,
// customData, getUserInfoValueWithKey:, initWithTitle:body:badge:customData:;
// a plain init is a broken invariant) and its four described methods
// (VXPushNotificationInfoModel+Methods.cpp).
#include <optional>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"

template <class T> class VXClassDeclaration;

class VXPushNotificationInfoModel : public NSObject {
  VX_OBJECT_NAMED(VXPushNotificationInfoModel, NSObject, "VXFBackend.VXPushNotificationInfoModel")
 public:
  VXPushNotificationInfoModel() = default;  // made only through infoModel / initWithTitle
  /// `customData` maps texts to texts; an entry of any other kind is left out.
  static Ref<VXPushNotificationInfoModel> infoModel(std::string title, std::string body, Ref<NSNumber> badge,
                                                    const Ref<NSDictionary>& customData);
  id initWithTitle(std::string title, std::string body, Ref<NSNumber> badge, const Ref<NSDictionary>& customData);

  const std::string& title() const { return title_; }
  const std::string& body() const { return body_; }
  /// None when the message carries no badge.
  const Ref<NSNumber>& badge() const { return badge_; }
  /// Never none.
  const Ref<NSDictionary>& customData() const { return customData_; }
  /// The custom data's text under `key`, or none.
  std::optional<std::string> getUserInfoValueWithKey(const std::string& key) const;

  static void declareRuntimeFace(VXClassDeclaration<VXPushNotificationInfoModel>& d);

 private:
  std::string title_;
  std::string body_;
  Ref<NSNumber> badge_;
  Ref<NSDictionary> customData_ = std::make_shared<NSDictionary>();
};
