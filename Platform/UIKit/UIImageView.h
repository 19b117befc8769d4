#pragma once
// A view that shows one image. Nothing is rasterised: the view keeps the
// image, and its natural size is the image's size in points.
//
// It also loads images from URLs (the image-loading facility of image
// views): setImageWithURL fetches "http", "https" or "file" URLs on a
// worker (Network/HTTPFetch.h), decodes there, and shows the image on the
// main queue. The placeholder, when given, shows at once; without one the
// view keeps what it shows. Any failure (another scheme, an HTTP error, a
// time-out, a body over the size limit, data that is no image or an image
// of too many pixels) is logged on standard error and leaves the view as
// it is. A new load, cancelImageRequest or setImage supersedes a running
// one, whose result is then dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIView.h"

class HTTPFetchCancellation;
class NSURL;

class UIImageView : public UIView {
  VX_OBJECT(UIImageView, UIView)
 public:
  const Ref<UIImage>& image() const { return image_; }
  /// Shows the image; its source becomes unknown and a running load stops.
  void setImage(Ref<UIImage> image);
  /// Shows the image and says where it came from (for the host's dump).
  void setImageFromSource(Ref<UIImage> image, std::string source);
  /// A URL, or what the owner said (an asset's id, ...); empty when unknown.
  const std::string& imageSource() const { return imageSource_; }

  /// The limits of loading from URLs, for every image view.
  struct URLLoading {
    double timeoutSeconds = 30;
    size_t maxBytes = size_t{20} << 20;
    int64_t maxPixelCount = int64_t{4096} * 4096;
  };
  static URLLoading& urlLoading();

  /// Called on the main queue when a load ends: the image shown, or none
  /// and why not. Not called for a superseded load.
  using URLLoadCompletion = std::function<void(const Ref<UIImage>& image, const std::string& failure)>;
  /// Starts loading the URL (none does nothing); see above.
  void setImageWithURL(const Ref<NSURL>& url, Ref<UIImage> placeholder = nullptr, URLLoadCompletion completion = {});
  /// Stops the running load, if any; the view keeps what it shows.
  void cancelImageRequest();
  bool isLoadingImage() const { return loading_ != nullptr; }

  /// The image's size; no intrinsic size without an image.
  CGSize intrinsicContentSize() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<UIImageView>& d);

 protected:
  bool defaultUserInteractionEnabled() const override { return false; }

 private:
  void showImage(Ref<UIImage> image, std::string source);

  Ref<UIImage> image_;
  std::string imageSource_;
  /// The running load's cancellation; its identity tells a current result
  /// from a superseded one.
  std::shared_ptr<HTTPFetchCancellation> loading_;
};
