/*
 * Handles a mail composer's finish callback for a model. The result code picks one selector of the
 * mail-compose protocol, and the model is asked for its function with that selector's interface.
 * If the model has one, that function runs on the model with the composer as its only argument.
 * declareRuntimeFace makes the model class adopt the delegate protocol and binds the Objective-C
 * selector to this handler.
 */
#include "VXFPlugins/Methods/MailCompose/VXModel+MFMailComposeViewControllerDelegate.h"

#include "Platform/MessageUI/MFMailComposeViewController.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFPlugins/Methods/MailCompose/VXMailComposeViewControllerDelegate.h"

using Protocol = VXMailComposeViewControllerDelegate;

void VXModelMFMailComposeViewControllerDelegate::mailComposeControllerDidFinish(
    VXModel* model, Ref<MFMailComposeViewController> controller, NSInteger result, Ref<NSError>) {
  const char* selector = nullptr;
  switch (result) {
    case MFMailComposeResultCancelled: selector = Protocol::sentEmailCancelled; break;
    case MFMailComposeResultSaved: selector = Protocol::emailSaved; break;
    case MFMailComposeResultSent: selector = Protocol::didSentEmail; break;
    case MFMailComposeResultFailed: selector = Protocol::sentEmailFailed; break;
    // Any other code is treated as a broken invariant, so selector is always set once the switch
    // is passed.
    default: fatalError("");
  }
  // When a function is found it owns the composer's dismissal; only the fallback branch dismisses
  // here, and a null controller is left alone.
  if (auto function = cast<VXFunction>(model->functionWithFunctionInterface(Protocol::functionInterface(selector)))) {
    VXFunctionInvocation::functionInvocationWithObject(model->self(), function, {controller})->invoke();
  } else if (controller) {
    controller->dismissViewControllerAnimated(true, nullptr);
  }
}

void VXModelMFMailComposeViewControllerDelegate::declareRuntimeFace(objc::ClassDeclaration<VXModel>& d) {
  d.adopts("MFMailComposeViewControllerDelegate");
  d.method("mailComposeController:didFinishWithResult:error:", &mailComposeControllerDidFinish);
}
