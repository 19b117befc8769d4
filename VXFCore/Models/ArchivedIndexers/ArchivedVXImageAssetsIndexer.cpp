/*
 * Image assets stored through the general archive: storing, building and deleting go to its
 * protected helpers, and declareRuntimeFace exposes them as runtime messages.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"

#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedVXImageAssetsIndexer::setImageAsset(const Ref<VXImageAsset>& imageAsset) { setObject(imageAsset); }

Ref<VXImageAsset> ArchivedVXImageAssetsIndexer::getImageAsset(std::string_view key) const {
  // buildObjectOf casts the built object to VXImageAsset. Passing false means a stored object of
  // another class answers none instead of stopping.
  return buildObjectOf<VXImageAsset>(key, false);
}

void ArchivedVXImageAssetsIndexer::deleteImageAsset(const VXImageAsset& imageAsset) { deleteObject(imageAsset); }

void ArchivedVXImageAssetsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXImageAssetsIndexer>& d) {
  using A = ArchivedVXImageAssetsIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setImageAsset:", &A::setImageAsset,
                                        "getImageAssetWithKey:", &A::getImageAsset,
                                        "deleteImageAsset:", &A::deleteImageAsset);
}
