/*
 * Tracks windows process-wide through a weak key-window slot and a weak list of windows set up by
 * initWithFrame, so neither record keeps a window alive. Replacing the root controller tears down
 * the old root's presentations, stores the new root, then runs a transition given an install step
 * that takes out the old view and adds the new one filling the bounds. makeKeyAndVisible fills the
 * key slot, unhides the window and starts the root's appearance when it has not begun.
 */
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UIViewController.h"

namespace {
WeakRef<UIWindow>& keyWindowSlot() {
  static WeakRef<UIWindow> slot;
  return slot;
}

std::vector<WeakRef<UIWindow>>& windowList() {
  static std::vector<WeakRef<UIWindow>> windows;
  return windows;
}
}  // namespace

UIWindow::UIWindow() { setHidden(true); }

void UIWindow::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  auto& windows = windowList();
  // Expired entries are pruned only here, when a window is added, so the list stays short;
  // allWindows skips any that died since.
  std::erase_if(windows, [](const WeakRef<UIWindow>& window) { return window.expired(); });
  windows.push_back(selfRef());
}

std::vector<Ref<UIWindow>> UIWindow::allWindows() {
  std::vector<Ref<UIWindow>> windows;
  for (const auto& window : windowList())
    if (auto live = window.lock()) windows.push_back(std::move(live));
  return windows;
}

void UIWindow::setRootViewController(const Ref<UIViewController>& controller) {
  auto old = rootViewController_;
  if (old == controller) return;
  // What the controllers' calls raise goes on once the new root is placed.
  FirstFailure failure;
  if (old) failure.run([&] { old->tearDownPresentations(); });
  rootViewController_ = controller;
  auto install = [&] {
    // Only removes the old view if this window still holds it, leaving a view moved elsewhere
    // alone.
    if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview().get() == this)
      old->viewIfLoaded()->removeFromSuperview();
    if (!controller) return;
    UIViewController::placeView(controller, [&](const Ref<UIView>& view) {
      view->setFrame(bounds());
      addSubview(view);
    });
  };
  // A hidden window hands the transition no incoming controller; makeKeyAndVisible sends the
  // root's appear calls once the window is shown.
  failure.run(
      [&] { UIViewController::transition(old, isHidden() ? nullptr : controller, false, false, install, nullptr); });
  failure.rethrow();
}

void UIWindow::makeKeyAndVisible() {
  keyWindowSlot() = selfRef();
  setHidden(false);
  if (auto root = rootViewController_; root && !root->isAppearingOrAppeared())
    FirstFailure::then([&] { root->beginAppearanceTransition(true, false); }, [&] { root->endAppearanceTransition(); });
}

bool UIWindow::isKeyWindow() const { return keyWindowSlot().lock().get() == this; }

Ref<UIWindow> UIWindow::keyWindow() { return keyWindowSlot().lock(); }

void UIWindow::declareRuntimeFace(objc::ClassDeclaration<UIWindow>& d) {
  d.property("rootViewController", &UIWindow::rootViewController, &UIWindow::setRootViewController);
  d.method("makeKeyAndVisible", &UIWindow::makeKeyAndVisible);
  d.method("isKeyWindow", &UIWindow::isKeyWindow);
  d.property("overrideUserInterfaceStyle", &UIWindow::overrideUserInterfaceStyle,
             &UIWindow::setOverrideUserInterfaceStyle);
}
