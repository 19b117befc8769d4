#pragma once
// What a view controller shows in the navigation bar while it is on top:
// a title and the bar button items on each side.
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIBarButtonItem.h"

class UINavigationItem : public NSObject {
  VX_OBJECT(UINavigationItem, NSObject)
 public:
  UINavigationItem() = default;

  /// Empty until set; a controller's title() is shown when it is empty.
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::vector<Ref<UIBarButtonItem>>& leftBarButtonItems() const { return leftItems_; }
  void setLeftBarButtonItems(std::vector<Ref<UIBarButtonItem>> items) { leftItems_ = std::move(items); }
  const std::vector<Ref<UIBarButtonItem>>& rightBarButtonItems() const { return rightItems_; }
  void setRightBarButtonItems(std::vector<Ref<UIBarButtonItem>> items) { rightItems_ = std::move(items); }
  /// False by default.
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides) { hidesBackButton_ = hides; }

 private:
  std::string title_;
  std::vector<Ref<UIBarButtonItem>> leftItems_, rightItems_;
  bool hidesBackButton_ = false;
};
