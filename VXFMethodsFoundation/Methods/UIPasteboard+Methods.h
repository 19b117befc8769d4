#pragma once
// The general pasteboard's text and image for user functions.
#include <optional>
#include <string>

#include "Platform/UIKit/UIPasteboard.h"

template <class T> class VXClassDeclaration;

struct UIPasteboardVXFMethodsFoundation {
  /// Makes the text the pasteboard's text (none clears it).
  static void copyString(std::optional<std::string> text);
  /// The pasteboard's text, or none when it holds none.
  static std::optional<std::string> getCopiedString();
  static void copyImage(Ref<UIImage> image);
  /// The pasteboard's image, or none when it holds none.
  static Ref<UIImage> getCopiedImage();

  /// The described methods, listed under "UIPasteboard".
  static void declareRuntimeFace(VXClassDeclaration<UIPasteboard>& d);
};
