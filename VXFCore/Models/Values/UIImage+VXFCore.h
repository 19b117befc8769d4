#pragma once
// The archive form of images, so that an image can stand in the app
// description: {"base64": the image's PNG as Base64 text, "class": "UIImage"}.
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/UIImage.h"

struct UIImageVXFCore {
  /// The image the Base64 text under "base64" holds ("class" is not read);
  /// none when that text is missing or is not an image.
  static Ref<UIImage> imageWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// An image that cannot be encoded is logged and written without "base64",
  /// so that reading it back gives no image rather than a wrong one.
  static Ref<NSMutableDictionary> jsonDictionary(const UIImage& image);

  static void declareRuntimeFace(objc::ClassDeclaration<UIImage>& d);
};
