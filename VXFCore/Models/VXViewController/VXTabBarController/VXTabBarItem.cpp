/*
 * Builds the screens of a tab bar item and its UIKit tab item. The real screen is looked up by
 * unique id in the current application's archived screens and may be wrapped in a navigation
 * screen. It is then given a fresh UITabBarItem and cached in inittedViewController_; a cached
 * none also stops later attempts. inittedViewController chooses between that screen and an empty
 * placeholder, based on the application's running state and the modal flag. The variants without a
 * FirstFailure rethrow whatever the build recorded, and init clears the cache along with every
 * field.
 */
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"

#include <algorithm>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UIViewController.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViewController/VXNavigationController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "logging/Log.h"

namespace {

// Title text attribute names and control states, as the platform numbers them.
constexpr const char* kFontAttributeName = "NSFont";
constexpr const char* kForegroundColorAttributeName = "NSColor";
constexpr NSUInteger kNormalState = 0;
constexpr NSUInteger kSelectedState = 4;

Ref<UIImage> iconImage(const Ref<VXImageAsset>& asset) {
  return asset ? VXTabBarItem::tabBarIconImage(asset->image()) : nullptr;
}

}  // namespace

Ref<VXTabBarItem> VXTabBarItem::init() {
  viewControllerUniqueId_.reset();
  initNavigationController_ = false;
  presentInModal_ = false;
  icon_ = selectedIcon_ = nullptr;
  title_.reset();
  titleColor_ = selectedTitleColor_ = nullptr;
  titleFont_ = UIFontVXFCore::defaultFont(UIFontVXFCore::SystemFontSize);
  inittedViewController_.reset();
  return selfRef();
}

Ref<VXTabBarItem> VXTabBarItem::item() { return std::make_shared<VXTabBarItem>()->init(); }

Ref<VXTabBarItem> VXTabBarItem::itemWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  return cast<VXTabBarItem>(std::make_shared<VXTabBarItem>()->initWithJSONDictionary(jsonDictionary));
}

Ref<VXViewController> VXTabBarItem::inittedViewController() {
  FirstFailure failure;
  Ref<VXViewController> screen = inittedViewController(failure);
  // A failure recorded while building is raised only after the build has finished and cached its
  // screen.
  failure.rethrow();
  return screen;
}

Ref<VXViewController> VXTabBarItem::viewControllerToPresentInModal() {
  // The stored screen is used whatever the application's running state, so a modal tab presents
  // its real screen even while the bar shows a placeholder.
  Ref<VXViewController> screen = storedInittedViewController();
  if (!screen) fatalError("The modal tab " + title_.value_or("(untitled)") + " has no screen to present");
  return screen;
}

Ref<VXViewController> VXTabBarItem::storedInittedViewController() {
  FirstFailure failure;
  Ref<VXViewController> screen = storedInittedViewController(failure);
  failure.rethrow();
  return screen;
}

Ref<VXViewController> VXTabBarItem::inittedViewController(FirstFailure& failure) {
  Ref<VXCurrentApplication> application = unwrap(VXCurrentApplication::current());
  if (application->isRunning() && !presentInModal_) return storedInittedViewController(failure);
  // Each call makes a new empty view of zero size, so placeholders are never shared or cached.
  auto placeholder = VXViewController::screenWithVXView(VXView::viewWithFrame(CGRect{}));
  // The placeholder carries the tab's title and icons, so the bar looks the same as it would with
  // the real screen.
  placeholder->viewController()->setTabBarItem(makeTabBarItem());
  return placeholder;
}

Ref<VXViewController> VXTabBarItem::storedInittedViewController(FirstFailure& failure) {
  // A cached none is answered too, so a screen that could not be built is not looked up again.
  if (inittedViewController_) return *inittedViewController_;
  // The cache is marked before the lookup, so a missing id or archive entry leaves it holding
  // none; for an item without a screen id, the second call answers none without logging again.
  inittedViewController_ = Ref<VXViewController>();
  if (!viewControllerUniqueId_) {
    VXFLog::log()->debug("Tried to init tabbarItem without vcUniqueId");
    return nullptr;
  }
  Ref<VXCurrentApplication> application = unwrap(VXCurrentApplication::current());
  auto screen = cast<VXViewController>(
      application->archivedViewControllersIndexer()->getViewController(*viewControllerUniqueId_));
  if (!screen) {
    VXFLog::log()->warning("Couldn't unarchive vc with " + *viewControllerUniqueId_);
    return nullptr;
  }
  if (initNavigationController_)
    screen = VXNavigationController::navigationControllerWithRootViewController(screen, failure);
  screen->viewController()->setTabBarItem(makeTabBarItem());
  inittedViewController_ = screen;
  return screen;
}

Ref<UIImage> VXTabBarItem::tabBarIconImage(const Ref<UIImage>& image) {
  if (!image) return nullptr;
  CGSize size = image->size();
  // The negated test also rejects NaN sizes, and a side of zero would divide by zero below.
  if (!(size.width > 0 && size.height > 0)) return nullptr;
  // A 56 by 14 image gives scale min(0.5, 2) = 0.5 and becomes 28 by 7; a 14 by 14 image gives 2
  // and becomes 28 by 28.
  const double scale = std::min(IconSide / size.width, IconSide / size.height);
  Ref<UIImage> fitted = image->imageByResizingToSize({size.width * scale, size.height * scale});
  return fitted ? fitted->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal) : nullptr;
}

Ref<UITabBarItem> VXTabBarItem::makeTabBarItem() const {
  auto item = std::make_shared<UITabBarItem>();
  item->initWithTitle(title_.value_or(""), iconImage(icon_), iconImage(selectedIcon_));
  auto normal = NSMutableDictionary::dictionary();
  if (titleFont_) normal->setObject(titleFont_, kFontAttributeName);
  if (titleColor_) normal->setObject(titleColor_, kForegroundColorAttributeName);
  auto selected = NSMutableDictionary::dictionary();
  // The selected state gets only a colour, because the font is set for the normal state alone.
  if (selectedTitleColor_) selected->setObject(selectedTitleColor_, kForegroundColorAttributeName);
  item->setTitleTextAttributesForState(normal, kNormalState);
  item->setTitleTextAttributesForState(selected, kSelectedState);
  return item;
}
