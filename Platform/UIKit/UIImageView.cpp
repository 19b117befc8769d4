#include "UIKit/UIImageView.h"

#include "Runtime/ClassDeclaration.h"
#include "UIKit/NSLayoutEnums.h"

void UIImageView::setImage(Ref<UIImage> image) {
  image_ = std::move(image);
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

CGSize UIImageView::intrinsicContentSize() const {
  return image_ ? image_->size() : CGSize{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
}

void UIImageView::declareRuntimeFace(objc::ClassDeclaration<UIImageView>& d) {
  d.property("image", &UIImageView::image, &UIImageView::setImage);
}
