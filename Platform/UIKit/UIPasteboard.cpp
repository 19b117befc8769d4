/*
 * Keeps one shared pasteboard that holds a text or an image: setting either one clears the other.
 */
#include "Platform/UIKit/UIPasteboard.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<UIPasteboard> UIPasteboard::generalPasteboard() {
  // Made on the first call and then shared for the rest of the run.
  static const Ref<UIPasteboard> pasteboard = std::make_shared<UIPasteboard>();
  return pasteboard;
}

void UIPasteboard::setString(std::optional<std::string> text) {
  // Only a present text clears the image, so passing none leaves a held image in place.
  if (text) image_.reset();
  string_ = std::move(text);
}

void UIPasteboard::setImage(Ref<UIImage> image) {
  if (image) string_.reset();
  image_ = std::move(image);
}

void UIPasteboard::clear() {
  string_.reset();
  image_.reset();
}

void UIPasteboard::declareRuntimeFace(objc::ClassDeclaration<UIPasteboard>& d) {
  d.classMethod("generalPasteboard", &UIPasteboard::generalPasteboard);
  d.property("string", &UIPasteboard::string, &UIPasteboard::setString);
  d.property("image", &UIPasteboard::image, &UIPasteboard::setImage);
}
