#pragma once
// The image view's conformance, through the image view's described
// methods: none clears the image asset; a text is loaded as a URL (a text
// that is no valid URL passes no URL); a URL is loaded; an image asset or
// an image is shown; a record image of the backend ("VXBackendImage", known
// by name) goes to the backend's described method "setBackendImage:" when
// the image view has it. Any other value leaves the view unchanged. It
// supports exactly NSURL, NSString, UIImage, VXImageAsset and
// VXBackendImage, never a list.
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"

struct VXImageViewVXViewUpdateFromVXVariableProtocol {
  static void updateUsingValue(VXImageView& imageView, const id& value);
  static bool isSupportingUpdateValueFromClass(const ObjCClass* cls, bool isArray);
  static void declareRuntimeFace(objc::ClassDeclaration<VXImageView>& d);
};
