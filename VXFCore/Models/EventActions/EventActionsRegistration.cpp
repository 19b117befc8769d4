/*
 * Registers the event action runtime classes once. It creates the "HasRootVXViewProtocol" and
 * "BindableObject" protocols and adds to EventAction the isFullyImplemented method and the
 * unarchiving class method. It gives EventActionParameter the "BindableObject" protocol, its
 * accessor methods and a read-write isAutoBinded property, then registers all seven classes at
 * once.
 */
#include "Models/EventActions/EventAction.h"
#include "Models/EventActions/EventActionFunctionInvocation.h"
#include "Models/EventActions/EventActionHandleDataRequestHelperStart.h"
#include "Models/EventActions/EventActionMethodInvocation.h"
#include "Models/EventActions/EventActionParameter.h"
#include "Models/EventActions/EventActionSeguePerform.h"
#include "Models/EventActions/EventActionUpdateVXVariableValue.h"
#include "Models/EventActions/HasRootVXViewProtocol.h"
#include "Models/Values/SelectParameterTypeDTO.h"
#include "Runtime/ObjCRuntime.h"

void registerEventActionClasses() {
  // A static local initialised by a lambda runs the body on the first call only, thread-safely
  // under C++ rules; every later call does nothing.
  static const bool done = [] {
    objc::protocol(HasRootVXViewProtocol::protocolName);
    objc::protocol("BindableObject");

    ObjCClass* action = EventAction::staticClass();
    action->addInstanceMethod("isFullyImplemented", +[](EventAction* self) { return self->isFullyImplemented(); });
    // Runtime code unarchives an action from JSON through this class method, which picks the
    // subclass via EventAction::unarchiveEventAction.
    action->addClassMethod("unarchiveEventActionWithJSONDictionary:", +[](Ref<NSDictionary> json) {
      return EventAction::unarchiveEventAction(json);
    });

    ObjCClass* parameter = EventActionParameter::staticClass();
    // The protocol adopted here is the one declared by name a few lines above.
    parameter->addProtocol(objc::protocol("BindableObject"));
    parameter->addInstanceMethod("uniqueArchivableKey",
                                 +[](EventActionParameter* self) { return self->uniqueArchivableKey(); });
    parameter->addInstanceMethod("isBlockMethodArgument",
                                 +[](EventActionParameter* self) { return self->isBlockMethodArgument(); });
    parameter->addInstanceMethod("isRequired", +[](EventActionParameter* self) { return self->isRequired(); });
    parameter->addInstanceMethod("parameterTypeDTO",
                                 +[](EventActionParameter* self) { return self->parameterTypeDTO(); });
    // Getter and setter together make isAutoBinded a property the runtime can both read and write.
    parameter->addProperty(
        "isAutoBinded", +[](EventActionParameter* self) { return self->isAutoBinded(); },
        +[](EventActionParameter* self, bool value) { self->setIsAutoBinded(value); });
    parameter->addInstanceMethod("isFullyImplemented",
                                 +[](EventActionParameter* self) { return self->isFullyImplemented(); });
    parameter->addInstanceMethod("unbindCurrentValuePlaceholder",
                                 +[](EventActionParameter* self) { self->unbindCurrentValuePlaceholder(); });

    // Registration follows the method additions on EventAction and EventActionParameter, covering
    // the seven event action classes.
    objc::registerClasses<EventAction, EventActionParameter, EventActionMethodInvocation, EventActionFunctionInvocation,
                          EventActionHandleDataRequestHelperStart, EventActionSeguePerform,
                          EventActionUpdateVXVariableValue>();
    return true;
  }();
  (void)done;
}
