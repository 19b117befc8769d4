#pragma once
// The value of an image field of a backend record: a picture taken on the
// device that is not uploaded yet, the download URL of a stored picture,
// or both once the picture has been uploaded. A stored record keeps only
// the URL's text.
//
// A value: two are equal when they hold equal download URLs (or none) and
// the same picture object (or none).
//
// Runtime: "VXBackendImage", without module prefix; the plain initialiser
// is refused. Its described method gives the download URL to user
// functions.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSURL;
class UIImage;
template <class T> class VXClassDeclaration;

class VXBackendImage : public NSObject {
  VX_OBJECT(VXBackendImage, NSObject)
 public:
  VXBackendImage() = default;  // not initialised yet: use a factory

  /// A picture of the device, not uploaded: no download URL. The picture
  /// must be given.
  static Ref<VXBackendImage> imageWithImage(Ref<UIImage> image);
  /// A stored picture: its download URL, which must be given, and no
  /// picture.
  static Ref<VXBackendImage> imageWithDownloadUrl(Ref<NSURL> downloadUrl);

  const Ref<NSURL>& downloadUrl() const { return downloadUrl_; }
  void setDownloadUrl(Ref<NSURL> downloadUrl) { downloadUrl_ = std::move(downloadUrl); }
  const Ref<UIImage>& image() const { return image_; }
  void setImage(Ref<UIImage> image) { image_ = std::move(image); }

  /// Sets the download URL after an upload; the picture stays.
  void updateDownloadUrl(Ref<NSURL> downloadUrl) { setDownloadUrl(std::move(downloadUrl)); }
  bool isUploaded() const { return downloadUrl_ != nullptr; }
  /// The download URL, or none before the upload.
  Ref<NSURL> getDownloadNSUrl() const { return downloadUrl_; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override;

  static void declareRuntimeFace(VXClassDeclaration<VXBackendImage>& d);

 private:
  Ref<NSURL> downloadUrl_;
  Ref<UIImage> image_;
};
