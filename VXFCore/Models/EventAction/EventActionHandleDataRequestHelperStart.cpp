/*
 * Makes and fires the action that starts one of a screen's data requests. Only the request's
 * unique id is kept. Firing finds the screen class by name, checks that the firing model is a
 * screen, and calls the screen's described start method with that id as its one text argument. Any
 * failed step logs one message and starts nothing.
 */
#include "VXFCore/Models/EventAction/EventActionHandleDataRequestHelperStart.h"

#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "logging/Log.h"

Ref<EventActionHandleDataRequestHelperStart> EventActionHandleDataRequestHelperStart::initWithHandleDataRequestHelper(
    const Ref<VXObject>& handleDataRequestHelper) {
  if (!handleDataRequestHelper) fatalError("EventActionHandleDataRequestHelperStart needs a HandleDataRequestHelper");
  // Only the id text is copied, so the action keeps no reference to the request object.
  handleDataRequestHelperUniqueId_ = handleDataRequestHelper->uniqueId();
  VXObject::init();
  // Example: a request shown as Users gives "Start Users request".
  setDisplayName("Start " + handleDataRequestHelper->displayName() + " request");
  return selfRef();
}

Ref<EventActionHandleDataRequestHelperStart> EventActionHandleDataRequestHelperStart::actionWithHandleDataRequestHelper(
    const Ref<VXObject>& handleDataRequestHelper) {
  return std::make_shared<EventActionHandleDataRequestHelperStart>()->initWithHandleDataRequestHelper(
      handleDataRequestHelper);
}

id EventActionHandleDataRequestHelperStart::init() { fatalError("init() is not available on " + className()); }

void EventActionHandleDataRequestHelperStart::fireEventAction(const Ref<VXModel>& model,
                                                              const std::optional<ExtraFireValues>&) {
  ObjCClass* screenClass = NSClassFromStringVexluneSafe(CoreClassNames::VXViewController);
  static constexpr const char* startMethod = "method_startRequestOfHandleDataRequestHelperWithUniqueId";
  Ref<VXMethod> method;
  // The method is looked up only once the model is known to be a screen; a missing class, a null
  // model or a non-screen model leaves it null.
  if (screenClass && model && model->isKindOfClass(screenClass))
    method = describedMethodIfDeclared(screenClass, startMethod);
  if (!method) {
    VXFLog::log()->error("EventActionHandleDataRequestHelperStart should only fire in VXViewControllers");
    return;
  }
  VXMethodInvocation::methodInvocationWithObjectAndArgument(
      model, method, NSString::stringWithUTF8String(handleDataRequestHelperUniqueId_))
      ->invoke();
}

void EventActionHandleDataRequestHelperStart::declareRuntimeFace(
    objc::ClassDeclaration<EventActionHandleDataRequestHelperStart>& d) {
  d.withholds("init");
}
