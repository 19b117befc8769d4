#include "Models/ImageAssets/VXImageAsset.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"

namespace {

using A = VXMethodArgument;

Ref<VXMethod> onItem(const char* selector, VXMethod::Arguments arguments = {}, Ref<A> result = nullptr) {
  return VXMethod::methodWithObjectClass(VXTabBarItem::staticClass(), std::nullopt, selector, std::move(arguments),
                                         std::move(result));
}

Ref<A> optionalOf(ObjCClass* cls) { return A::nullableClassMethodArgument(cls); }

}  // namespace

Ref<VXMethod> VXTabBarItem::method_getIcon() { return onItem("icon", {}, optionalOf(VXImageAsset::staticClass())); }
Ref<VXMethod> VXTabBarItem::method_getSelectedIcon() {
  return onItem("selectedIcon", {}, optionalOf(VXImageAsset::staticClass()));
}
Ref<VXMethod> VXTabBarItem::method_getTitle() { return onItem("title", {}, A::nullableNSStringClass()); }
Ref<VXMethod> VXTabBarItem::method_getTitleColor() { return onItem("titleColor", {}, optionalOf(UIColor::staticClass())); }
Ref<VXMethod> VXTabBarItem::method_getSelectedTitleColor() {
  return onItem("selectedTitleColor", {}, optionalOf(UIColor::staticClass()));
}
Ref<VXMethod> VXTabBarItem::method_getTitleFont() { return onItem("titleFont", {}, optionalOf(UIFont::staticClass())); }
Ref<VXMethod> VXTabBarItem::method_setIcon() { return onItem("setIcon:", {optionalOf(VXImageAsset::staticClass())}); }
Ref<VXMethod> VXTabBarItem::method_setSelectedIcon() {
  return onItem("setSelectedIcon:", {optionalOf(VXImageAsset::staticClass())});
}
Ref<VXMethod> VXTabBarItem::method_setTitle() { return onItem("setTitle:", {A::nullableNSStringClass()}); }
Ref<VXMethod> VXTabBarItem::method_setTitleColor() { return onItem("setTitleColor:", {optionalOf(UIColor::staticClass())}); }
Ref<VXMethod> VXTabBarItem::method_setSelectedTitleColor() {
  return onItem("setSelectedTitleColor:", {optionalOf(UIColor::staticClass())});
}
Ref<VXMethod> VXTabBarItem::method_setTitleFont() { return onItem("setTitleFont:", {optionalOf(UIFont::staticClass())}); }
