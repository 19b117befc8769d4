#include "Models/ImageAssets/VXImageAsset.h"
#include "Models/Invocations/VXMethod.h"
#include "UIKit/UIImage.h"

std::vector<Ref<VXMethod>> VXImageAsset::availableMethods() { return {method_getImage()}; }

Ref<VXMethod> VXImageAsset::method_getImage() {
  return VXMethod::methodWithObjectClass(staticClass(), std::nullopt, "image", {},
                                         VXMethodArgument::notNullClassMethodArgument(UIImage::staticClass()));
}
