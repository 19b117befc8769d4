/*
 * Picks the image view's described setter for a bound value. A text becomes a URL, and the backend
 * image, known only by its runtime name, is handed on only when the view's class adopts the
 * backend protocol.
 */
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXImageView+VXViewUpdateFromVXVariableProtocol.h"

#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageViewBackendImageMethodProtocol.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXViewUpdateConformance.h"

using namespace VXViewUpdateConformance;

namespace {

/// The record image value of the backend, which this library does not link:
/// known by its runtime name.
constexpr std::string_view backendImageClassName = "VXBackendImage";

}  // namespace

void VXImageViewVXViewUpdateFromVXVariableProtocol::updateUsingValue(VXImageView& imageView, const id& value) {
  const char* builder = nullptr;
  id shown = value;
  // A null value also goes to setImageAsset, which is how the image is cleared.
  if (!value || cast<VXImageAsset>(value)) {
    builder = "method_setImageAsset";
  } else if (auto text = cast<NSString>(value)) {
    builder = "method_setImageWithUrl";
    // The text is converted before the call, so the setter always receives a URL object or
    // whatever URLWithString gives back.
    shown = NSURL::URLWithString(text->UTF8String());
  } else if (cast<NSURL>(value)) {
    builder = "method_setImageWithUrl";
  } else if (cast<UIImage>(value)) {
    builder = "method_setImage";
  } else if (isKindOfClassNamed(*value, backendImageClassName) &&
             imageView.objcClass()->conformsToProtocol(VXImageViewBackendImageMethodProtocol::protocol())) {
    builder = VXImageViewBackendImageMethodProtocol::method_setBackendImage;
  } else {
    return;
  }
  invokeDescribed(imageView.self(), VXImageView::staticClass(), builder, {shown});
}

bool VXImageViewVXViewUpdateFromVXVariableProtocol::isSupportingUpdateValueFromClass(const ObjCClass* cls,
                                                                                     bool isArray) {
  // For support, the backend class must match the name exactly. A null class is rejected before
  // its name is read.
  return !isArray && (isOneOf(cls, {NSURL::staticClass(), NSString::staticClass(), UIImage::staticClass(),
                                    VXImageAsset::staticClass()}) ||
                      (cls && cls->name() == backendImageClassName));
}

void VXImageViewVXViewUpdateFromVXVariableProtocol::declareRuntimeFace(objc::ClassDeclaration<VXImageView>& d) {
  declare<VXImageViewVXViewUpdateFromVXVariableProtocol>(d, Reached::byMessage);
}
