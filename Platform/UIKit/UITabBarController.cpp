/*
 * Keeps the tabs as strong child controllers and the selection as a weak reference, and mirrors
 * both into a bar made at construction. The selected controller's view is placed under that bar.
 * setViewControllers adopts and releases children in containment order (will-move, add, select,
 * remove, did-move), collecting the first failure so that every step still runs. Every selection
 * change goes through select, which updates the bar's selected item and runs an appearance
 * transition that installs the new view. The user path wraps select in the delegate's
 * should-select and did-select calls.
 */
#include "Platform/UIKit/UITabBarController.h"

#include <algorithm>

#include "Platform/CoreFoundation/NSRange.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIScreen.h"

namespace {

// Pins the bar to the bottom of the given bounds. For bounds of 390 by 844 this gives origin (0,
// 795) and size 390 by 49.
CGRect tabBarFrame(const CGRect& bounds) {
  return {{0, bounds.size.height - UITabBar::height}, {bounds.size.width, UITabBar::height}};
}

}  // namespace

// The bar is sized to the main screen before any view exists, so tabBar() can be used before
// loadView, which re-frames it to the view's bounds.
UITabBarController::UITabBarController()
    : tabBar_(UIView::viewWithFrame<UITabBar>(tabBarFrame(UIScreen::mainScreen()->bounds()))) {}

void UITabBarController::loadView() {
  setView(UIView::viewWithFrame(UIScreen::mainScreen()->bounds()));
  const auto& view = viewIfLoaded();
  tabBar_->setFrame(tabBarFrame(view->bounds()));
  view->addSubview(tabBar_);
  // A selection made before the view loaded had no view to go into, because select's install
  // returns early without one, so it is placed here.
  if (auto selected = selectedViewController()) placeBelowTabBar(selected);
}

void UITabBarController::placeBelowTabBar(const Ref<UIViewController>& controller) {
  const auto& view = viewIfLoaded();
  // The closure frames the content view to fill this view and inserts it beneath the bar, so the
  // bar stays on top.
  placeView(controller, [&](const Ref<UIView>& content) {
    content->setFrame(view->bounds());
    view->insertSubviewBelowSubview(content, tabBar_);
  });
}

std::vector<Ref<UIViewController>> UITabBarController::appearanceChildren() const {
  // Only the selected tab takes part in appearance forwarding.
  if (auto selected = selectedViewController()) return {selected};
  return {};
}

void UITabBarController::setViewControllers(const std::vector<Ref<UIViewController>>& controllers, bool) {
  // A list that canAdoptChildren refuses changes nothing at all.
  if (!canAdoptChildren(controllers)) return;
  auto isTab = [&](const Ref<UIViewController>& controller) {
    return std::find(controllers.begin(), controllers.end(), controller) != controllers.end();
  };
  std::vector<Ref<UIViewController>> leaving;
  // A kept tab is neither in leaving nor in entering, so it is not removed and not added again;
  // only controllers whose parent is not already this one enter.
  for (const auto& controller : tabs_)
    if (!isTab(controller)) leaving.push_back(controller);
  std::vector<Ref<UIViewController>> entering;
  for (const auto& controller : controllers)
    if (controller->parentViewController().get() != this) entering.push_back(controller);

  // A controller's call that fails does not stop the change: every
  // controller is told, then the first failure goes on.
  FirstFailure failure;
  // Leaving children hear will-move to none before the tabs change; entering ones are added as
  // children next.
  for (const auto& controller : leaving)
    failure.run([&] { objc::send<void>(controller, "willMoveToParentViewController:", Ref<UIViewController>()); });
  for (const auto& controller : entering) failure.run([&] { addChildViewController(controller); });
  // The tabs are replaced before selecting, so select and any lookup it makes see the new list.
  tabs_ = controllers;
  auto selected = selectedViewController();
  failure.run([&] {
    // The current selection stays when it is still a tab. Otherwise the first new tab is selected,
    // or none for an empty list, which makes selectedIndex answer NSNotFound.
    select(selected && isTab(selected) ? selected : controllers.empty() ? nullptr : controllers.front());
  });
  // Leaving children are removed only after the selection has moved off them.
  for (const auto& controller : leaving) failure.run([&] { controller->removeFromParentViewController(); });
  for (const auto& controller : entering)
    failure.run(
        [&] { objc::send<void>(controller, "didMoveToParentViewController:", Ref<UIViewController>(selfRef())); });
  // This runs outside the failure collection, so the bar matches the tabs before the first failure
  // is rethrown.
  updateTabBar();
  failure.rethrow();
}

NSUInteger UITabBarController::selectedIndex() const {
  // A missing selection, or one whose weak reference expired, matches no tab and answers
  // NSNotFound.
  auto it = std::find(tabs_.begin(), tabs_.end(), selectedViewController());
  return it == tabs_.end() ? NSNotFound : static_cast<NSUInteger>(it - tabs_.begin());
}

void UITabBarController::setSelectedIndex(NSUInteger index) {
  if (index < tabs_.size()) select(tabs_[index]);
}

void UITabBarController::setSelectedViewController(const Ref<UIViewController>& controller) {
  if (std::find(tabs_.begin(), tabs_.end(), controller) != tabs_.end()) select(controller);
}

// Unlike setSelectedIndex, this asks the delegate first. A false should-select leaves the
// selection as it was and answers false. Choosing the tab that is already selected answers true
// and still tells did-select, although select then does nothing.
bool UITabBarController::selectTabAtIndexAsUser(NSUInteger index) {
  if (index >= tabs_.size()) return false;
  auto controller = tabs_[index];
  auto delegate = delegate_.lock();
  if (delegate && delegate->respondsToSelector("tabBarController:shouldSelectViewController:")) {
    const FailureInjection::NativePlace place("a tab chosen by the user: the delegate's should-select");
    if (!objc::send<bool>(delegate, "tabBarController:shouldSelectViewController:", selfRef(), controller))
      return false;
  }
  // The delegate hears of the selection even when the tab's own calls fail.
  FirstFailure::then(
      [&] {
        const FailureInjection::NativePlace place("a tab chosen by the user: the tabs' disappearance and appearance");
        select(controller);
      },
      [&] {
        // The delegate is locked again here, since the selection's calls may have released or
        // replaced it.
        auto current = delegate_.lock();
        if (current && current->respondsToSelector("tabBarController:didSelectViewController:"))
          objc::send<void>(current, "tabBarController:didSelectViewController:", selfRef(), controller);
      });
  return true;
}

void UITabBarController::select(const Ref<UIViewController>& controller) {
  auto old = selectedViewController();
  // Selecting the current controller again runs no transition and leaves the bar as it is.
  if (old == controller) return;
  selected_ = controller;
  // The bar's selected item changes before the transition starts.
  tabBar_->setSelectedItem(controller ? controller->tabBarItem() : nullptr);
  auto install = [&] {
    const auto& view = viewIfLoaded();
    if (!view) return;
    // The old view is removed only while it is still a direct subview of this view; a view its
    // controller has moved elsewhere is left where it is.
    if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview() == view)
      old->viewIfLoaded()->removeFromSuperview();
    if (controller) placeBelowTabBar(controller);
  };
  // When this controller is neither appearing nor visible, the new controller is passed as none
  // and gets no appearance calls. The install closure is handed to the transition either way.
  transition(old, isAppearingOrAppeared() ? controller : nullptr, false, false, install, nullptr);
}

void UITabBarController::updateTabBar() {
  std::vector<Ref<UITabBarItem>> items;
  items.reserve(tabs_.size());
  // One item per tab, in tab order, as each controller gives it.
  for (const auto& controller : tabs_) items.push_back(controller->tabBarItem());
  tabBar_->setItems(std::move(items));
  auto selected = selectedViewController();
  tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
}

void UITabBarController::declareRuntimeFace(objc::ClassDeclaration<UITabBarController>& d) {
  using C = UITabBarController;
  declareViewControllers(d);
  d.property("selectedIndex", &C::selectedIndex, &C::setSelectedIndex);
  d.property("selectedViewController", &C::selectedViewController, &C::setSelectedViewController);
  d.method("tabBar", &C::tabBar);
  d.property("delegate", &C::delegate, &C::setDelegate);
}
