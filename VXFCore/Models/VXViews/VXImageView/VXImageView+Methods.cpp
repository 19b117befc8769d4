/*
 * Declares the image view model's runtime face: the typed and empty view, its current value
 * description, the imageAsset property, and the described methods, listed after the view's.
 */
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"

void VXImageView::declareRuntimeFace(VXClassDeclaration<VXImageView>& d) {
  using I = VXImageView;
  using A = VXMethodArgument;
  ObjCClass* const asset = VXImageAsset::staticClass();
  ObjCClass* const image = UIImage::staticClass();
  ObjCClass* const url = NSURL::staticClass();
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  declareEmptyUIView(d);
  d.adopts(VXViewCurrentValueDescription::protocol());
  d.method("getCurrentValueDescription", &I::getCurrentValueDescription);

  d.property("imageAsset", &I::imageAsset, &I::setImageAsset);

  d.listsSuperclassEntriesFirst();
  d.described("method_getImageAsset", "imageAsset", {}, A::nullableClassMethodArgument(asset));
  // Image getters and setters marked for "view" act on the UIImageView, while the asset ones act
  // on the model's imageAsset.
  d.described("method_getImage", "image", {}, A::nullableClassMethodArgument(image)).on("view");
  d.described("method_setImageAsset", "setImageAsset:", {A::nullableClassMethodArgument(asset)});
  d.described("method_setImage", "setImage:", {A::nullableClassMethodArgument(image)}).on("view");
  // The URL methods are the model's own; with a placeholder, the placeholder must be a non-null
  // UIImage while the URL may be null.
  d.method("setImageWithURL:", &I::setImageWithURL)
      .described("method_setImageWithUrl", {A::nullableClassMethodArgument(url)});
  d.method("setImageWithURL:placeholderImage:", &I::setImageWithURLPlaceholderImage)
      .described("method_setImageWithUrlAndPlaceholderImage",
                 {A::nullableClassMethodArgument(url), A::notNullClassMethodArgument(image)});
  // Listed with no arguments and shown under its own display name.
  d.method("cancelImageRequest", &I::cancelImageRequest)
      .listed("method_cancelImageRequest")
      .displayed("Cancel Image Download Request");
}
