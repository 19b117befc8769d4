#pragma once
// A view that shows one image. Nothing is rasterised: the view keeps the
// image, and its natural size is the image's size in points.
#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"

class UIImageView : public UIView {
  VX_OBJECT(UIImageView, UIView)
 public:
  const Ref<UIImage>& image() const { return image_; }
  void setImage(Ref<UIImage> image);

  /// The image's size; no intrinsic size without an image.
  CGSize intrinsicContentSize() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<UIImageView>& d);

 protected:
  bool defaultUserInteractionEnabled() const override { return false; }

 private:
  Ref<UIImage> image_;
};
