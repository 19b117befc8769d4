/*
 * Forwards four class methods to the general pasteboard, two for text and two for images. Each is
 * described for user functions with an identifier, argument and result kinds, and a display name.
 */
#include "VXFMethodsFoundation/Methods/UIPasteboard+Methods.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

using PasteboardMethods = UIPasteboardVXFMethodsFoundation;

void PasteboardMethods::copyString(std::optional<std::string> text) {
  UIPasteboard::generalPasteboard()->setString(std::move(text));
}

std::optional<std::string> PasteboardMethods::getCopiedString() { return UIPasteboard::generalPasteboard()->string(); }

void PasteboardMethods::copyImage(Ref<UIImage> image) { UIPasteboard::generalPasteboard()->setImage(std::move(image)); }

Ref<UIImage> PasteboardMethods::getCopiedImage() { return UIPasteboard::generalPasteboard()->image(); }

void PasteboardMethods::declareRuntimeFace(VXClassDeclaration<UIPasteboard>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  // The text argument is described as not-null, though the C++ signature also accepts none.
  d.classMethod("copyString:", &PasteboardMethods::copyString)
      .described("method_copyString", {A::notNullNSStringClass()})
      .displayed("Copy Text into Pasteboard");
  // The result is described as not-null text, while getCopiedString can answer none.
  d.classMethod("getCopiedString", &PasteboardMethods::getCopiedString)
      .described("method_pasteString", {}, A::notNullNSStringClass())
      .displayed("Get Copied Text from Pasteboard");
  // Image arguments and results are described by the UIImage class taken from the runtime, not by
  // a text kind.
  d.classMethod("copyImage:", &PasteboardMethods::copyImage)
      .described("method_copyImage", {A::notNullClassMethodArgument(UIImage::staticClass())})
      .displayed("Copy Image into Pasteboard");
  d.classMethod("getCopiedImage", &PasteboardMethods::getCopiedImage)
      .described("method_pasteImage", {}, A::notNullClassMethodArgument(UIImage::staticClass()))
      .displayed("Get Copied Image from Pasteboard");
}
