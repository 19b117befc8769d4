/*
 * Declares what the runtime sees of an image asset: the argument initialiser, image access with a
 * described getter, the source property and the class-wide override table. The plain "init" is
 * withheld, so runtime callers can create an asset only through initWithName:source:.
 */
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

void VXImageAsset::declareRuntimeFace(VXClassDeclaration<VXImageAsset>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using I = VXImageAsset;
  d.method("initWithName:source:", &I::initWithName);
  d.method("image", &I::image)
      .described("method_getImage", {}, VXMethodArgument::notNullClassMethodArgument(UIImage::staticClass()));
  d.method("setImage:", &I::setImage);
  d.property("source", &I::source, &I::setSource);
  // "getUIImageForVXImageAsset:inApplication:fileManager:" is declared with
  // the application (ApplicationArgumentMethods).
  d.classMethod("overridenGetUIImages", &I::overridenGetUIImages);
  d.classMethod("setOverridenGetUIImages:", &I::setOverridenGetUIImages);
}
