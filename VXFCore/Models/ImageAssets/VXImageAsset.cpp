/*
 * Creates image assets and loads their images on demand, keeping the decoded image in the asset
 * once a load succeeds. getUIImage is the single loading path: when a process-wide table is set,
 * it answers from that table only; otherwise it reads the asset's file from the current
 * application's folder. image() wraps getUIImage with the cache and needs a current application.
 * The table lives in a function-local static, so every asset shares it.
 */
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Helpers/ApplicationFolder/ApplicationsManagerPath.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "logging/Log.h"

namespace {

Ref<NSDictionary>& overridenImagesSlot() {
  static Ref<NSDictionary> images;
  return images;
}

}  // namespace

std::optional<VXImageAsset::Source> VXImageAsset::sourceFromRawValue(NSInteger rawValue) {
  // Valid raw values are 1 through 5 and -1; for example, 3 gives `file` and 0 gives none.
  if ((rawValue >= 1 && rawValue <= 5) || rawValue == -1) return static_cast<Source>(rawValue);
  return std::nullopt;
}

Ref<VXImageAsset> VXImageAsset::initWithName(const std::string& name, Source source) {
  source_ = source;
  // The source is set before the base init, and the display name after it.
  VXObject::init();
  setDisplayName(name);
  return selfRef();
}

Ref<VXImageAsset> VXImageAsset::assetWithName(const std::string& name, Source source) {
  return std::make_shared<VXImageAsset>()->initWithName(name, source);
}

// The plain initialiser always ends in fatalError: an asset must have a name and a source.
id VXImageAsset::init() { fatalError("VXImageAsset has no plain initialiser: use initWithName:source:"); }

Ref<UIImage> VXImageAsset::image() {
  // Only a non-null image is kept, so a failed load is tried again on the next call.
  if (image_) return image_;
  auto application = VXCurrentApplication::current();
  if (!application) {
    VXFLog::log()->warning("No current application to read the image of image asset " + uniqueId());
    return nullptr;
  }
  image_ = getUIImage(*this, *application, *NSFileManager::defaultManager());
  return image_;
}

void VXImageAsset::setImage(Ref<UIImage> image) { image_ = std::move(image); }

Ref<UIImage> VXImageAsset::getUIImage(const VXImageAsset& asset, const VXCurrentApplication& application,
                                      NSFileManager& fileManager) {
  // While the table is set, the files are never read, even for an asset the table lacks; that
  // asset gets none and a warning.
  if (const Ref<NSDictionary>& overriden = overridenGetUIImages()) {
    auto image = cast<UIImage>(overriden->objectForKey(asset.uniqueId()));
    if (!image) VXFLog::log()->warning("No overriden image for image asset " + asset.uniqueId());
    return image;
  }
  const std::string path =
      ApplicationsManagerPath::pathForImageAssetUniqueId(asset.uniqueId(), application, fileManager);
  auto data = fileManager.contentsAtPath(path);
  if (!data) {
    VXFLog::log()->warning("Cannot read the file of image asset " + asset.uniqueId() + " at " + path);
    return nullptr;
  }
  // Decodes at scale 3.0, so the image's point size is a third of its pixel size.
  auto image = UIImage::imageWithData(data, 3.0);
  if (!image)
    VXFLog::log()->warning("The file of image asset " + asset.uniqueId() + " at " + path + " is not an image");
  return image;
}

const Ref<NSDictionary>& VXImageAsset::overridenGetUIImages() { return overridenImagesSlot(); }

void VXImageAsset::setOverridenGetUIImages(Ref<NSDictionary> images) { overridenImagesSlot() = std::move(images); }

Ref<VXImageAsset> VXImageAsset::ofCurrentApplication(const std::string& uniqueId) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // Returns none when there is no current application or it has no image asset indexer.
  if (!application || !application->archivedImageAssetsIndexer()) return nullptr;
  return application->archivedImageAssetsIndexer()->getImageAsset(uniqueId);
}
