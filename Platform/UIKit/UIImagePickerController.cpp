/*
 * Delivers the user's choice to the delegate. pick builds an info dictionary with infoForImage and
 * sends the did-finish selector; cancel sends the did-cancel selector. Each first locks the weakly
 * held delegate and checks that it responds to the selector, so a missing or partial delegate
 * hears nothing.
 */
#include "Platform/UIKit/UIImagePickerController.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"

Ref<UIImagePickerController> UIImagePickerController::picker() {
  auto picker = std::make_shared<UIImagePickerController>();
  picker->init();
  return picker;
}

Ref<NSDictionary> UIImagePickerController::infoForImage(const Ref<UIImage>& image) const {
  auto info = NSMutableDictionary::dictionary();
  info->setObject(NSString::stringWithUTF8String("public.image"), MediaType);
  info->setObject(image, OriginalImage);
  // The edited-image key holds the same image object as the original key, and only when editing is
  // allowed.
  if (allowsEditing_) info->setObject(image, EditedImage);
  return info;
}

void UIImagePickerController::pick(const Ref<UIImage>& image) {
  const char* selector = "imagePickerController:didFinishPickingMediaWithInfo:";
  if (auto delegate = this->delegate(); delegate && delegate->respondsToSelector(selector)) {
    // The NativePlace object lives until the end of this block, so it spans exactly the delegate
    // call below.
    const FailureInjection::NativePlace place("an image picked by the user: the delegate's did-finish-picking");
    objc::send<void>(delegate, selector, self(), infoForImage(image));
  }
}

void UIImagePickerController::cancel() {
  const char* selector = "imagePickerControllerDidCancel:";
  if (auto delegate = this->delegate(); delegate && delegate->respondsToSelector(selector)) {
    const FailureInjection::NativePlace place("an image picker cancelled by the user: the delegate's did-cancel");
    objc::send<void>(delegate, selector, self());
  }
}

void UIImagePickerController::declareRuntimeFace(objc::ClassDeclaration<UIImagePickerController>& d) {
  using C = UIImagePickerController;
  d.property("sourceType", &C::sourceType, &C::setSourceType);
  d.property("allowsEditing", &C::allowsEditing, &C::setAllowsEditing);
  d.property("delegate", &C::delegate, &C::setDelegate);
}
