/*
 * Stores a tab bar item's title, images, tag, badge and title attributes per state, and publishes
 * them to the runtime, together with a two-phase initialiser that answers the item itself.
 */
#include "Platform/UIKit/UITabBarItem.h"

#include "Platform/Runtime/ClassDeclaration.h"

void UITabBarItem::initWithTitle(std::string title, Ref<UIImage> image, Ref<UIImage> selectedImage) {
  title_ = std::move(title);
  image_ = std::move(image);
  selectedImage_ = std::move(selectedImage);
}

Ref<NSDictionary> UITabBarItem::titleTextAttributesForState(NSUInteger state) const {
  // A state never set answers none. A state set to none also answers none but keeps its entry in
  // the map.
  auto it = titleAttributes_.find(state);
  return it == titleAttributes_.end() ? nullptr : it->second;
}

void UITabBarItem::setTitleTextAttributesForState(Ref<NSDictionary> attributes, NSUInteger state) {
  // Keyed by the exact raw state, so a combined state does not fall back to either of its parts.
  titleAttributes_[state] = std::move(attributes);
}

void UITabBarItem::declareRuntimeFace(objc::ClassDeclaration<UITabBarItem>& d) {
  d.method(
      "initWithTitle:image:selectedImage:",
      +[](UITabBarItem* item, std::string title, Ref<UIImage> image, Ref<UIImage> selected) -> id {
        item->initWithTitle(std::move(title), std::move(image), std::move(selected));
        return item->self();
      });
  d.property("title", &UITabBarItem::title, &UITabBarItem::setTitle);
  d.property("image", &UITabBarItem::image, &UITabBarItem::setImage);
  d.property("selectedImage", &UITabBarItem::selectedImage, &UITabBarItem::setSelectedImage);
  d.property("tag", &UITabBarItem::tag, &UITabBarItem::setTag);
  d.property("badgeValue", &UITabBarItem::badgeValue, &UITabBarItem::setBadgeValue);
  d.method("titleTextAttributesForState:", &UITabBarItem::titleTextAttributesForState);
  d.method("setTitleTextAttributes:forState:", &UITabBarItem::setTitleTextAttributesForState);
}
