/*
 * Maps a bound value to one of the button's described setters, always for state 0
 * (UIControlStateNormal). An image asset is checked before an image, and both before text. An
 * unmatched value returns early without any call.
 */
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXButton+VXViewUpdateFromVXVariableProtocol.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXViewUpdateConformance.h"

using namespace VXViewUpdateConformance;

void VXButtonVXViewUpdateFromVXVariableProtocol::updateUsingValue(VXButton& button, const id& value) {
  const id normalState = NSNumber::numberWithUnsignedLongLong(0);
  const char* builder = nullptr;
  id shown = value;
  if (cast<VXImageAsset>(value)) {
    builder = "method_setImageAssetForState";
  } else if (cast<UIImage>(value)) {
    builder = "method_setImageForState";
  } else if (Ref<NSString> title = textOf(value, false)) {
    builder = "method_setTitleForState";
    shown = title;
  } else {
    return;
  }
  // The arguments are in builder order, the value first and then the state.
  invokeDescribed(button.self(), VXButton::staticClass(), builder, {shown, normalState});
}

bool VXButtonVXViewUpdateFromVXVariableProtocol::isSupportingUpdateValueFromClass(const ObjCClass* cls, bool isArray) {
  // isOneOf compares class pointers exactly, so an unlisted subclass of these classes is not
  // supported.
  return !isArray && isOneOf(cls, {NSString::staticClass(), NSNumber::staticClass(), IntNumber::staticClass(),
                                   VXImageAsset::staticClass(), UIImage::staticClass()});
}

void VXButtonVXViewUpdateFromVXVariableProtocol::declareRuntimeFace(objc::ClassDeclaration<VXButton>& d) {
  declare<VXButtonVXViewUpdateFromVXVariableProtocol>(d, Reached::byMessage);
}
