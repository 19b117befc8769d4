/*
 * Keeps a control's target-action pairs and its three state flags. Pairs are stored in the order
 * they were added, each with a weakly held target. Adding merges events into an existing pair,
 * removing clears event bits and prunes empty pairs, and sending walks a snapshot so actions can
 * edit the list. The flags change through setFlag, which calls stateDidChange only on a real
 * change, and state() combines them into a bit set.
 */
#include "Platform/UIKit/UIControl.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"

void UIControl::addTargetActionForControlEvents(const id& target, const std::string& action, NSUInteger events) {
  for (TargetAction& pair : targetActions_) {
    // A pair is identified by target and action together, so adding the same pair again ORs in its
    // events instead of making a second entry, and its action is sent once per call.
    if (pair.target.lock() == target && pair.action == action) {
      pair.events |= events;
      return;
    }
  }
  targetActions_.push_back({target, action, events});
}

void UIControl::removeTargetActionForControlEvents(const id& target, const std::string& action, NSUInteger events) {
  for (TargetAction& pair : targetActions_)
    if ((!target || pair.target.lock() == target) && (action.empty() || pair.action == action)) pair.events &= ~events;
  // Pruning also drops pairs whose target has been freed, even when the removed events did not
  // touch them.
  std::erase_if(targetActions_, [](const TargetAction& pair) { return pair.events == 0 || pair.target.expired(); });
}

void UIControl::sendActionsForControlEvents(NSUInteger events) {
  // A copy: an action may add or remove pairs while the others are sent.
  const std::vector<TargetAction> pairs = targetActions_;
  const id sender = self();
  // Every target hears of the event, whatever the others' code does; then
  // the first failure goes on.
  FirstFailure failure;
  for (const TargetAction& pair : pairs) {
    if (!(pair.events & events)) continue;
    id target = pair.target.lock();
    if (!target) continue;
    failure.run([&] {
      // A selector ending in a colon, such as "tapped:", receives the control; "tapped" is sent
      // with no argument.
      if (pair.action.ends_with(':')) objc::send<void>(target, pair.action, sender);
      else objc::send<void>(target, pair.action);
    });
  }
  failure.rethrow();
}

NSUInteger UIControl::allControlEventsOfTarget(const id& target) const {
  NSUInteger events = 0;
  for (const TargetAction& pair : targetActions_)
    if (pair.target.lock() == target) events |= pair.events;
  return events;
}

void UIControl::setFlag(bool& flag, bool value) {
  // Returns early when nothing changes, so stateDidChange runs only on real changes.
  if (flag == value) return;
  flag = value;
  stateDidChange();
}

void UIControl::setEnabled(bool enabled) { setFlag(enabled_, enabled); }
void UIControl::setSelected(bool selected) { setFlag(selected_, selected); }
void UIControl::setHighlighted(bool highlighted) { setFlag(highlighted_, highlighted); }

UIControlState UIControl::state() const {
  // Example: a disabled, selected control gives 2 | 4 = 6; an enabled control with no flags set
  // gives 0, which is normal.
  return (highlighted_ ? UIControlStateHighlighted : 0) | (enabled_ ? 0 : UIControlStateDisabled) |
         (selected_ ? UIControlStateSelected : 0);
}

void UIControl::declareRuntimeFace(objc::ClassDeclaration<UIControl>& d) {
  d.method("addTarget:action:forControlEvents:", &UIControl::addTargetActionForControlEvents);
  d.method("removeTarget:action:forControlEvents:", &UIControl::removeTargetActionForControlEvents);
  d.method("sendActionsForControlEvents:", &UIControl::sendActionsForControlEvents);
  d.property("enabled", &UIControl::isEnabled, &UIControl::setEnabled);
  // Also registered under the "is" name, the getter name the platform uses for these boolean
  // properties.
  d.method("isEnabled", &UIControl::isEnabled);
  d.property("selected", &UIControl::isSelected, &UIControl::setSelected);
  d.method("isSelected", &UIControl::isSelected);
  d.property("highlighted", &UIControl::isHighlighted, &UIControl::setHighlighted);
  d.method("isHighlighted", &UIControl::isHighlighted);
  d.method("state", &UIControl::state);
}
