#pragma once
// The spinner. It shows that something is under way while it animates;
// nothing is drawn, so animating is a flag the host and tests read.
//
// The style is kept as its raw value, unchecked (medium 100, large 101;
// the old 0, 1 and 2 still mean what they meant). With hidesWhenStopped
// (the default) the view is hidden whenever it is not animating, as on the
// platform: stopping hides it, starting shows it, turning the flag on
// while stopped hides it and turning it off shows it.
#include "Platform/UIKit/UIView.h"

class UIColor;

enum UIActivityIndicatorViewStyle : NSInteger {
  UIActivityIndicatorViewStyleWhiteLarge = 0,
  UIActivityIndicatorViewStyleWhite = 1,
  UIActivityIndicatorViewStyleGray = 2,
  UIActivityIndicatorViewStyleMedium = 100,
  UIActivityIndicatorViewStyleLarge = 101,
};

class UIActivityIndicatorView : public UIView {
  VX_OBJECT(UIActivityIndicatorView, UIView)
 public:
  /// Medium style, grey, hidden while stopped (so hidden at first).
  void initWithFrame(const CGRect& frame) override;

  NSInteger activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(NSInteger style);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  /// Grey until set; none clears it.
  const Ref<UIColor>& color() const { return color_; }
  void setColor(Ref<UIColor> color) { color_ = std::move(color); }

  bool isAnimating() const { return animating_; }
  void startAnimating();
  void stopAnimating();

  /// 20 points square for the medium style, 37 for the large ones.
  CGSize intrinsicContentSize() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<UIActivityIndicatorView>& d);

 private:
  NSInteger style_ = UIActivityIndicatorViewStyleMedium;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
  Ref<UIColor> color_;
};
