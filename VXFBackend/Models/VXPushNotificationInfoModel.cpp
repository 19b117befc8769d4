/*
 * Builds a push message model and answers lookups in its custom data. infoModel makes an empty
 * model and fills it through initWithTitle, which keeps only text-to-text entries, so
 * getUserInfoValueWithKey only ever finds text.
 */
#include "VXFBackend/Models/VXPushNotificationInfoModel.h"

#include "Platform/Foundation/NSString.h"

Ref<VXPushNotificationInfoModel> VXPushNotificationInfoModel::infoModel(std::string title, std::string body,
                                                                        Ref<NSNumber> badge,
                                                                        const Ref<NSDictionary>& customData) {
  auto model = std::make_shared<VXPushNotificationInfoModel>();
  model->initWithTitle(std::move(title), std::move(body), std::move(badge), customData);
  return model;
}

id VXPushNotificationInfoModel::initWithTitle(std::string title, std::string body, Ref<NSNumber> badge,
                                              const Ref<NSDictionary>& customData) {
  title_ = std::move(title);
  body_ = std::move(body);
  badge_ = std::move(badge);
  std::vector<NSDictionary::Entry> texts;
  // A null customData still leaves an empty dictionary, so customData_ is never null after init.
  if (customData)
    for (const auto& entry : customData->entries())
      if (cast<NSString>(entry.key) && cast<NSString>(entry.value)) texts.push_back(entry);
  customData_ = std::make_shared<NSDictionary>(std::move(texts));
  return self();
}

std::optional<std::string> VXPushNotificationInfoModel::getUserInfoValueWithKey(const std::string& key) const {
  auto value = cast<NSString>(customData_->objectForKey(key));
  // An absent key gives none.
  if (!value) return std::nullopt;
  return value->UTF8String();
}
