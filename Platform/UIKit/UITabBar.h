#pragma once
// The bar along the bottom of a tab bar controller's view: one item per
// tab.
#include <vector>

#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UIView.h"

class UITabBar : public UIView {
  VX_OBJECT(UITabBar, UIView)
 public:
  UITabBar() = default;

  /// 49 points, the bar's height above the home indicator.
  static constexpr CGFloat height = 49;

  /// The tab bar controller sets them from its controllers' tab bar items.
  const std::vector<Ref<UITabBarItem>>& items() const { return items_; }
  void setItems(std::vector<Ref<UITabBarItem>> items) { items_ = std::move(items); }
  /// None when there are no items.
  const Ref<UITabBarItem>& selectedItem() const { return selectedItem_; }
  void setSelectedItem(Ref<UITabBarItem> item) { selectedItem_ = std::move(item); }

  /// None by default (the system tint).
  const Ref<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(Ref<UIColor> color) { tintColor_ = std::move(color); }
  const Ref<UIColor>& unselectedItemTintColor() const { return unselectedItemTintColor_; }
  void setUnselectedItemTintColor(Ref<UIColor> color) { unselectedItemTintColor_ = std::move(color); }
  /// None by default (the bar's standard background).
  const Ref<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(Ref<UIColor> color) { barTintColor_ = std::move(color); }
  /// True by default.
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }

  /// The items, the selection and the bar's appearance properties.
  static void declareRuntimeFace(objc::ClassDeclaration<UITabBar>& d);

 private:
  std::vector<Ref<UITabBarItem>> items_;
  Ref<UITabBarItem> selectedItem_;
  Ref<UIColor> tintColor_, unselectedItemTintColor_, barTintColor_;
  bool translucent_ = true;
};
