#pragma once
// The bar across the top of a navigation controller's view.
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/UIKit/UIKitEnums.h"
#include "Platform/UIKit/UIView.h"

class UINavigationBar : public UIView {
  VX_OBJECT(UINavigationBar, UIView)
 public:
  UINavigationBar() = default;

  /// 44 points, the bar's height under the status bar.
  static constexpr CGFloat height = 44;

  /// None by default (the system tint).
  const Ref<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(Ref<UIColor> color) { tintColor_ = std::move(color); }
  /// None by default (the bar's standard background).
  const Ref<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(Ref<UIColor> color) { barTintColor_ = std::move(color); }
  /// True by default.
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }
  /// UIBarStyleDefault by default; any raw value is kept as given.
  NSInteger barStyle() const { return barStyle_; }
  void setBarStyle(NSInteger style) { barStyle_ = style; }
  /// None by default.
  const Ref<NSDictionary>& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(Ref<NSDictionary> attributes) { titleTextAttributes_ = std::move(attributes); }

  /// The bar's appearance properties.
  static void declareRuntimeFace(objc::ClassDeclaration<UINavigationBar>& d);

 private:
  Ref<UIColor> tintColor_, barTintColor_;
  bool translucent_ = true;
  NSInteger barStyle_ = UIBarStyleDefault;
  Ref<NSDictionary> titleTextAttributes_;
};
