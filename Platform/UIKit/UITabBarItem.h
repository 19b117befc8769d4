#pragma once
// What a view controller shows in the tab bar: a title, images, a tag, a
// badge and title text attributes per control state.
#include <map>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIImage.h"

class UITabBarItem : public NSObject {
  VX_OBJECT(UITabBarItem, NSObject)
 public:
  UITabBarItem() = default;
  /// Second phase: an item with a title and its two images (either may be none).
  void initWithTitle(std::string title, Ref<UIImage> image, Ref<UIImage> selectedImage);

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const Ref<UIImage>& image() const { return image_; }
  void setImage(Ref<UIImage> image) { image_ = std::move(image); }
  /// The image itself when none was given for the selected state.
  const Ref<UIImage>& selectedImage() const { return selectedImage_ ? selectedImage_ : image_; }
  void setSelectedImage(Ref<UIImage> image) { selectedImage_ = std::move(image); }
  NSInteger tag() const { return tag_; }
  void setTag(NSInteger tag) { tag_ = tag; }
  /// Empty for no badge.
  const std::string& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::string value) { badgeValue_ = std::move(value); }

  /// Title attributes (font, foreground colour, ... by attribute name) for a
  /// control state raw value (0 normal, 4 selected); none when not set.
  Ref<NSDictionary> titleTextAttributesForState(NSUInteger state) const;
  void setTitleTextAttributesForState(Ref<NSDictionary> attributes, NSUInteger state);

  /// The initialiser and the item's properties.
  static void declareRuntimeFace(objc::ClassDeclaration<UITabBarItem>& d);

 private:
  std::string title_;
  Ref<UIImage> image_, selectedImage_;
  NSInteger tag_ = 0;
  std::string badgeValue_;
  std::map<NSUInteger, Ref<NSDictionary>> titleAttributes_;
};
