#pragma once
// The spinner a scroll view shows above its content while the app
// refreshes it. A person's pull begins refreshing and sends the
// value-changed actions; the control spins until the app ends it.
#include "Platform/UIKit/UIControl.h"

class UIRefreshControl : public UIControl {
  VX_OBJECT(UIRefreshControl, UIControl)
 public:
  /// A control of the platform's height (60 points), not refreshing.
  void initWithFrame(const CGRect& frame) override;
  static Ref<UIRefreshControl> refreshControl();

  bool isRefreshing() const { return refreshing_; }
  /// Starts the spinner; no action is sent.
  void beginRefreshing() { refreshing_ = true; }
  void endRefreshing() { refreshing_ = false; }
  /// A person's pull: begins refreshing and sends the value-changed actions;
  /// nothing while it refreshes already. Answers whether it began.
  bool pullAsUser();

  static void declareRuntimeFace(objc::ClassDeclaration<UIRefreshControl>& d);

 private:
  bool refreshing_ = false;
};
