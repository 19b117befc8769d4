#pragma once
// A named image of the application: an archived object standing for one
// PNG file in the application folder ("VXImageAssets/<unique id>.png").
// The image is read and decoded (at scale 3) on the first read of `image`
// and kept in the asset object; a class-wide table can supply every
// asset's image instead of the files.
#include <optional>

#include "Platform/Runtime/RuntimeEnum.h"
#include "VXFCore/Models/VXObject/VXObject.h"

class NSFileManager;
class UIImage;
class VXCurrentApplication;
template <class T> class VXClassDeclaration;

class VXImageAsset : public VXObject {
  VX_OBJECT(VXImageAsset, VXObject)
 public:
  /// Where the image came from; archived as its integer, never acted on.
  enum class Source : NSInteger {
    photoLibrary = 1,
    camera = 2,
    file = 3,
    web = 4,
    generated = 5,
    unknown = -1,
  };
  /// The source with that archived value, or none.
  static std::optional<Source> sourceFromRawValue(NSInteger rawValue);

  VXImageAsset() = default;  // not initialised yet: use an initialiser

  /// A new asset with a fresh unique id, `name` as display name and no
  /// image read yet.
  Ref<VXImageAsset> initWithName(const std::string& name, Source source);
  static Ref<VXImageAsset> assetWithName(const std::string& name, Source source);
  /// Assets always have a name and a source: the plain initialiser is a
  /// broken invariant.
  id init() override;
  /// Reads "source" (required, one of the six values) and the envelope.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope and "source".
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The image, read from the asset's file (or the override table) on the
  /// first read and then kept. None, with a warning, when it cannot be had
  /// (no current application, no file, not image data); a later read tries
  /// again.
  virtual Ref<UIImage> image();
  /// Replaces the kept image; later reads answer it without reading a file.
  virtual void setImage(Ref<UIImage> image);
  virtual Source source() const { return source_; }
  virtual void setSource(Source source) { source_ = source; }

  /// The current application's asset of that unique id (made afresh); none
  /// without a current application or such an asset.
  static Ref<VXImageAsset> ofCurrentApplication(const std::string& uniqueId);

  /// The image of `asset`, uncached: the override table's entry while the
  /// table is set, otherwise the decoded file of the asset in `application`'s
  /// folder. None when there is none.
  static Ref<UIImage> getUIImage(const VXImageAsset& asset, const VXCurrentApplication& application,
                                 NSFileManager& fileManager);

  /// Unique id to image, for every asset of the process; none (the
  /// default) means the files are read.
  static const Ref<NSDictionary>& overridenGetUIImages();
  static void setOverridenGetUIImages(Ref<NSDictionary> images);

  /// Its image, source and image table, and its described method.
  static void declareRuntimeFace(VXClassDeclaration<VXImageAsset>& d);

 private:
  Ref<UIImage> image_;
  Source source_ = Source::unknown;
};

VX_RUNTIME_ENUM(VXImageAsset::Source, VXImageAsset::sourceFromRawValue);
