/*
 * Second-phase set-up: title, a weakly held target and an action selector.
 */
#include "Platform/UIKit/UIBarButtonItem.h"

void UIBarButtonItem::initWithTitle(std::string title, const id& target, std::string action) {
  title_ = std::move(title);
  target_ = target;
  action_ = std::move(action);
}
