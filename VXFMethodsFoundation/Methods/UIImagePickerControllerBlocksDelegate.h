#pragma once
// A picker's delegate that hands its result to two blocks of the app: the
// success block gets the original image and the edited one (or none), the
// cancel block nothing. Either way the picker is then asked to go. The
// class keeps each delegate it generated alive (`activeDelegates`) until
// its picker finishes, since a picker holds its delegate weakly; a
// delegate serves one pick, and callbacks after that are ignored.
#include <functional>
#include <vector>

#include "Platform/UIKit/UIImagePickerController.h"

class NSDictionary;

class UIImagePickerControllerBlocksDelegate : public NSObject {
  VX_OBJECT(UIImagePickerControllerBlocksDelegate, NSObject)
 public:
  using SuccessBlock = std::function<void(Ref<UIImage> originalImage, Ref<UIImage> editedImage)>;
  using CancelBlock = std::function<void()>;

  UIImagePickerControllerBlocksDelegate() = default;
  /// A new delegate, listed in `activeDelegates`.
  static Ref<UIImagePickerControllerBlocksDelegate> generateDelegate(SuccessBlock successBlock,
                                                                     CancelBlock cancelBlock);
  /// A new delegate, not listed.
  static Ref<UIImagePickerControllerBlocksDelegate> delegateWithBlocks(SuccessBlock successBlock,
                                                                       CancelBlock cancelBlock);

  /// The success block with the info's images, then the picker goes. Info
  /// without an original image calls no block (logged).
  void imagePickerControllerDidFinishPickingMediaWithInfo(const Ref<UIImagePickerController>& picker,
                                                          const Ref<NSDictionary>& info);
  void imagePickerControllerDidCancel(const Ref<UIImagePickerController>& picker);
  /// Asks the picker to dismiss itself (animated) and unlists this delegate.
  void dismissPickerAndRemoveDelegate(const Ref<UIImagePickerController>& picker);

  /// Whether one of the callbacks has run.
  bool hasFinished() const { return finished_; }
  static const std::vector<Ref<UIImagePickerControllerBlocksDelegate>>& activeDelegates();

  static void declareRuntimeFace(objc::ClassDeclaration<UIImagePickerControllerBlocksDelegate>& d);

 private:
  static std::vector<Ref<UIImagePickerControllerBlocksDelegate>>& listed();

  SuccessBlock successBlock_;
  CancelBlock cancelBlock_;
  bool finished_ = false;
};
