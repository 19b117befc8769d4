#pragma once
// The image picker for user functions: a camera or photo-library picker,
// made to be shown later or presented at once over a screen, whose result
// reaches two blocks of the app through a block delegate, or a screen set
// as its delegate.
#include <utility>
#include <vector>

#include "VXFMethodsFoundation/Methods/UIImagePickerControllerBlocksDelegate.h"

template <class T> class VXClassDeclaration;
class VXMethod;
class VXProtocol;
class VXViewController;

struct UIImagePickerControllerVXFMethodsFoundation {
  using SuccessBlock = UIImagePickerControllerBlocksDelegate::SuccessBlock;
  using CancelBlock = UIImagePickerControllerBlocksDelegate::CancelBlock;

  static Ref<UIImagePickerController> classInitCamera();
  static Ref<UIImagePickerController> classInitLibrary();
  static void cameraFullHandle(Ref<VXViewController> screen, SuccessBlock successBlock, CancelBlock cancelBlock);
  static void libraryFullHandle(Ref<VXViewController> screen, SuccessBlock successBlock, CancelBlock cancelBlock);
  static void createAndAssignBlockDelegate(UIImagePickerController* picker, SuccessBlock successBlock,
                                           CancelBlock cancelBlock);

  /// A picker of that source with a block delegate, presented over the
  /// screen; without a screen nothing is shown (logged).
  static void presentWithBlocks(UIImagePickerControllerSourceType source, const Ref<VXViewController>& screen,
                                SuccessBlock successBlock, CancelBlock cancelBlock);

  /// One pair: the `setDelegate:` entry and the image-picker foundation
  /// protocol a screen given to it implements (nothing reads it).
  static std::vector<std::pair<Ref<VXMethod>, Ref<VXProtocol>>> vxMethodsThatNeedsVXProtocol();

  /// The described methods; adopts HasVXMethodThatNeedVXProtocolProtocol.
  static void declareRuntimeFace(VXClassDeclaration<UIImagePickerController>& d);
};
