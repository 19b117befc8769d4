#pragma once
// A view that turns touches into control events and reports them by
// target-action: each target (held weakly) is sent its action selector, with
// the control as the one argument when the selector takes one. The host's
// taps arrive as sendActionsForControlEvents: with touch-up-inside.
#include <string>
#include <vector>

#include "Platform/UIKit/UIView.h"

/// Control events as a bit set, with the platform's raw values.
enum UIControlEvents : NSUInteger {
  UIControlEventTouchDown = 1 << 0,
  UIControlEventTouchDownRepeat = 1 << 1,
  UIControlEventTouchDragInside = 1 << 2,
  UIControlEventTouchDragOutside = 1 << 3,
  UIControlEventTouchDragEnter = 1 << 4,
  UIControlEventTouchDragExit = 1 << 5,
  UIControlEventTouchUpInside = 1 << 6,
  UIControlEventTouchUpOutside = 1 << 7,
  UIControlEventTouchCancel = 1 << 8,
  UIControlEventValueChanged = 1 << 12,
  UIControlEventPrimaryActionTriggered = 1 << 13,
  UIControlEventEditingDidBegin = 1 << 16,
  UIControlEventEditingChanged = 1 << 17,
  UIControlEventEditingDidEnd = 1 << 18,
  UIControlEventEditingDidEndOnExit = 1 << 19,
  UIControlEventAllTouchEvents = 0x00000FFF,
  UIControlEventAllEditingEvents = 0x000F0000,
  UIControlEventAllEvents = 0xFFFFFFFF,
};

/// Control states as a bit set, with the platform's raw values; values kept
/// per state (a button's titles, say) are looked up under these numbers.
using UIControlState = NSUInteger;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;

class UIControl : public UIView {
  VX_OBJECT(UIControl, UIView)
 public:
  /// Adds the pair for the events; a pair already there gains the events.
  void addTargetActionForControlEvents(const id& target, const std::string& action, NSUInteger events);
  /// Takes the events off the pairs of the target (none: every target) and
  /// the action (empty: every action); a pair left with no event goes.
  void removeTargetActionForControlEvents(const id& target, const std::string& action, NSUInteger events);
  /// Sends the action of every pair registered for any of the events, in
  /// the order the pairs were added; pairs whose target is gone are skipped.
  /// Sent whether or not the control is enabled, as programmatic events are.
  void sendActionsForControlEvents(NSUInteger events);
  /// The events some pair of the target listens to; 0 for none.
  NSUInteger allControlEventsOfTarget(const id& target) const;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  /// The state the three flags make: highlighted, disabled and selected
  /// bits, normal (0) when none is set.
  UIControlState state() const;

  /// Target-action and the state properties.
  static void declareRuntimeFace(objc::ClassDeclaration<UIControl>& d);

 protected:
  /// Called after a flag changed the state. Does nothing by default.
  virtual void stateDidChange() {}

 private:
  void setFlag(bool& flag, bool value);

  struct TargetAction {
    WeakRef<NSObject> target;
    std::string action;
    NSUInteger events;
  };
  std::vector<TargetAction> targetActions_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
};
