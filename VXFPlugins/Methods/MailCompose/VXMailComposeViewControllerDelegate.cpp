/*
 * Lists the four callbacks of the mail compose protocol as rows of selector, shown name and a
 * single composer argument, which callbacks() hands to the foundation protocol machinery.
 * interfaceOf rebuilds each generated interface on the composer class, and declareRuntimeFace
 * registers every selector as a class method that aborts when called.
 */
#include "VXFPlugins/Methods/MailCompose/VXMailComposeViewControllerDelegate.h"

#include "Platform/MessageUI/MFMailComposeViewController.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

namespace {

using C = VXFoundationCallback;
using D = VXMailComposeViewControllerDelegate;

// Every callback takes just one argument, the composer, labelled "Mail Compose Screen".
const std::vector<C::Argument> kComposer = {{C::Argument::ViewModel, "Mail Compose Screen"}};

// The order here is the order callbacks() yields and the order in which the class methods are
// declared.
const std::vector<C> kCallbacks = {
    {D::didSentEmail, "Mail Compose Screen Did Sent Email", kComposer},
    {D::sentEmailFailed, "Mail Compose Screen Sent Email Failed", kComposer},
    {D::sentEmailCancelled, "Mail Compose Screen Sent Email Cancelled", kComposer},
    {D::emailSaved, "Mail Compose Screen Email Saved", kComposer},
};

}  // namespace

// The span views a static vector, so it stays valid for the life of the program.
std::span<const VXFoundationCallback> D::callbacks() { return kCallbacks; }

ObjCClass* D::viewModelClass() { return MFMailComposeViewController::staticClass(); }

Ref<VXFunctionInterface> D::interfaceOf(const C& callback) {
  // The functions run on the composer's behalf: their object class is the
  // composer's, not the model's.
  auto made = VXFoundationProtocolTable::interface(callback, viewModelClass());
  // Keeps the generated function name and arguments and replaces only the class.
  return VXFunctionInterface::interfaceWithClass(MFMailComposeViewController::staticClass(), made->functionName(),
                                                 made->functionArgumentsArray());
}

void D::declareRuntimeFace(objc::ClassDeclaration<D>& d) {
  // The shared foundation protocol face is declared first, then one stub per selector.
  declareFoundationFace(d);
  // They only name the functions' selectors.
  for (const C& callback : kCallbacks)
    d.classMethod(
        std::string(callback.selector), +[](id) { fatalError("Should not be triggered"); });
}
