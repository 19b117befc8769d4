/*
 * Lets a model serve as an image picker's delegate. The two-row table and interfaceOf give the
 * finish and cancel interfaces, and VXModelImagePickerCallbacks installs methods on VXModel that
 * look up the user function matching each interface and run it. Once a function is found, the
 * picker is dismissed after the call, whether that call ran, was skipped or failed.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXImagePickerControllerDelegate.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "logging/Log.h"

namespace {

using D = VXImagePickerControllerDelegate;
using Arg = VXMethodArgument;

// The picker is the one view-model-kind argument of both rows; a screen
// that adopts the protocol implements both.
const std::vector<VXFoundationCallback> kCallbacks = {
    {D::didFinishPicking,
     D::didFinishPicking,
     {{VXFoundationCallback::Argument::ViewModel, "imagePickerVC"}},
     VXFoundationCallback::Result::None,
     true},
    {D::didCancel,
     D::didCancel,
     {{VXFoundationCallback::Argument::ViewModel, "imagePickerVC"}},
     VXFoundationCallback::Result::None,
     true},
};

/// The model's function of the selector's interface, if any.
Ref<VXFunction> functionFor(const VXModel& model, const char* selector) {
  // Builds the selector's interface and asks the model for a function with exactly that interface;
  // the cast gives null when there is none.
  return cast<VXFunction>(model.functionWithFunctionInterface(D::functionInterface(selector)));
}

void dismiss(const Ref<UIImagePickerController>& picker) {
  // A null picker is skipped, so dismissal never calls through null.
  if (picker) picker->dismissViewControllerAnimated(true, nullptr);
}

}  // namespace

std::span<const VXFoundationCallback> D::callbacks() { return kCallbacks; }

ObjCClass* D::viewModelClass() { return UIImagePickerController::staticClass(); }

Ref<VXFunctionInterface> D::interfaceOf(const VXFoundationCallback& callback) {
  // Starts from the table's interface, whose only argument is the picker, typed as
  // viewModelClass().
  auto arguments = VXFoundationProtocolTable::interface(callback, viewModelClass())->functionArgumentsArray();
  if (callback.selector == didFinishPicking) {
    // Appended in the order the finish invocation passes them: info, the original image, then the
    // edited image, which is the one nullable argument.
    arguments.push_back(Arg::notNullClass(NSDictionary::staticClass(), "info"));
    arguments.push_back(Arg::notNullClass(UIImage::staticClass(), "originalImage"));
    arguments.push_back(Arg::nullableClass(UIImage::staticClass(), "edittedImage"));
  }
  // Both rows end up as functions on VXModel, under the row's function name.
  return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), std::string(callback.functionName), arguments);
}

void D::declareRuntimeFace(objc::ClassDeclaration<D>& d) { declareFoundationFace(d); }

void VXModelImagePickerCallbacks::imagePickerControllerDidFinishPickingMediaWithInfo(
    VXModel* model, Ref<UIImagePickerController> picker, Ref<NSDictionary> info) {
  Ref<VXFunction> function = functionFor(*model, D::didFinishPicking);
  // With no matching function, the picker is left as it is.
  if (!function) return;
  // Null when info is null or when its original entry is not a UIImage.
  auto original = info ? cast<UIImage>(info->objectForKey(UIImagePickerController::OriginalImage)) : nullptr;
  // The picker goes whatever the function did; its failure goes on after.
  FirstFailure::then(
      [&] {
        if (!original) {
          VXFLog::log()->error("The picked media holds no image; the screen's function does not run");
          return;
        }
        // A missing or non-image edited entry becomes NSNull, so the call always carries four
        // arguments in the interface's order.
        id edited = cast<UIImage>(info->objectForKey(UIImagePickerController::EditedImage));
        VXFunctionInvocation::functionInvocationWithObject(model->self(), function,
                                                           {picker, info, original, edited ? edited : NSNull::null()})
            ->invoke();
      },
      [&] { dismiss(picker); });
}

void VXModelImagePickerCallbacks::imagePickerControllerDidCancel(VXModel* model, Ref<UIImagePickerController> picker) {
  Ref<VXFunction> function = functionFor(*model, D::didCancel);
  if (!function) return;
  FirstFailure::then(
      [&] { VXFunctionInvocation::functionInvocationWithObject(model->self(), function, {picker})->invoke(); },
      [&] { dismiss(picker); });
}

void VXModelImagePickerCallbacks::declareRuntimeFace(objc::ClassDeclaration<VXModel>& d) {
  // Registers both handlers on VXModel under the delegate selectors, so a model can be set as a
  // picker's delegate.
  d.method(D::didFinishPicking, &imagePickerControllerDidFinishPickingMediaWithInfo);
  d.method(D::didCancel, &imagePickerControllerDidCancel);
}
