/*
 * Converts images to and from the archive dictionary through the Base64 image codec, and declares
 * these operations on the runtime image class.
 */
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/ImageBase64Codec.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Values/UIImage+VXFCore.h"
#include "logging/Log.h"

Ref<UIImage> UIImageVXFCore::imageWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  const std::string* base64 = jsonDictionary ? JSONRead::text(*jsonDictionary, "base64") : nullptr;
  // No dictionary, no "base64" text, or text that does not decode all give no image.
  return base64 ? ImageBase64Codec::decode(*base64) : nullptr;
}

Ref<NSMutableDictionary> UIImageVXFCore::jsonDictionary(const UIImage& image) {
  auto dictionary = NSMutableDictionary::dictionary();
  // When encoding fails, the key is left out but the dictionary is still returned.
  if (auto base64 = ImageBase64Codec::encode(image))
    dictionary->setObject(NSString::stringWithUTF8String(std::move(*base64)), "base64");
  else VXFLog::log()->error("Cannot write the image as Base64 text");
  // "class" is written whether or not encoding succeeded.
  dictionary->setObject(NSString::stringWithUTF8String("UIImage"), "class");
  return dictionary;
}

void UIImageVXFCore::declareRuntimeFace(objc::ClassDeclaration<UIImage>& d) {
  // The archive form is made by these operations, which take the image itself.
  d.adopts("JSONDictEncodable");
  // The receiver is ignored, and the decoded image is a separate object.
  d.method(
      "initWithJSONDictionary:",
      +[](UIImage*, Ref<NSDictionary> json) { return UIImageVXFCore::imageWithJSONDictionary(json); });
  d.method("JSONDictionary", &UIImageVXFCore::jsonDictionary);
}
