#include "Models/VXModel/FoundationProtocols/VXImagePickerControllerDelegate.h"

#include "Foundation/NSDictionary.h"
#include "Foundation/NSNull.h"
#include "Log.h"
#include "Models/Invocations/VXFunction.h"
#include "Models/Invocations/VXFunctionInvocation.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Models/VXModel/VXModel.h"
#include "UIKit/UIImagePickerController.h"

namespace {

using D = VXImagePickerControllerDelegate;
using A = VXMethodArgument;

// The picker is the one view-model-kind argument of both rows.
const std::vector<VXFoundationCallback> kCallbacks = {
    {D::didFinishPicking, D::didFinishPicking, {{VXFoundationCallback::Argument::ViewModel, "imagePickerVC"}}},
    {D::didCancel, D::didCancel, {{VXFoundationCallback::Argument::ViewModel, "imagePickerVC"}}},
};

/// Runs the model's function of the selector's interface with those
/// arguments and dismisses the picker; nothing without the function.
void runAndDismiss(VXModel& model, const char* selector, const Ref<UIImagePickerController>& picker,
                   VXInvocation::Arguments arguments) {
  auto function = cast<VXFunction>(model.functionWithFunctionInterface(D::functionInterface(selector)));
  if (!function) return;
  VXFunctionInvocation::functionInvocationWithObject(model.self(), function, std::move(arguments))->invoke();
  if (picker) picker->dismissViewControllerAnimated(true, nullptr);
}

}  // namespace

std::span<const VXFoundationCallback> D::callbacks() { return kCallbacks; }

ObjCClass* D::viewModelClass() { return UIImagePickerController::staticClass(); }

Ref<VXFunctionInterface> D::interfaceOf(const VXFoundationCallback& callback) {
  auto arguments = VXFoundationProtocolTable::interface(callback, viewModelClass())->functionArgumentsArray();
  if (callback.selector == didFinishPicking) {
    arguments.push_back(A::notNullClass(NSDictionary::staticClass(), "info"));
    arguments.push_back(A::notNullClass(UIImage::staticClass(), "originalImage"));
    arguments.push_back(A::nullableClass(UIImage::staticClass(), "edittedImage"));
  }
  return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), std::string(callback.functionName), arguments);
}

void D::declareRuntimeFace(objc::ClassDeclaration<D>& d) { declareFoundationFace(d); }

void VXModelImagePickerCallbacks::imagePickerControllerDidFinishPickingMediaWithInfo(VXModel* model,
                                                                                      Ref<UIImagePickerController> picker,
                                                                                      Ref<NSDictionary> info) {
  auto original = info ? cast<UIImage>(info->objectForKey(UIImagePickerController::OriginalImage)) : nullptr;
  if (!original) {
    VXFLog::log()->error("The picked media holds no image; the screen's function does not run");
    return;
  }
  id edited = cast<UIImage>(info->objectForKey(UIImagePickerController::EditedImage));
  runAndDismiss(*model, D::didFinishPicking, picker, {picker, info, original, edited ? edited : NSNull::null()});
}

void VXModelImagePickerCallbacks::imagePickerControllerDidCancel(VXModel* model, Ref<UIImagePickerController> picker) {
  runAndDismiss(*model, D::didCancel, picker, {picker});
}

void VXModelImagePickerCallbacks::declareRuntimeFace(objc::ClassDeclaration<VXModel>& d) {
  d.method(D::didFinishPicking, &imagePickerControllerDidFinishPickingMediaWithInfo);
  d.method(D::didCancel, &imagePickerControllerDidCancel);
}
