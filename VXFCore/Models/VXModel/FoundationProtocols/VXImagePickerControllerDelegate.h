#pragma once
// The foundation protocol of the image picker's delegate: a screen made a
// picker's delegate answers its finish and its cancel with user functions
// (VXModelImagePickerCallbacks runs them). Not among the protocols a
// model's respondsToSelector: searches.
// Runtime: "VXFCore.VXImagePickerControllerDelegate".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class NSDictionary;
class UIImagePickerController;
class VXModel;

class VXImagePickerControllerDelegate : public VXFoundationProtocol<VXImagePickerControllerDelegate> {
  VX_OBJECT_NAMED(VXImagePickerControllerDelegate, VXFoundationProtocol<VXImagePickerControllerDelegate>,
                  "VXFCore.VXImagePickerControllerDelegate")
 public:
  static constexpr const char* didFinishPicking = "imagePickerController:didFinishPickingMediaWithInfo:";
  static constexpr const char* didCancel = "imagePickerControllerDidCancel:";

  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();
  /// "imagePickerVC", "info", "originalImage", "edittedImage" (may be
  /// nil) for the finish; "imagePickerVC" for the cancel; on VXModel.
  static Ref<VXFunctionInterface> interfaceOf(const VXFoundationCallback& callback);

  static void declareRuntimeFace(objc::ClassDeclaration<VXImagePickerControllerDelegate>& d);
};

/// What a model does as an image picker's delegate: runs its function of
/// the interface, if any, and then asks the picker to go; without the
/// function, nothing. Picked media without an image (a movie) runs no
/// function: it is logged and the picker goes.
struct VXModelImagePickerCallbacks {
  static void imagePickerControllerDidFinishPickingMediaWithInfo(VXModel* model, Ref<UIImagePickerController> picker,
                                                                 Ref<NSDictionary> info);
  static void imagePickerControllerDidCancel(VXModel* model, Ref<UIImagePickerController> picker);

  static void declareRuntimeFace(objc::ClassDeclaration<VXModel>& d);
};
