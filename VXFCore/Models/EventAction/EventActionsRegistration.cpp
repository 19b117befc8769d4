/*
 * Registers the event action classes with the runtime once per process. It declares the two
 * protocols and exposes EventAction's isFullyImplemented and its unarchiving class method. It then
 * makes EventActionParameter adopt "BindableObject" with its accessors and the isAutoBinded
 * property, and finally registers the seven classes.
 */
#include "Models/EventAction/EventAction.h"
#include "Models/EventAction/EventActionFunctionInvocation.h"
#include "Models/EventAction/EventActionHandleDataRequestHelperStart.h"
#include "Models/EventAction/EventActionMethodInvocation.h"
#include "Models/EventAction/EventActionParameter.h"
#include "Models/EventAction/EventActionSeguePerform.h"
#include "Models/EventAction/EventActionUpdateVXVariableValue.h"
#include "Models/EventAction/HasRootVXViewProtocol.h"
#include "Models/Values/SelectParameterTypeDTO.h"
#include "Runtime/ObjCRuntime.h"

void registerEventActionClasses() {
  // The function-local static runs this lambda only on the first call, and C++ makes that
  // initialisation thread-safe; later calls return at once.
  static const bool done = [] {
    objc::protocol(HasRootVXViewProtocol::protocolName);
    objc::protocol("BindableObject");

    ObjCClass* action = EventAction::staticClass();
    action->addInstanceMethod("isFullyImplemented", +[](EventAction* self) { return self->isFullyImplemented(); });
    // The class method lets runtime callers turn a JSON dictionary into the matching action
    // subclass through EventAction::unarchiveEventAction.
    action->addClassMethod("unarchiveEventActionWithJSONDictionary:", +[](Ref<NSDictionary> json) {
      return EventAction::unarchiveEventAction(json);
    });

    ObjCClass* parameter = EventActionParameter::staticClass();
    // The parameter adopts the protocol declared just above by the same name.
    parameter->addProtocol(objc::protocol("BindableObject"));
    parameter->addInstanceMethod("uniqueArchivableKey",
                                 +[](EventActionParameter* self) { return self->uniqueArchivableKey(); });
    parameter->addInstanceMethod("isBlockMethodArgument",
                                 +[](EventActionParameter* self) { return self->isBlockMethodArgument(); });
    parameter->addInstanceMethod("isRequired", +[](EventActionParameter* self) { return self->isRequired(); });
    parameter->addInstanceMethod("parameterTypeDTO",
                                 +[](EventActionParameter* self) { return self->parameterTypeDTO(); });
    // Declared with both getter and setter, so the runtime can read isAutoBinded and also change
    // it.
    parameter->addProperty(
        "isAutoBinded", +[](EventActionParameter* self) { return self->isAutoBinded(); },
        +[](EventActionParameter* self, bool value) { self->setIsAutoBinded(value); });
    parameter->addInstanceMethod("isFullyImplemented",
                                 +[](EventActionParameter* self) { return self->isFullyImplemented(); });
    parameter->addInstanceMethod("unbindCurrentValuePlaceholder",
                                 +[](EventActionParameter* self) { self->unbindCurrentValuePlaceholder(); });

    // The seven classes are registered together after the extra methods above have been added to
    // the EventAction and EventActionParameter class objects.
    objc::registerClasses<EventAction, EventActionParameter, EventActionMethodInvocation, EventActionFunctionInvocation,
                          EventActionHandleDataRequestHelperStart, EventActionSeguePerform,
                          EventActionUpdateVXVariableValue>();
    return true;
  }();
  (void)done;
}
