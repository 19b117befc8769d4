/*
 * An event action that performs an archived screen navigation (segue) named by unique id. The
 * destination screen's variables become EventActionParameters, built on first request and then
 * cached. When the action fires, each bound parameter's value is evaluated in the firing model and
 * turned into a pair of invocations that set the matching variable on the new screen; these go
 * with the segue's perform selector. The application, the segue and the screens are looked up
 * through VXCurrentApplication on each use.
 */
#include "VXFCore/Models/EventAction/EventActionSeguePerform.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"

namespace {

/// The presentation style of a segue that installs a tab bar controller.
constexpr NSInteger tabBarPresentationStyle = 4;

/// The archived segue of that id in the current application, or none.
Ref<VXObject> archivedSegue(const std::string& segueUniqueId) {
  // With no current application, the result is none.
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  return application ? application->archivedSeguesIndexer()->getSegueWithKey(segueUniqueId) : nullptr;
}

/// The segue's destination screen id, or none.
std::optional<std::string> destinationOf(const Ref<VXObject>& segue) {
  // Read by key-value coding; a missing value or one that is not a string gives none.
  auto uniqueId = cast<NSString>(segue->valueForKey("destinationViewControllerUniqueId"));
  return uniqueId ? std::optional<std::string>(uniqueId->UTF8String()) : std::nullopt;
}

/// The screen that navigates: the model itself, else the first screen in its registry.
Ref<VXModel> sourceScreen(const Ref<VXModel>& model) {
  // A cell model, for example, is not a screen itself, so its registry is scanned and the first
  // object of the screen class wins, in the order allAvailableIndexedObjects returns them.
  ObjCClass* screenClass = NSClassFromStringVexluneSafe(CoreClassNames::VXViewController);
  if (!screenClass || !model) return nullptr;
  if (model->isKindOfClass(screenClass)) return model;
  for (const auto& object : model->objectUniqueIdIndexer()->allAvailableIndexedObjects())
    if (object->isKindOfClass(screenClass)) return cast<VXModel>(object);
  return nullptr;
}

}  // namespace

// The id is stored and the cache cleared before the base init. A segue displayed as "Login" gives
// the action the name "Perform Login screen navigation".
Ref<EventActionSeguePerform> EventActionSeguePerform::initWithVxSegue(const Ref<VXObject>& vxSegue) {
  if (!vxSegue) fatalError("EventActionSeguePerform needs a VXSegue");
  segueUniqueId_ = vxSegue->uniqueId();
  destinationVcModelVars_.reset();
  VXObject::init();
  setDisplayName("Perform " + vxSegue->displayName() + " screen navigation");
  return selfRef();
}

Ref<EventActionSeguePerform> EventActionSeguePerform::actionWithVxSegue(const Ref<VXObject>& vxSegue) {
  return std::make_shared<EventActionSeguePerform>()->initWithVxSegue(vxSegue);
}

// Plain init is fatal and is also withheld from the runtime face, so an action always starts with
// a segue or JSON.
id EventActionSeguePerform::init() { fatalError("init() is not available on " + className()); }

// The result is cached even when it is empty because the segue or screen was missing. A segue or
// screen that appears later is only seen after one of the initialisers clears the cache.
const EventActionSeguePerform::Parameters& EventActionSeguePerform::destinationVcModelVars() const {
  if (destinationVcModelVars_) return *destinationVcModelVars_;
  Parameters parameters;
  Ref<VXObject> segue = archivedSegue(segueUniqueId_);
  if (!segue) VXFLog::log()->error("EventActionSeguePerform cannot find segue " + segueUniqueId_);
  auto style = segue ? cast<NSNumber>(segue->valueForKey("presentationStyle")) : nullptr;
  // A tab bar segue yields no parameters and no log, because its destination is never read here.
  std::optional<std::string> destination =
      segue && !(style && style->integerValue() == tabBarPresentationStyle) ? destinationOf(segue) : std::nullopt;
  auto screens =
      VXCurrentApplication::current() ? VXCurrentApplication::current()->archivedViewControllersIndexer() : nullptr;
  // The screen must have an archived JSON string before its variables are read; a destination
  // without one is logged and gives no parameters.
  if (destination && screens && screens->archivedObjectJSONString(*destination)) {
    for (const auto& object : screens->getOnlyVariablesDetails(*destination)) {
      auto variable = cast<VXVariable>(object);
      if (!variable) continue;
      // The key is the variable's unique id, which fireEventAction later uses to find the same
      // variable on the new screen. These parameters are never required and never block arguments.
      parameters.push_back(EventActionParameter::parameter(EventActionParameter::StaticText{variable->displayName()},
                                                           SelectParameterTypeDTO::withVariable(variable),
                                                           variable->uniqueId(), false, false));
    }
  } else if (destination) {
    VXFLog::log()->error("EventActionSeguePerform cannot find screen " + *destination);
  }
  destinationVcModelVars_ = std::move(parameters);
  return *destinationVcModelVars_;
}

// Every parameter must have an explicit binding; auto-binding is not considered. An action with
// zero parameters counts as implemented.
bool EventActionSeguePerform::isFullyImplemented() const {
  for (const auto& parameter : destinationVcModelVars())
    if (!parameter->getCurrentBindableValuePlaceholder()) return false;
  return true;
}

void EventActionSeguePerform::fireEventAction(const Ref<VXModel>& model,
                                              const std::optional<ExtraFireValues>& extraProperties) {
  Ref<VXModel> source = sourceScreen(model);
  if (!source) {
    VXFLog::log()->error(
        "EventActionSeguePerform should only fire in VXViewControllers or Cells should have VXViewControllers");
    return;
  }
  Ref<VXObject> segue = archivedSegue(segueUniqueId_);
  if (!segue) {
    VXFLog::log()->error("EventActionSeguePerform cannot find segue " + segueUniqueId_);
    return;
  }
  // Without a destination id, only the short selector is sent, so no parameter is evaluated.
  std::optional<std::string> destination = destinationOf(segue);
  if (!destination) {
    // The segue names its own calls of the app's code.
    const FailureInjection::AppCall call;
    objc::send<void>(segue, "performSegueIn:", id(source));
    return;
  }
  // The destination's screen class must resolve before any value is evaluated; otherwise the
  // action stops after a log.
  if (!VXMethodArgument::classForVXObjectUniqueId(*destination)) {
    VXFLog::log()->error("EventActionSeguePerform cannot find the screen class of " + *destination);
    return;
  }
  Ref<VXVariable> destinationVariable = VXVariable::variableWithVxObjectUniqueId(*destination);
  std::vector<id> invocations;
  for (const auto& parameter : destinationVcModelVars()) {
    // A parameter that gives none is skipped, so that variable keeps the new screen's own value.
    // With three parameters of which one gives none, the array holds two invocations.
    id value = parameter->getCurrentValue(model, extraProperties);
    if (!value) continue;
    // The first invocation looks up the variable by the parameter's key in the destination model;
    // the second sets the value on the variable it returns.
    auto variable = VXMethodInvocation::methodInvocationWithObjectAndArgument(
        destinationVariable, describedMethod(VXModel::staticClass(), "method_getVariableWithUniqueId"),
        NSString::stringWithUTF8String(parameter->uniqueArchivableKey()));
    invocations.push_back(VXMethodInvocation::methodInvocationWithObjectAndArgument(
        variable, describedMethod(VXVariable::staticClass(), "method_setValue"), value));
  }
  // A tab bar segue with a destination still reaches this call, with an empty invocation array.
  const FailureInjection::AppCall call;
  objc::send<void>(segue, "performSegueIn:withAfterInitInvocations:andDestinationVcVariable:", id(source),
                   id(NSArray::arrayWithObjects(std::move(invocations))), id(destinationVariable));
}

void EventActionSeguePerform::declareRuntimeFace(objc::ClassDeclaration<EventActionSeguePerform>& d) {
  // Keeps the fatal init out of reach of runtime callers.
  d.withholds("init");
}
