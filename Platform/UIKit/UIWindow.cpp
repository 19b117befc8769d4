#include "UIWindow.h"

namespace {
WeakRef<UIWindow>& keyWindowSlot() {
  static WeakRef<UIWindow> slot;
  return slot;
}
}  // namespace

void UIWindow::makeKeyAndVisible() {
  keyWindowSlot() = std::static_pointer_cast<UIWindow>(self());
  setHidden(false);
}

bool UIWindow::isKeyWindow() const { return keyWindowSlot().lock().get() == this; }

Ref<UIWindow> UIWindow::keyWindow() { return keyWindowSlot().lock(); }
