#include "Models/Invocations/VXMethod.h"
#include "Models/VXSize/VXSize.h"
#include "Models/VXViews/VXView/VXView.h"
#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

namespace {

using A = VXMethodArgument;

/// An entry whose selector goes to the UIKit view ("view") or its layer
/// ("view.layer").
Ref<VXMethod> on(ObjCClass* cls, const char* target, const char* selector, VXMethod::Arguments arguments = {},
                 Ref<A> result = nullptr) {
  return VXMethod::methodWithObjectClass(cls, target, selector, std::move(arguments), std::move(result));
}

/// An entry whose selector goes to the model itself.
Ref<VXMethod> onSelf(ObjCClass* cls, const char* selector, VXMethod::Arguments arguments = {},
                     Ref<A> result = nullptr) {
  return VXMethod::methodWithObjectClass(cls, std::nullopt, selector, std::move(arguments), std::move(result));
}

constexpr const char* kView = "view";
constexpr const char* kLayer = "view.layer";

Ref<A> color(bool canBeNil) {
  return canBeNil ? A::nullableClassMethodArgument(UIColor::staticClass())
                  : A::notNullClassMethodArgument(UIColor::staticClass());
}

/// The builders of the listed entries, in list order.
constexpr const char* kListedBuilders[] = {
    "method_getAlpha",           "method_getHidden",
    "method_getTag",             "method_getUserInteractionEnabled",
    "method_getBackgroundColor", "method_getContentMode",
    "method_setAlpha",           "method_setHidden",
    "method_setTag",             "method_setUserInteractionEnabled",
    "method_setBackgroundColor", "method_setContentMode",
    "method_setEndEditing",      "method_getMasksToBounds",
    "method_getBorderWidth",     "method_getBorderColor",
    "method_getCornerRadius",    "method_setMasksToBounds",
    "method_setBorderWidth",     "method_setBorderColor",
    "method_setCornerRadius",    "method_getShadowColor",
    "method_getShadowRadius",    "method_getShadowOpacity",
    "method_getShadowOffsetWidth", "method_getShadowOffsetHeight",
    "method_setShadowColor",     "method_setShadowRadius",
    "method_setShadowOpacity",   "method_setShadowOffsetWidth",
    "method_setShadowOffsetHeight", "method_getFrameSize",
    "method_getFrameHeight",     "method_getFrameWidth",
    "method_getFrameX",          "method_getFrameY",
    "method_getUIView",          "method_removeFromSuperview",
};

}  // namespace

std::vector<Ref<VXMethod>> VXView::availableMethods(ObjCClass* cls) {
  std::vector<Ref<VXMethod>> methods;
  methods.reserve(std::size(kListedBuilders));
  for (const char* builder : kListedBuilders) methods.push_back(objc::send<Ref<VXMethod>>(cls->self(), builder));
  return methods;
}

Ref<VXMethod> VXView::method_getAlpha(ObjCClass* cls) { return on(cls, kView, "alpha", {}, A::notNullFloat()); }
Ref<VXMethod> VXView::method_getHidden(ObjCClass* cls) { return on(cls, kView, "isHidden", {}, A::notNullBool()); }
Ref<VXMethod> VXView::method_getTag(ObjCClass* cls) { return on(cls, kView, "tag", {}, A::notNullInt()); }
Ref<VXMethod> VXView::method_getUserInteractionEnabled(ObjCClass* cls) {
  return onSelf(cls, "isUserInteractionEnabled", {}, A::notNullBool());
}
Ref<VXMethod> VXView::method_getBackgroundColor(ObjCClass* cls) {
  return on(cls, kView, "backgroundColor", {}, color(true));
}
Ref<VXMethod> VXView::method_getContentMode(ObjCClass* cls) { return onSelf(cls, "contentMode", {}, A::notNullInt()); }
Ref<VXMethod> VXView::method_setAlpha(ObjCClass* cls) { return on(cls, kView, "setAlpha:", {A::notNullFloat()}); }
Ref<VXMethod> VXView::method_setHidden(ObjCClass* cls) { return on(cls, kView, "setHidden:", {A::notNullBool()}); }
Ref<VXMethod> VXView::method_setTag(ObjCClass* cls) { return on(cls, kView, "setTag:", {A::notNullInt()}); }
Ref<VXMethod> VXView::method_setUserInteractionEnabled(ObjCClass* cls) {
  return onSelf(cls, "setUserInteractionEnabled:", {A::notNullBool()});
}
Ref<VXMethod> VXView::method_setBackgroundColor(ObjCClass* cls) {
  return on(cls, kView, "setBackgroundColor:", {color(true)});
}
Ref<VXMethod> VXView::method_setContentMode(ObjCClass* cls) { return onSelf(cls, "setContentMode:", {A::notNullInt()}); }
Ref<VXMethod> VXView::method_setEndEditing(ObjCClass* cls) { return on(cls, kView, "endEditing:", {A::notNullBool()}); }
Ref<VXMethod> VXView::method_getMasksToBounds(ObjCClass* cls) {
  return on(cls, kLayer, "masksToBounds", {}, A::notNullBool());
}
Ref<VXMethod> VXView::method_getBorderWidth(ObjCClass* cls) {
  return on(cls, kLayer, "borderWidth", {}, A::notNullFloat());
}
Ref<VXMethod> VXView::method_getBorderColor(ObjCClass* cls) { return onSelf(cls, "getBorderColor", {}, color(false)); }
Ref<VXMethod> VXView::method_getCornerRadius(ObjCClass* cls) {
  return on(cls, kLayer, "cornerRadius", {}, A::notNullFloat());
}
Ref<VXMethod> VXView::method_setMasksToBounds(ObjCClass* cls) {
  return on(cls, kLayer, "setMasksToBounds:", {A::notNullBool()});
}
Ref<VXMethod> VXView::method_setBorderWidth(ObjCClass* cls) {
  return on(cls, kLayer, "setBorderWidth:", {A::notNullFloat()});
}
Ref<VXMethod> VXView::method_setBorderColor(ObjCClass* cls) { return onSelf(cls, "setBorderColor:", {color(false)}); }
Ref<VXMethod> VXView::method_setCornerRadius(ObjCClass* cls) {
  return on(cls, kLayer, "setCornerRadius:", {A::notNullFloat()});
}
Ref<VXMethod> VXView::method_getShadowColor(ObjCClass* cls) { return onSelf(cls, "getShadowUIColor", {}, color(true)); }
Ref<VXMethod> VXView::method_getShadowRadius(ObjCClass* cls) {
  return onSelf(cls, "getShadowRadius", {}, A::notNullFloat());
}
Ref<VXMethod> VXView::method_getShadowOpacity(ObjCClass* cls) {
  return on(cls, kLayer, "shadowOpacity", {}, A::notNullFloat());
}
Ref<VXMethod> VXView::method_getShadowOffsetWidth(ObjCClass* cls) {
  return onSelf(cls, "getShadowOffsetWidth", {}, A::notNullFloat());
}
Ref<VXMethod> VXView::method_getShadowOffsetHeight(ObjCClass* cls) {
  return onSelf(cls, "getShadowOffsetHeight", {}, A::notNullFloat());
}
Ref<VXMethod> VXView::method_setShadowColor(ObjCClass* cls) { return onSelf(cls, "setShadowUIColor:", {color(true)}); }
Ref<VXMethod> VXView::method_setShadowRadius(ObjCClass* cls) {
  return onSelf(cls, "setShadowRadius:", {A::notNullFloat()});
}
Ref<VXMethod> VXView::method_setShadowOpacity(ObjCClass* cls) {
  return on(cls, kLayer, "setShadowOpacity:", {A::notNullFloat()});
}
Ref<VXMethod> VXView::method_setShadowOffsetWidth(ObjCClass* cls) {
  return onSelf(cls, "setShadowOffsetWidth:", {A::notNullFloat()});
}
Ref<VXMethod> VXView::method_setShadowOffsetHeight(ObjCClass* cls) {
  return onSelf(cls, "setShadowOffsetHeight:", {A::notNullFloat()});
}
Ref<VXMethod> VXView::method_getFrameSize(ObjCClass* cls) {
  return onSelf(cls, "getFrameSize", {}, A::notNullClassMethodArgument(VXSize::staticClass()));
}
Ref<VXMethod> VXView::method_getFrameHeight(ObjCClass* cls) {
  return onSelf(cls, "getFrameHeight", {}, A::notNullFloat());
}
Ref<VXMethod> VXView::method_getFrameWidth(ObjCClass* cls) { return onSelf(cls, "getFrameWidth", {}, A::notNullFloat()); }
Ref<VXMethod> VXView::method_getFrameX(ObjCClass* cls) { return onSelf(cls, "getFrameX", {}, A::notNullFloat()); }
Ref<VXMethod> VXView::method_getFrameY(ObjCClass* cls) { return onSelf(cls, "getFrameY", {}, A::notNullFloat()); }
Ref<VXMethod> VXView::method_getUIView(ObjCClass* cls) {
  return onSelf(cls, "view", {}, A::nullableClassMethodArgument(UIView::staticClass()));
}
Ref<VXMethod> VXView::method_removeFromSuperview(ObjCClass* cls) { return onSelf(cls, "removeFromSuperview"); }

Ref<VXMethod> VXView::method_getVisibleInCode(ObjCClass* cls) {
  return onSelf(cls, "visibleInCode", {}, A::notNullBool());
}
Ref<VXMethod> VXView::method_setVisibleInCode(ObjCClass* cls) {
  return onSelf(cls, "setVisibleInCode:", {A::notNullBool()});
}
Ref<VXMethod> VXView::method_addSubview(ObjCClass* cls) {
  return onSelf(cls, "addSubview:", {A::notNullClassMethodArgument(VXView::staticClass())});
}
Ref<VXMethod> VXView::method_removeSubviewAtIndex(ObjCClass* cls) {
  return onSelf(cls, "removeSubviewAtIndex:", {A::notNullInt()});
}
Ref<VXMethod> VXView::method_getSubviewAtIndex(ObjCClass* cls) {
  return onSelf(cls, "getSubviewAtIndex:", {A::notNullInt()}, A::notNullClassMethodArgument(VXView::staticClass()));
}
Ref<VXMethod> VXView::method_getSuperview(ObjCClass* cls) {
  return onSelf(cls, "superview", {}, A::notNullClassMethodArgument(VXView::staticClass()));
}

// Model operations --------------------------------------------------------

Ref<VXSize> VXView::getFrameSize() const {
  CGRect frame = view()->frame();
  return std::make_shared<VXSize>(CGRectGetWidth(frame), CGRectGetHeight(frame));
}

float VXView::getFrameHeight() const { return static_cast<float>(getFrameSize()->height()); }
float VXView::getFrameWidth() const { return static_cast<float>(getFrameSize()->width()); }
float VXView::getFrameX() const { return static_cast<float>(view()->frame().origin.x); }
float VXView::getFrameY() const { return static_cast<float>(view()->frame().origin.y); }
