#pragma once
// The application's image assets (VXImageAsset), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"

class ArchivedVXImageAssetsIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedVXImageAssetsIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedVXImageAssetsIndexer")
 public:
  ArchivedVXImageAssetsIndexer() = default;

  /// Stores the object's text under its unique id.
  virtual void setImageAsset(const Ref<VXImageAsset>& imageAsset);
  /// A new object built from the text under the key; none without a text
  /// or when it is not of VXImageAsset.
  virtual Ref<VXImageAsset> getImageAsset(std::string_view key) const;
  /// Deletes the object's text.
  virtual void deleteImageAsset(const VXImageAsset& imageAsset);

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedVXImageAssetsIndexer>& d);
};
