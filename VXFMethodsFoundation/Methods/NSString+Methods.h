#pragma once
// Text handling for user functions. For now one described method: joining
// two texts into a new one.
#include "Foundation/NSString.h"

template <class T> class VXClassDeclaration;

struct NSStringVXFMethodsFoundation {
  /// A new text: the first followed by the second.
  static Ref<NSString> appendWithFirstString(Ref<NSString> first, Ref<NSString> second);

  /// The described methods, listed under "NSString".
  static void declareRuntimeFace(VXClassDeclaration<NSString>& d);
};
