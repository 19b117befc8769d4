#pragma once
// One step that the app description attaches to an event of the running app
// (a tap, a value change, a screen's life-cycle event, a list selection, a
// pull to refresh, a data request's response, the end of a countdown). The
// owners keep their actions in ordered lists, one list per event, and fire a
// list by calling fireEventAction on each action in order, synchronously,
// on the main thread, without consulting isFullyImplemented() and without
// looking at any result: an action never reports a failure to its owner.
//
// EventAction itself is abstract. Its five kinds are flat classes named like
// their runtime names (also their "class" values in JSON), reachable here by
// the nested aliases:
//   EventAction::MethodInvocation              EventActionMethodInvocation
//   EventAction::FunctionInvocation            EventActionFunctionInvocation
//   EventAction::HandleDataRequestHelperStart  EventActionHandleDataRequestHelperStart
//   EventAction::SeguePerform                  EventActionSeguePerform
//   EventAction::UpdateVXVariableValue         EventActionUpdateVXVariableValue
// and their bound inputs are EventAction::Parameter (EventActionParameter).
//
// The model an action fires in is a screen or a cell model: a VXModel that
// adopts HasRootVXViewProtocol.
//
// Its face is listed in docs/runtime-faces.md.
#include <array>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "VXFCore/Models/VXObject/VXObject.h"

class EventActionFunctionInvocation;
class EventActionHandleDataRequestHelperStart;
class EventActionMethodInvocation;
class EventActionParameter;
class EventActionSeguePerform;
class EventActionUpdateVXVariableValue;
class VXModel;

class EventAction : public VXObject {
  VX_OBJECT(EventAction, VXObject)
 public:
  using MethodInvocation = EventActionMethodInvocation;
  using FunctionInvocation = EventActionFunctionInvocation;
  using HandleDataRequestHelperStart = EventActionHandleDataRequestHelperStart;
  using SeguePerform = EventActionSeguePerform;
  using UpdateVXVariableValue = EventActionUpdateVXVariableValue;
  using Parameter = EventActionParameter;

  /// The kind of an action, with a short label and a one-line explanation.
  class EventActionType {
   public:
    enum Case : NSInteger {
      UpdateVXVariableValue = 0,
      MethodInvocation = 1,
      FunctionInvocation = 2,
      HandleDataRequestHelperStart = 3,
      SeguePerform = 4,
    };
    constexpr EventActionType(Case value) : value_(value) {}
    /// The kind of that raw value; none outside 0 to 4.
    static std::optional<EventActionType> initWithRawValue(NSInteger rawValue);
    /// The five kinds in raw-value order.
    static const std::array<EventActionType, 5>& allCases();

    constexpr Case value() const { return value_; }
    constexpr NSInteger rawValue() const { return value_; }
    std::string_view name() const;
    std::string_view description() const;
    bool operator==(const EventActionType&) const = default;

   private:
    Case value_;
  };

  /// The extra input of one firing; most firings carry none.
  /// The row or item a table or collection view selected.
  struct SelectedAutomatedArrayIndexPath {
    Ref<NSIndexPath> indexPath;
  };
  /// The values a data request read from its chosen response, by name.
  struct ResponseValues {
    Ref<NSDictionary> values;
  };
  using ExtraFireValues = std::variant<SelectedAutomatedArrayIndexPath, ResponseValues>;

  EventAction() = default;  // not initialised yet: use a kind's initialiser

  /// The kind; every kind answers its own constant. Reaching the base's is a
  /// broken invariant ("Should be overriden").
  virtual std::optional<EventActionType> type() const;
  /// Performs the action once in `model` (a screen or cell model). Each kind
  /// overrides it; reaching the base's is a broken invariant ("Should
  /// implement in subclass").
  virtual void fireEventAction(const Ref<VXModel>& model,
                               const std::optional<ExtraFireValues>& extraProperties = std::nullopt);
  /// Fires the actions of one event in order, each to its end before the
  /// next, as a run of the app (VXEventRun): a failure stops the actions
  /// after it and the rest of the run; where the run began it is reported
  /// and the caller goes on. The list is the caller's copy: actions added
  /// meanwhile wait for the next event.
  static void fireEventActions(std::vector<Ref<EventAction>> actions, const Ref<VXModel>& model,
                               const std::optional<ExtraFireValues>& extraProperties = std::nullopt);
  /// Whether the action has every input it needs. Each kind overrides it;
  /// reaching the base's is a broken invariant ("Should implement in subclass").
  virtual bool isFullyImplemented() const;

  /// Reads the envelope ("uniqueId", "displayName") and nothing more.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope: "uniqueId", "displayName" when set, "class".
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The action of the kind that "class" names exactly (with case, no module
  /// prefix), read from the whole dictionary. A "class" that is missing, not
  /// text or names no kind is a broken invariant of the app description
  /// ("Cannot unarchive EventAction with class: " and the value).
  static Ref<EventAction> unarchiveEventAction(const Ref<NSDictionary>& jsonDictionary);

  /// Also makes the runtime protocol HasRootVXViewProtocol, which the
  /// models that hold a root view adopt.
  static void declareRuntimeFace(objc::ClassDeclaration<EventAction>& d);
};
