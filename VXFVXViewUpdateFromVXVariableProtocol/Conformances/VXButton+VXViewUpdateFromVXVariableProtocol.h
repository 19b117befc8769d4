#pragma once
// The button's conformance: a value sets the button's title, image asset
// or image for the normal state through the button's described methods
// (none: the empty title; a text; a number: its text; an image asset; an
// image); any other value leaves the button unchanged. It supports exactly
// NSString, NSNumber, IntNumber, VXImageAsset and UIImage, never a list.
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"

struct VXButtonVXViewUpdateFromVXVariableProtocol {
  static void updateUsingValue(VXButton& button, const id& value);
  static bool isSupportingUpdateValueFromClass(const ObjCClass* cls, bool isArray);
  static void declareRuntimeFace(objc::ClassDeclaration<VXButton>& d);
};
