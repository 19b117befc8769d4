/*
 * Makes camera and photo-library image pickers and presents them with block callbacks. Every
 * picker comes from pickerWithSource. The full-handle functions go through presentWithBlocks,
 * which checks the screen, makes the picker, attaches a delegate built from the success and cancel
 * blocks, and then presents it. declareRuntimeFace registers these functions and the picker's
 * accessors, and vxMethodsThatNeedsVXProtocol pairs the described setDelegate method with the
 * image-picker delegate protocol.
 */
#include "VXFMethodsFoundation/Methods/UIImagePickerController+Methods.h"

#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXImagePickerControllerDelegate.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

using ImagePickerMethods = UIImagePickerControllerVXFMethodsFoundation;

namespace {

// Only the source is set here; editing and the delegate are left as the picker makes them.
Ref<UIImagePickerController> pickerWithSource(UIImagePickerControllerSourceType source) {
  auto picker = UIImagePickerController::picker();
  picker->setSourceType(source);
  return picker;
}

}  // namespace

Ref<UIImagePickerController> ImagePickerMethods::classInitCamera() {
  return pickerWithSource(UIImagePickerControllerSourceTypeCamera);
}

Ref<UIImagePickerController> ImagePickerMethods::classInitLibrary() {
  return pickerWithSource(UIImagePickerControllerSourceTypePhotoLibrary);
}

// The picker arrives as a raw pointer, so the caller keeps ownership of it. The blocks are moved
// into the generated delegate, which is then handed to setDelegate.
void ImagePickerMethods::createAndAssignBlockDelegate(UIImagePickerController* picker, SuccessBlock successBlock,
                                                      CancelBlock cancelBlock) {
  picker->setDelegate(
      UIImagePickerControllerBlocksDelegate::generateDelegate(std::move(successBlock), std::move(cancelBlock)));
}

void ImagePickerMethods::presentWithBlocks(UIImagePickerControllerSourceType source,
                                           const Ref<VXViewController>& screen, SuccessBlock successBlock,
                                           CancelBlock cancelBlock) {
  if (!screen) {
    VXFLog::log()->error("The image picker is not shown: no screen to show it over");
    return;
  }
  auto picker = pickerWithSource(source);
  // The delegate is attached before the picker is presented, so both blocks are in place before
  // the user can pick or cancel.
  createAndAssignBlockDelegate(picker.get(), std::move(successBlock), std::move(cancelBlock));
  screen->presentWithViewController(picker);
}

void ImagePickerMethods::cameraFullHandle(Ref<VXViewController> screen, SuccessBlock successBlock,
                                          CancelBlock cancelBlock) {
  presentWithBlocks(UIImagePickerControllerSourceTypeCamera, screen, std::move(successBlock), std::move(cancelBlock));
}

void ImagePickerMethods::libraryFullHandle(Ref<VXViewController> screen, SuccessBlock successBlock,
                                           CancelBlock cancelBlock) {
  presentWithBlocks(UIImagePickerControllerSourceTypePhotoLibrary, screen, std::move(successBlock),
                    std::move(cancelBlock));
}

// The lookup uses the builder key "method_setDelegate" from declareRuntimeFace, so the key must
// match in both places for this pair to find its method.
std::vector<std::pair<Ref<VXMethod>, Ref<VXProtocol>>> ImagePickerMethods::vxMethodsThatNeedsVXProtocol() {
  return {{describedMethod(UIImagePickerController::staticClass(), "method_setDelegate"),
           VXImagePickerControllerDelegate::protocol()}};
}

void ImagePickerMethods::declareRuntimeFace(VXClassDeclaration<UIImagePickerController>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  d.adopts("HasVXMethodThatNeedVXProtocolProtocol");
  using A = VXMethodArgument;
  ObjCClass* picker = UIImagePickerController::staticClass();
  ObjCClass* image = UIImage::staticClass();
  ObjCClass* screen = VXViewController::staticClass();
  // The success block receives a non-null original image and a nullable edited image; the cancel
  // block takes no arguments.
  auto blocks = [image] {
    auto success =
        VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "successBlock",
                                                VXFunctionInterface::Arguments{A::notNullClass(image, "originalImage"),
                                                                               A::nullableClass(image, "editedImage")});
    auto cancel = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "cancelBlock");
    return VXMethod::Arguments{VXBlockMethodArgument::blockMethodArgument(std::move(success), false, "successBlock"),
                               VXBlockMethodArgument::blockMethodArgument(std::move(cancel), false, "cancelBlock")};
  };
  // withScreen puts the screen in front of the two blocks, matching the parameter order of
  // cameraFullHandle and libraryFullHandle.
  auto withScreen = [&] {
    auto arguments = blocks();
    arguments.insert(arguments.begin(), A::notNullClass(screen, "screen"));
    return arguments;
  };
  d.classMethod("classInitCamera", &ImagePickerMethods::classInitCamera)
      .described("method_classInit_camera", {}, A::notNullClassMethodArgument(picker));
  d.classMethod("classInitLibrary", &ImagePickerMethods::classInitLibrary)
      .described("method_classInit_library", {}, A::notNullClassMethodArgument(picker));
  // This is registered with d.method rather than classMethod and is described with the two blocks
  // only.
  d.method("createAndAssignBlockDelegateWithSuccessBlock:cancelBlock:",
           &ImagePickerMethods::createAndAssignBlockDelegate)
      .described("method_createAndAssignImagePickerBlockDelegate", blocks());
  d.described("method_getAllowsEditing", "allowsEditing", {}, A::notNullBool());
  d.described("method_getDelegate", "delegate", {}, A::notNullClassMethodArgument(screen));
  d.described("method_setAllowsEditing", "setAllowsEditing:", {A::notNullBool()});
  d.described("method_setDelegate", "setDelegate:", {A::notNullClassMethodArgument(screen)});
  d.classMethod("cameraFullHandleWithViewController:successBlock:cancelBlock:", &ImagePickerMethods::cameraFullHandle)
      .described("method_cameraFullHandle", withScreen())
      .displayed("Present in Screen");
  d.classMethod("libraryFullHandleWithViewController:successBlock:cancelBlock:", &ImagePickerMethods::libraryFullHandle)
      .described("method_libraryFullHandle", withScreen());
}
