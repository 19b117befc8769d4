#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXImageView+VXViewUpdateFromVXVariableProtocol.h"

#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXViewUpdateConformance.h"

using namespace VXViewUpdateConformance;

void VXImageViewVXViewUpdateFromVXVariableProtocol::updateUsingValue(VXImageView& imageView, const id& value) {
  const char* builder = nullptr;
  id shown = value;
  if (!value || cast<VXImageAsset>(value)) {
    builder = "method_setImageAsset";
  } else if (auto text = cast<NSString>(value)) {
    builder = "method_setImageWithUrl";
    shown = NSURL::URLWithString(text->UTF8String());
  } else if (cast<NSURL>(value)) {
    builder = "method_setImageWithUrl";
  } else if (cast<UIImage>(value)) {
    builder = "method_setImage";
  } else {
    return;
  }
  invokeDescribed(imageView.self(), VXImageView::staticClass(), builder, {shown});
}

bool VXImageViewVXViewUpdateFromVXVariableProtocol::isSupportingUpdateValueFromClass(const ObjCClass* cls,
                                                                                     bool isArray) {
  return !isArray && isOneOf(cls, {NSURL::staticClass(), NSString::staticClass(), UIImage::staticClass(),
                                   VXImageAsset::staticClass()});
}

void VXImageViewVXViewUpdateFromVXVariableProtocol::declareRuntimeFace(objc::ClassDeclaration<VXImageView>& d) {
  declare<VXImageViewVXViewUpdateFromVXVariableProtocol>(d);
}
