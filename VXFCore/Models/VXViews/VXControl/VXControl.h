#pragma once
// The base of view models over a UIKit control: event actions hung on the
// control events the class offers. The archive keeps one ordered list of
// actions per event under the event's key ("Raw-" and the control event's
// raw value); while the application runs, the screen wires the control
// (addHandlersToFireEventActions) and each event fires its list, in order,
// in the screen's model.
//
// Runtime: "VXControl", adopting "VXViewThatCanFireEventActions"; its face is
// listed in docs/runtime-faces.md. Its described methods are the view's. Each
// control class derives from VXTypedView as VXButton does (see docs/core.md,
// "The shape of a standard control").
#include <map>
#include <string>
#include <vector>

#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class EventAction;
class UIControl;
class VXControl;
extern template class VXTypedView<VXControl, UIControl, VXView>;

class VXControl : public VXTypedView<VXControl, UIControl, VXView> {
  VX_OBJECT(VXControl, VXView)
 public:
  /// A control event as the archive names it; equal when both fields are.
  class EventActionEvent {
   public:
    EventActionEvent(std::string archiveKey, std::string displayName)
        : archiveKey_(std::move(archiveKey)), displayName_(std::move(displayName)) {}
    /// "Raw-64", "On Click".
    static const EventActionEvent& touchUpInside();
    /// "Raw-4096", "On Value Change".
    static const EventActionEvent& valueChanged();
    // Value changed as the date picker, the page control and the segmented
    // control show it: "On Date Change", "On Page Change", "On Segment Change".
    static const EventActionEvent& dateChanged();
    static const EventActionEvent& pageChanged();
    static const EventActionEvent& segmentChanged();
    /// The same event shown under another name.
    EventActionEvent withCustomName(std::string displayName) const { return {archiveKey_, std::move(displayName)}; }
    const std::string& archiveKey() const { return archiveKey_; }
    const std::string& displayName() const { return displayName_; }
    bool operator==(const EventActionEvent&) const = default;

   private:
    std::string archiveKey_;
    std::string displayName_;
  };
  using EventActions = std::vector<Ref<EventAction>>;

  VXControl() = default;  // not initialised yet: use an initialiser

  // Each gives every offered event an empty list first.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The view keys, then "eventActions" (event key to list of action
  /// archives) when it has that shape. A key of an event the class does not
  /// offer is a broken invariant: such actions would never fire and would be
  /// lost on the next save. Then the older "controlEvents" form: each of its
  /// user functions (under "Raw-64", then "Raw-4096") becomes a function
  /// action appended to its event's list; that form is never written back.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The view keys and "eventActions" with the events that have actions;
  /// no such key when none has.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UIControl.
  Ref<UIControl> controlView() const { return typedUIView(); }

  /// The events the class offers, in order; the base offers none.
  virtual std::vector<EventActionEvent> allEventActionEvents() const { return {}; }

  // The lists. An event the class does not offer, or an index outside its
  // list, is a broken invariant where a list is changed or indexed.
  bool hasEventActions() const;
  static void declareRuntimeFace(objc::ClassDeclaration<VXControl>& d);
  size_t numberOfEventActions(const EventActionEvent& event) const;
  Ref<EventAction> eventActionAtIndex(size_t index, const EventActionEvent& event) const;
  /// A copy of the event's list; empty for an event with none.
  EventActions allEventActions(const EventActionEvent& event) const;
  void addEventAction(const Ref<EventAction>& eventAction, const EventActionEvent& event);
  void removeEventActionAtIndex(size_t index, const EventActionEvent& event);
  void removeAllEventActions();
  /// Takes the action out of the first list, then inserts it at `toIndex`
  /// of the second one (counted after the removal when both are the same).
  void moveEventAction(size_t fromIndex, const EventActionEvent& fromEvent, size_t toIndex,
                       const EventActionEvent& toEvent);

  /// Keeps the model weakly and makes the UIKit control's touch-up-inside
  /// and value-changed events fire the lists in it.
  virtual void addHandlersToFireEventActions(const Ref<VXModel>& parentModel);
  /// Fires the event's list, in order, in the parent model; only while the
  /// current application runs and the parent model is alive (else a log
  /// line and nothing more).
  void invokeAllEventActions(const EventActionEvent& event);
  Ref<VXModel> parentModelWhenAppIsRunning() const { return parentModelWhenAppIsRunning_.lock(); }

 private:
  /// The older archive form: {"Raw-64" / "Raw-4096": [{"class":
  /// "VXFunctionInvocation", "functionUniqueId": id}]}. An element that does
  /// not name a user function of the current application is dropped; a list
  /// under an event the class does not offer is skipped with a log line.
  void migrateControlEventsInvocationToEventActionsFunctionInvocations(const NSDictionary& json);
  /// The function action of one older element, or none.
  static Ref<EventAction> eventActionFunctionInvocationFromControlEventInvocationDict(const NSDictionary& element);
  void resetEventActionLists();
  EventActions& listOfOfferedEvent(const EventActionEvent& event);

  std::map<std::string, EventActions, std::less<>> eventActionsPerEventDict_;
  WeakRef<VXModel> parentModelWhenAppIsRunning_;
};
