#pragma once
// The image filters for user functions: nineteen operations of the filter
// facility on an image, each answering a new image.
#include "Platform/UIKit/UIImage.h"

template <class T> class VXClassDeclaration;

struct UIImageVXFMethodsFoundation {
  /// The described methods, listed under "UIImage".
  static void declareRuntimeFace(VXClassDeclaration<UIImage>& d);
};
