#pragma once
// One tab of a tab bar description: the screen it shows (by unique id),
// whether that screen is wrapped in a navigation screen, whether a tap
// presents the screen modally instead of selecting the tab, the icons, the
// title and the title's colours and font. A plain object: no unique id,
// display name or "class" key.
//
// The tab's real screen is built from the screen archive on first use and
// kept (none included): a modal tab presents the same screen on every tap.
// In the bar, a modal tab of a running application, and every tab of an
// application that is not running, shows a new empty placeholder screen.
//
// JSON form: "viewControllerUniqueId", "initNavigationController"
// (required), "iconUniqueId", "selectedIconUniqueId", "title", "titleColor",
// "selectedTitleColor", "titleFont" and "presentInModal".
//
// Runtime: "VXTabBarItem", adopting "JSONDictEncodable",
// "JSONDictDecodable" and "AvailableMethodsProtocol" (an empty list); the
// nine properties with their setters, inittedViewController,
// viewControllerToPresentInModal, init, initWithJSONDictionary:,
// JSONDictionary and the twelve "method_..." builders as class messages.
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class FirstFailure;
class UIColor;
class UIFont;
class UIImage;
class UITabBarItem;
class VXImageAsset;
class VXViewController;
template <class T> class VXClassDeclaration;

class VXTabBarItem : public NSObject, public JSONDictCodable {
  VX_OBJECT(VXTabBarItem, NSObject)
 public:
  /// Icons are fitted into a square of this side, in points.
  static constexpr double IconSide = 28;

  VXTabBarItem() = default;  // not initialised yet: use an initialiser or a factory

  /// No screen, not wrapped, not modal, no icons, no title or colours, the
  /// default font at the system font size. Answers the receiver.
  virtual Ref<VXTabBarItem> init();
  /// The defaults, then the keys above. A missing "initNavigationController"
  /// is a broken invariant, and so are icon ids read without a current
  /// application; a colour or font object that does not read gives none.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  static Ref<VXTabBarItem> item();
  static Ref<VXTabBarItem> itemWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  // Fields (setters only store; a UITabBarItem made earlier stays as it is).
  const std::optional<std::string>& viewControllerUniqueId() const { return viewControllerUniqueId_; }
  void setViewControllerUniqueId(std::optional<std::string> uniqueId) { viewControllerUniqueId_ = std::move(uniqueId); }
  bool initNavigationController() const { return initNavigationController_; }
  void setInitNavigationController(bool initNavigationController) {
    initNavigationController_ = initNavigationController;
  }
  bool presentInModal() const { return presentInModal_; }
  void setPresentInModal(bool presentInModal) { presentInModal_ = presentInModal; }
  const Ref<VXImageAsset>& icon() const { return icon_; }
  void setIcon(Ref<VXImageAsset> icon) { icon_ = std::move(icon); }
  const Ref<VXImageAsset>& selectedIcon() const { return selectedIcon_; }
  void setSelectedIcon(Ref<VXImageAsset> icon) { selectedIcon_ = std::move(icon); }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
  const Ref<UIColor>& titleColor() const { return titleColor_; }
  void setTitleColor(Ref<UIColor> color) { titleColor_ = std::move(color); }
  const Ref<UIColor>& selectedTitleColor() const { return selectedTitleColor_; }
  void setSelectedTitleColor(Ref<UIColor> color) { selectedTitleColor_ = std::move(color); }
  const Ref<UIFont>& titleFont() const { return titleFont_; }
  void setTitleFont(Ref<UIFont> font) { titleFont_ = std::move(font); }

  /// The screen to put in the tab bar: a new placeholder for a modal tab of
  /// a running application and for every tab while the application does not
  /// run, else the real screen (none when it cannot be built). No current
  /// application is a broken invariant.
  Ref<VXViewController> inittedViewController();
  /// The real screen of a modal tab; a broken invariant when there is none.
  Ref<VXViewController> viewControllerToPresentInModal();
  /// The real screen, built on first use and kept: the archived screen
  /// (wrapped in a navigation screen when asked) carrying this item's
  /// UITabBarItem; none without a screen id or when the archive lacks it.
  /// Wrapping loads the screen; a load that fails still leaves the real
  /// screen built and kept, then the failure goes on.
  Ref<VXViewController> storedInittedViewController();
  // The same for a caller that shows the screen whatever its load did: a
  // failure of the load is kept in `failure`.
  Ref<VXViewController> inittedViewController(FirstFailure& failure);
  Ref<VXViewController> storedInittedViewController(FirstFailure& failure);

  /// A new UITabBarItem: the title, the icons fitted into IconSide points
  /// and drawn in their own colours, the font and colour for the normal
  /// state and the selected colour for the selected state.
  Ref<UITabBarItem> makeTabBarItem() const;
  /// The image fitted into IconSide by IconSide points (scaled up when
  /// smaller, keeping its aspect), drawn in its own colours; none for none
  /// or when resizing fails.
  static Ref<UIImage> tabBarIconImage(const Ref<UIImage>& image);

  /// Its methods and properties, and the described methods answered by
  /// their builders; the list the class offers is empty (VXTabBarItem+Methods.cpp).
  static void declareRuntimeFace(VXClassDeclaration<VXTabBarItem>& d);

 private:
  std::optional<std::string> viewControllerUniqueId_;
  bool initNavigationController_ = false;
  bool presentInModal_ = false;
  Ref<VXImageAsset> icon_, selectedIcon_;
  std::optional<std::string> title_;
  Ref<UIColor> titleColor_, selectedTitleColor_;
  Ref<UIFont> titleFont_;
  std::optional<Ref<VXViewController>> inittedViewController_;  // none: not built yet
};
