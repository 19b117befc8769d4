#pragma once
// An image on a screen: the model of one UIImageView. The app description
// gives it an embedded image ("image") or one of the application's image
// assets ("imageAssetUniqueId"); user functions read and set the image or
// the asset, and load an image from a URL (with or without a placeholder
// shown meanwhile) through UIImageView's loading (see UIImageView.h: any
// failure is logged and leaves the view as it was).
//
// The model stores the asset; the shown image lives in the UIImageView.
// Setting the asset shows its image (none clears it); showing an image
// directly, or by download, leaves the asset as it was.
//
// Archive, after the view keys: "image" (an image object whose values are
// texts) wins over "imageAssetUniqueId"; a value of another form counts as
// absent. Written back: the asset's id when there is an asset, else the
// shown image when there is one, else neither.
//
// Runtime: "VXImageView", adopting "VXViewCurrentValueDescription"; its face
// is listed in docs/runtime-faces.md.
#include <optional>
#include <string>

#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class NSURL;
class UIImage;
class UIImageView;
class VXImageAsset;

class VXImageView;
extern template class VXTypedView<VXImageView, UIImageView, VXView>;

class VXImageView : public VXTypedView<VXImageView, UIImageView, VXView> {
  VX_OBJECT(VXImageView, VXView)
 public:
  VXImageView() = default;  // not initialised yet: use an initialiser

  id initWithFrame(const CGRect& frame) override;
  /// initWithView is refused with this broken invariant.
  static constexpr const char* kRefusedInitWithView =
      "Use of unimplemented initializer 'init(view:)' for class 'VXFCore.VXImageView'";
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;
  /// A new UIImageView with the frame; when the image view adopts the
  /// editor's runtime protocol "VXImageViewStudioDelegate", the view its
  /// "getEmptyUIViewWithFrame:" answers instead.
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override;

  /// The UIKit view, which must be a UIImageView.
  Ref<UIImageView> imageView() const { return typedUIView(); }

  const Ref<VXImageAsset>& imageAsset() const { return imageAsset_; }
  /// Stores the asset and shows its image (none: no image).
  void setImageAsset(const Ref<VXImageAsset>& asset);

  /// Starts loading the image at the URL into the view; none does nothing.
  void setImageWithURL(const Ref<NSURL>& url);
  /// The same, showing the placeholder until the image arrives.
  void setImageWithURLPlaceholderImage(const Ref<NSURL>& url, const Ref<UIImage>& placeholder);
  /// Stops the view's running download, if any.
  void cancelImageRequest();

  /// The asset's display name without spaces and tabs at its ends; none
  /// without an asset or when that is empty.
  std::optional<std::string> getCurrentValueDescription() const;

  static void declareRuntimeFace(VXClassDeclaration<VXImageView>& d);

 private:
  Ref<VXImageAsset> imageAsset_;
};
