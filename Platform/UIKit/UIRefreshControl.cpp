/*
 * Builds the pull-to-refresh control at a 60-point height, with a refreshing flag that a person's
 * pull sets and that only the app clears.
 */
#include "Platform/UIKit/UIRefreshControl.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"

void UIRefreshControl::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  // Reset after the base init, so a reinitialised control starts out not refreshing.
  refreshing_ = false;
}

Ref<UIRefreshControl> UIRefreshControl::refreshControl() {
  return UIView::viewWithFrame<UIRefreshControl>(CGRectMake(0, 0, 0, 60));
}

bool UIRefreshControl::pullAsUser() {
  if (refreshing_) return false;
  refreshing_ = true;
  const FailureInjection::NativePlace place("a list pulled to refresh: the refresh control's value-changed actions");
  sendActionsForControlEvents(UIControlEventValueChanged);
  return true;
}

void UIRefreshControl::declareRuntimeFace(objc::ClassDeclaration<UIRefreshControl>& d) {
  using R = UIRefreshControl;
  d.method(
      "init", +[](R* self) {
        // A plain init gets the same 60-point-tall frame that refreshControl() gives.
        self->initWithFrame(CGRectMake(0, 0, 0, 60));
        return self->self();
      });
  d.method("isRefreshing", &R::isRefreshing);
  d.method("beginRefreshing", &R::beginRefreshing);
  d.method("endRefreshing", &R::endRefreshing);
}
