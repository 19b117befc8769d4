#pragma once
// The image picker: presented like any other controller, it waits for the
// user, who picks an image file (the host's "pick FILE") or cancels (the
// host's "cancel"). Its delegate (held weakly) then hears
// "imagePickerController:didFinishPickingMediaWithInfo:" with the image
// under the original-image key (and under the edited-image key too when
// editing is allowed: the host picks without editing, so the edit is the
// whole image) or "imagePickerControllerDidCancel:". The picker stays on
// screen until someone dismisses it.
#include <string>

#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIViewController.h"

class NSDictionary;

enum UIImagePickerControllerSourceType : NSInteger {
  UIImagePickerControllerSourceTypePhotoLibrary = 0,
  UIImagePickerControllerSourceTypeCamera = 1,
};
VX_RUNTIME_ENUM_OPEN(UIImagePickerControllerSourceType);

class UIImagePickerController : public UIViewController {
  VX_OBJECT(UIImagePickerController, UIViewController)
 public:
  // The info dictionary's keys.
  static constexpr const char* OriginalImage = "UIImagePickerControllerOriginalImage";
  static constexpr const char* EditedImage = "UIImagePickerControllerEditedImage";
  static constexpr const char* MediaType = "UIImagePickerControllerMediaType";

  UIImagePickerController() = default;
  static Ref<UIImagePickerController> picker();

  UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
  void setSourceType(UIImagePickerControllerSourceType sourceType) { sourceType_ = sourceType; }
  /// False by default.
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allowsEditing) { allowsEditing_ = allowsEditing; }
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  /// The user picks the image: the delegate hears it with its info.
  void pick(const Ref<UIImage>& image);
  /// The user cancels: the delegate hears it.
  void cancel();
  /// The info of a pick of that image.
  Ref<NSDictionary> infoForImage(const Ref<UIImage>& image) const;

  static void declareRuntimeFace(objc::ClassDeclaration<UIImagePickerController>& d);

 private:
  UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceTypePhotoLibrary;
  bool allowsEditing_ = false;
  std::weak_ptr<NSObject> delegate_;
};
