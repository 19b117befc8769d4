#include "Methods/UIPasteboard+Methods.h"

#include "Models/Invocations/VXClassDeclaration.h"

using Methods = UIPasteboardVXFMethodsFoundation;

void Methods::copyString(std::optional<std::string> text) {
  UIPasteboard::generalPasteboard()->setString(std::move(text));
}

std::optional<std::string> Methods::getCopiedString() { return UIPasteboard::generalPasteboard()->string(); }

void Methods::copyImage(Ref<UIImage> image) { UIPasteboard::generalPasteboard()->setImage(std::move(image)); }

Ref<UIImage> Methods::getCopiedImage() { return UIPasteboard::generalPasteboard()->image(); }

void Methods::declareRuntimeFace(VXClassDeclaration<UIPasteboard>& d) {
  using A = VXMethodArgument;
  d.classMethod("copyString:", &Methods::copyString)
      .described("method_copyString", {A::notNullNSStringClass()})
      .displayed("Copy Text into Pasteboard");
  d.classMethod("getCopiedString", &Methods::getCopiedString)
      .described("method_pasteString", {}, A::notNullNSStringClass())
      .displayed("Get Copied Text from Pasteboard");
  d.classMethod("copyImage:", &Methods::copyImage)
      .described("method_copyImage", {A::notNullClassMethodArgument(UIImage::staticClass())})
      .displayed("Copy Image into Pasteboard");
  d.classMethod("getCopiedImage", &Methods::getCopiedImage)
      .described("method_pasteImage", {}, A::notNullClassMethodArgument(UIImage::staticClass()))
      .displayed("Get Copied Image from Pasteboard");
}
