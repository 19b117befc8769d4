#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Models/ImageAssets/VXImageAsset.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/VXApplication/VXApplication.h"
#include "UIKit/UIImage.h"

void VXImageAsset::declareRuntimeFace(VXClassDeclaration<VXImageAsset>& d) {
  using I = VXImageAsset;
  d.method("initWithName:source:", &I::initWithName);
  d.method("image", &I::image)
      .described("method_getImage", {}, VXMethodArgument::notNullClassMethodArgument(UIImage::staticClass()));
  d.method("setImage:", &I::setImage);
  d.property("source", &I::source, &I::setSource);
  // Without an asset, application or file manager there is no image.
  d.classMethod("getUIImageForVXImageAsset:inApplication:fileManager:",
                +[](Ref<I> asset, Ref<VXApplication> application, Ref<NSFileManager> fileManager) -> Ref<UIImage> {
                  if (!asset || !application || !fileManager) return nullptr;
                  return I::getUIImage(*asset, *application, *fileManager);
                });
  d.classMethod("overridenGetUIImages", &I::overridenGetUIImages);
  d.classMethod("setOverridenGetUIImages:", &I::setOverridenGetUIImages);
}
