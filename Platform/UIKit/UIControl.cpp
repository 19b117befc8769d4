#include "UIKit/UIControl.h"

#include <algorithm>

#include "Foundation/NSString.h"
#include "Runtime/ObjCRuntime.h"

void UIControl::addTargetActionForControlEvents(const id& target, const std::string& action, NSUInteger events) {
  for (TargetAction& pair : targetActions_) {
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
  std::erase_if(targetActions_, [](const TargetAction& pair) { return pair.events == 0 || pair.target.expired(); });
}

void UIControl::sendActionsForControlEvents(NSUInteger events) {
  // A copy: an action may add or remove pairs while the others are sent.
  const std::vector<TargetAction> pairs = targetActions_;
  const id sender = self();
  for (const TargetAction& pair : pairs) {
    if (!(pair.events & events)) continue;
    id target = pair.target.lock();
    if (!target) continue;
    if (pair.action.ends_with(':'))
      objc::send<void>(target, pair.action, sender);
    else
      objc::send<void>(target, pair.action);
  }
}

NSUInteger UIControl::allControlEventsOfTarget(const id& target) const {
  NSUInteger events = 0;
  for (const TargetAction& pair : targetActions_)
    if (pair.target.lock() == target) events |= pair.events;
  return events;
}

void UIControl::registerRuntimeInterface() {
  static const bool done = [] {
    ObjCClass* cls = staticClass();
    cls->addInstanceMethod("addTarget:action:forControlEvents:",
                           +[](UIControl* control, id target, std::string action, NSUInteger events) {
                             control->addTargetActionForControlEvents(target, action, events);
                           });
    cls->addInstanceMethod("removeTarget:action:forControlEvents:",
                           +[](UIControl* control, id target, Ref<NSString> action, NSUInteger events) {
                             control->removeTargetActionForControlEvents(target, action ? action->UTF8String() : "",
                                                                         events);
                           });
    cls->addInstanceMethod("sendActionsForControlEvents:", &UIControl::sendActionsForControlEvents);
    cls->addProperty("enabled", &UIControl::isEnabled, &UIControl::setEnabled);
    cls->addInstanceMethod("isEnabled", &UIControl::isEnabled);
    cls->addProperty("selected", &UIControl::isSelected, &UIControl::setSelected);
    cls->addInstanceMethod("isSelected", &UIControl::isSelected);
    cls->addProperty("highlighted", &UIControl::isHighlighted, &UIControl::setHighlighted);
    cls->addInstanceMethod("isHighlighted", &UIControl::isHighlighted);
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
