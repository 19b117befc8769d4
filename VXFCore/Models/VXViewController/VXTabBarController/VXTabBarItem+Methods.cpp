/*
 * Declares how VXTabBarItem appears to the runtime: the two JSON coding protocols, nine properties
 * bound to their accessors, the screen and initialiser methods, and twelve described accessor
 * methods. Properties and methods are bound straight to the C++ members. The described methods are
 * built from argument descriptions they share, and each is kept out of the offered list.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"

void VXTabBarItem::declareRuntimeFace(VXClassDeclaration<VXTabBarItem>& d) {
  using T = VXTabBarItem;
  using A = VXMethodArgument;
  // These two protocols match the JSONDictCodable overrides that are bound below as
  // initWithJSONDictionary: and JSONDictionary.
  d.adopts("JSONDictEncodable").adopts("JSONDictDecodable");
  d.property("viewControllerUniqueId", &T::viewControllerUniqueId, &T::setViewControllerUniqueId);
  d.property("initNavigationController", &T::initNavigationController, &T::setInitNavigationController);
  d.property("presentInModal", &T::presentInModal, &T::setPresentInModal);
  d.property("icon", &T::icon, &T::setIcon);
  d.property("selectedIcon", &T::selectedIcon, &T::setSelectedIcon);
  d.property("title", &T::title, &T::setTitle);
  d.property("titleColor", &T::titleColor, &T::setTitleColor);
  d.property("selectedTitleColor", &T::selectedTitleColor, &T::setSelectedTitleColor);
  d.property("titleFont", &T::titleFont, &T::setTitleFont);
  using Screen = Ref<VXViewController> (T::*)();
  d.method("inittedViewController", static_cast<Screen>(&T::inittedViewController));
  d.method("viewControllerToPresentInModal", &T::viewControllerToPresentInModal);
  d.method("init", &T::init);
  d.method("initWithJSONDictionary:", &T::initWithJSONDictionary);
  d.method("JSONDictionary", &T::jsonDictionary);

  // Answered by their builders, but the list the class offers is empty.
  const Ref<A> icon = A::nullableClassMethodArgument(VXImageAsset::staticClass());
  const Ref<A> color = A::nullableClassMethodArgument(UIColor::staticClass());
  const Ref<A> font = A::nullableClassMethodArgument(UIFont::staticClass());
  d.offersDescribedMethods();
  // Getters take no arguments, and the last argument is the description of what they answer.
  d.described("method_getIcon", "icon", {}, icon).unlisted();
  d.described("method_getSelectedIcon", "selectedIcon", {}, icon).unlisted();
  d.described("method_getTitle", "title", {}, A::nullableNSStringClass()).unlisted();
  d.described("method_getTitleColor", "titleColor", {}, color).unlisted();
  d.described("method_getSelectedTitleColor", "selectedTitleColor", {}, color).unlisted();
  d.described("method_getTitleFont", "titleFont", {}, font).unlisted();
  d.described("method_setIcon", "setIcon:", {icon}).unlisted();
  d.described("method_setSelectedIcon", "setSelectedIcon:", {icon}).unlisted();
  d.described("method_setTitle", "setTitle:", {A::nullableNSStringClass()}).unlisted();
  d.described("method_setTitleColor", "setTitleColor:", {color}).unlisted();
  d.described("method_setSelectedTitleColor", "setSelectedTitleColor:", {color}).unlisted();
  d.described("method_setTitleFont", "setTitleFont:", {font}).unlisted();
}
