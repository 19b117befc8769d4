#pragma once
// A button of a navigation bar: a title or an image, and the action sent
// to its target when it is tapped.
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIImage.h"

class UIBarButtonItem : public NSObject {
  VX_OBJECT(UIBarButtonItem, NSObject)
 public:
  UIBarButtonItem() = default;
  /// Second phase: a button with a title, a weak target and an action selector.
  void initWithTitle(std::string title, const id& target, std::string action);

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const Ref<UIImage>& image() const { return image_; }
  void setImage(Ref<UIImage> image) { image_ = std::move(image); }
  id target() const { return target_.lock(); }
  void setTarget(const id& target) { target_ = target; }
  /// A selector with no argument or one (the item); empty for none.
  const std::string& action() const { return action_; }
  void setAction(std::string action) { action_ = std::move(action); }

 private:
  std::string title_;
  Ref<UIImage> image_;
  WeakRef<NSObject> target_;
  std::string action_;
};
