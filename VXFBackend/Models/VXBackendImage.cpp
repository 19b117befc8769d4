/*
 * Represents a backend image that holds either a local picture or a download URL, never neither.
 * Each factory sets one of the two and halts on null. Equality compares the picture by identity
 * and the URL by value, and the hash follows the URL when there is one. The runtime can reach only
 * the download URL getter.
 */
#include "VXFBackend/Models/VXBackendImage.h"

#include <functional>

#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

// Only the picture is set; the URL stays null until another path provides one.
Ref<VXBackendImage> VXBackendImage::imageWithImage(Ref<UIImage> image) {
  if (!image) fatalError("A backend image needs a picture or a download URL");
  auto made = std::make_shared<VXBackendImage>();
  made->image_ = std::move(image);
  return made;
}

Ref<VXBackendImage> VXBackendImage::imageWithDownloadUrl(Ref<NSURL> downloadUrl) {
  if (!downloadUrl) fatalError("A backend image needs a picture or a download URL");
  auto made = std::make_shared<VXBackendImage>();
  made->downloadUrl_ = std::move(downloadUrl);
  return made;
}

// Pictures compare by pointer, so two URL-less images are equal only when they share the same
// picture object.
bool VXBackendImage::isEqual(const NSObject* other) const {
  if (other == this) return true;
  auto* image = dynamic_cast<const VXBackendImage*>(other);
  if (!image || image->objcClass() != objcClass() || image->image_ != image_) return false;
  if (!downloadUrl_ || !image->downloadUrl_) return !downloadUrl_ && !image->downloadUrl_;
  return downloadUrl_->isEqual(image->downloadUrl_.get());
}

// Agrees with isEqual: equal images have equal URLs, or no URL and the same picture pointer.
size_t VXBackendImage::hash() const {
  return downloadUrl_ ? downloadUrl_->hash() : std::hash<const UIImage*>()(image_.get());
}

std::string VXBackendImage::description() const {
  return "<VXBackendImage " + (downloadUrl_ ? downloadUrl_->absoluteString() : std::string("not uploaded")) + ">";
}

void VXBackendImage::declareRuntimeFace(VXClassDeclaration<VXBackendImage>& d) {
  // Without init, the runtime cannot create an image that has neither a picture nor a URL.
  d.withholds("init");  // made only with a picture or a download URL
  d.method("getDownloadNSUrl", &VXBackendImage::getDownloadNSUrl)
      .described("method_getDownloadUrl", {}, VXMethodArgument::notNullClassMethodArgument(NSURL::staticClass()))
      .displayed("Get Server Image URL");
}
