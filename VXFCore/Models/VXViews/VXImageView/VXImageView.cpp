/*
 * Connects the image view model to its UIImageView. The empty view comes from the editor's
 * delegate when the model conforms to its protocol, and is a plain UIImageView otherwise. Setting
 * an asset stores it and pushes its image into the view. URL loading and cancelling pass straight
 * to the UIImageView. The current value description is built from the stored asset's display name,
 * which is the only state the model keeps.
 */
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"

#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIImageView.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"

Ref<UIView> VXImageView::emptyUIViewWithFrame(const CGRect& frame) const {
  // The check is made on the model object itself; when it conforms, the delegate's answer is
  // returned as it is.
  if (conformsToProtocol(objc::protocol("VXImageViewStudioDelegate")))
    return objc::send<Ref<UIView>>(selfRef(), "getEmptyUIViewWithFrame:", frame);
  return UIImageView::viewWithFrame<UIImageView>(frame);
}

id VXImageView::initWithFrame(const CGRect& frame) {
  // The asset starts empty before the base initialiser builds the view, so a freshly initialised
  // image view describes no value.
  imageAsset_ = nullptr;
  return VXView::initWithFrame(frame);
}

// Explicit instantiation matching the extern template in the header, so the typed view's code is
// emitted here once.
template class VXTypedView<VXImageView, UIImageView, VXView>;

void VXImageView::setImageAsset(const Ref<VXImageAsset>& asset) {
  imageAsset_ = asset;
  // The source text is "asset " followed by the asset's unique id; without an asset the view's
  // image is cleared.
  if (asset) imageView()->setImageFromSource(asset->image(), "asset " + asset->uniqueId());
  else imageView()->setImage(nullptr);
}

void VXImageView::setImageWithURL(const Ref<NSURL>& url) { imageView()->setImageWithURL(url); }

void VXImageView::setImageWithURLPlaceholderImage(const Ref<NSURL>& url, const Ref<UIImage>& placeholder) {
  imageView()->setImageWithURL(url, placeholder);
}

void VXImageView::cancelImageRequest() { imageView()->cancelImageRequest(); }

std::optional<std::string> VXImageView::getCurrentValueDescription() const {
  // The description rests only on the stored asset, not on an image shown directly or downloaded.
  if (!imageAsset_) return std::nullopt;
  return VXViewCurrentValueDescription::describe(imageAsset_->displayName());
}
