#include <algorithm>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIImageView.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/Models/Values/UIImage+VXFCore.h"

namespace {

/// The image object under "image" when every value of it is a text.
Ref<NSDictionary> imageObject(const NSDictionary& json) {
  Ref<NSDictionary> image = JSONRead::dictionary(json, "image");
  if (!image) return nullptr;
  const bool allTexts =
      std::ranges::all_of(*image->allValues(), [](const id& value) { return cast<NSString>(value) != nullptr; });
  return allTexts ? image : nullptr;
}

}  // namespace

id VXImageView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  imageAsset_ = nullptr;
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;  // VXView has required keys of it
  if (Ref<NSDictionary> image = imageObject(json)) {
    imageView()->setImageFromSource(UIImageVXFCore::imageWithJSONDictionary(image), "embedded");
  } else if (const std::string* assetId = JSONRead::text(json, "imageAssetUniqueId")) {
    // An id that no asset has gives no asset and no image.
    setImageAsset(VXImageAsset::ofCurrentApplication(*assetId));
  }
  return self();
}

Ref<NSMutableDictionary> VXImageView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  if (imageAsset_) json->setObject(NSString::stringWithUTF8String(imageAsset_->uniqueId()), "imageAssetUniqueId");
  else if (const Ref<UIImage>& image = imageView()->image())
    json->setObject(UIImageVXFCore::jsonDictionary(*image), "image");
  return json;
}
