/*
 * Supplies the labels of the action kinds, the base class's placeholders that every kind must
 * override, and the firing of an action list. The label table is indexed by raw value, so its rows
 * must stay in the order of Case. For example, FunctionInvocation, raw value 2, gives "Execute a
 * Function".
 */
#include "VXFCore/Models/EventAction/EventAction.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "VXFCore/Models/EventAction/HasRootVXViewProtocol.h"
#include "VXFCore/Models/Invocations/VXEventRun.h"

namespace {

struct TypeText {
  std::string_view name, description;
};
// Row i holds the texts for raw value i. name() and description() index this table directly with
// value_, without a bounds check.
constexpr TypeText typeTexts[] = {
    {"Update Property Value", "Assign a new value to the property."},
    {"Execute a Single Action", "e.g. Change the text of a Label or the color of a Button."},
    {"Execute a Function", "A Function consists of a series of Actions and Conditions."},
    {"Start a Datasource request", "Send or Retrieve Data to/from a JSON API Server."},
    {"Navigate to a different Screen",
     "Display a new screen and, optionally, assign values to destination screen properties."},
};

}  // namespace

std::optional<EventAction::EventActionType> EventAction::EventActionType::initWithRawValue(NSInteger rawValue) {
  // Values outside the range give none. For example, -1 or 5 give none, and 3 gives
  // HandleDataRequestHelperStart.
  if (rawValue < 0 || rawValue >= static_cast<NSInteger>(allCases().size())) return std::nullopt;
  return allCases()[rawValue];
}

const std::array<EventAction::EventActionType, 5>& EventAction::EventActionType::allCases() {
  // These are listed in raw-value order, so allCases()[n] has raw value n. initWithRawValue
  // depends on that.
  static const std::array<EventActionType, 5> cases = {UpdateVXVariableValue, MethodInvocation, FunctionInvocation,
                                                       HandleDataRequestHelperStart, SeguePerform};
  return cases;
}

std::string_view EventAction::EventActionType::name() const { return typeTexts[value_].name; }
std::string_view EventAction::EventActionType::description() const { return typeTexts[value_].description; }

// Reaching these base bodies means a kind did not override them, so each one is fatal.
std::optional<EventAction::EventActionType> EventAction::type() const { fatalError("Should be overriden"); }

void EventAction::fireEventAction(const Ref<VXModel>&, const std::optional<ExtraFireValues>&) {
  fatalError("Should implement in subclass");
}

bool EventAction::isFullyImplemented() const { fatalError("Should implement in subclass"); }

void EventAction::fireEventActions(std::vector<Ref<EventAction>> actions, const Ref<VXModel>& model,
                                   const std::optional<ExtraFireValues>& extraProperties) {
  // The whole list runs inside one VXEventRun. The scope is given the count up front and advanced
  // before each action, so it always tracks which action in the list is running.
  VXEventRun::perform([&] {
    FailureInjection::ActionsScope actionsScope(actions.size());
    for (const Ref<EventAction>& action : actions) {
      actionsScope.next();
      action->fireEventAction(model, extraProperties);
    }
  });
}

void EventAction::declareRuntimeFace(objc::ClassDeclaration<EventAction>& d) {
  d.method("isFullyImplemented", &EventAction::isFullyImplemented);
  d.classMethod("unarchiveEventActionWithJSONDictionary:", &EventAction::unarchiveEventAction);
  // Declaring EventAction also makes HasRootVXViewProtocol exist at runtime, so that models can
  // adopt it.
  objc::protocol(HasRootVXViewProtocol::protocolName);
}
