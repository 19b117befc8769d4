#include "UIKit/UITabBarItem.h"

#include "Runtime/ObjCRuntime.h"

void UITabBarItem::initWithTitle(std::string title, Ref<UIImage> image, Ref<UIImage> selectedImage) {
  title_ = std::move(title);
  image_ = std::move(image);
  selectedImage_ = std::move(selectedImage);
}

Ref<NSDictionary> UITabBarItem::titleTextAttributesForState(NSUInteger state) const {
  auto it = titleAttributes_.find(state);
  return it == titleAttributes_.end() ? nullptr : it->second;
}

void UITabBarItem::setTitleTextAttributesForState(Ref<NSDictionary> attributes, NSUInteger state) {
  titleAttributes_[state] = std::move(attributes);
}

void UITabBarItem::registerRuntimeInterface() {
  static const bool done = [] {
    ObjCClass* cls = staticClass();
    cls->addInstanceMethod(
        "initWithTitle:image:selectedImage:",
        +[](UITabBarItem* item, std::string title, Ref<UIImage> image, Ref<UIImage> selected) -> id {
          item->initWithTitle(std::move(title), std::move(image), std::move(selected));
          return item->self();
        });
    cls->addProperty("title", &UITabBarItem::title, &UITabBarItem::setTitle);
    cls->addProperty("image", &UITabBarItem::image, &UITabBarItem::setImage);
    cls->addProperty("selectedImage", &UITabBarItem::selectedImage, &UITabBarItem::setSelectedImage);
    cls->addProperty("tag", &UITabBarItem::tag, &UITabBarItem::setTag);
    cls->addProperty("badgeValue", &UITabBarItem::badgeValue, &UITabBarItem::setBadgeValue);
    cls->addInstanceMethod("titleTextAttributesForState:", &UITabBarItem::titleTextAttributesForState);
    cls->addInstanceMethod("setTitleTextAttributes:forState:", &UITabBarItem::setTitleTextAttributesForState);
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
