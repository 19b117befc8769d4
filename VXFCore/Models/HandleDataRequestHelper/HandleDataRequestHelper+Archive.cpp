// The archive of a data request as the screens keep it: the whole
// dictionary, written back as it was read.
#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSString.h"
#include "Helpers/JSON/JSONRead.h"
#include "Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "Models/VXViewController/VXViewController.h"

Ref<HandleDataRequestHelper> HandleDataRequestHelper::initWithJSONDictionaryParentVc(
    const Ref<NSDictionary>& jsonDictionary, const Ref<VXViewController>& parentVc) {
  VXObject::initWithJSONDictionary(jsonDictionary);
  archive_ = jsonDictionary;
  parentVc_ = parentVc;
  autoStartRequestWhenViewDidLoad_ =
      JSONRead::boolean(*jsonDictionary, "autoStartRequestWhenViewDidLoad").value_or(false);
  return selfRef();
}

Ref<HandleDataRequestHelper> HandleDataRequestHelper::helperWithJSONDictionary(
    const Ref<NSDictionary>& jsonDictionary, const Ref<VXViewController>& parentVc) {
  return std::make_shared<HandleDataRequestHelper>()->initWithJSONDictionaryParentVc(jsonDictionary, parentVc);
}

Ref<NSMutableDictionary> HandleDataRequestHelper::jsonDictionary() const {
  auto dictionary = std::make_shared<NSMutableDictionary>(archive_->entries());
  dictionary->setObject(NSString::stringWithUTF8String(uniqueId()), "uniqueId");
  if (storedDisplayName()) dictionary->setObject(NSString::stringWithUTF8String(*storedDisplayName()), "displayName");
  return dictionary;
}
