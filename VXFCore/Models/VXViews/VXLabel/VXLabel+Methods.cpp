#include "Foundation/NSString.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXViews/VXLabel/VXLabel.h"
#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"

namespace {

using A = VXMethodArgument;

/// An entry whose selector goes to the UIKit label.
Ref<VXMethod> onView(ObjCClass* cls, const char* selector, VXMethod::Arguments arguments = {},
                     Ref<A> result = nullptr) {
  return VXMethod::methodWithObjectClass(cls, "view", selector, std::move(arguments), std::move(result));
}

/// An entry whose selector goes to the label model.
Ref<VXMethod> onSelf(ObjCClass* cls, const char* selector, VXMethod::Arguments arguments = {},
                     Ref<A> result = nullptr) {
  return VXMethod::methodWithObjectClass(cls, std::nullopt, selector, std::move(arguments), std::move(result));
}

using Builder = Ref<VXMethod> (*)(ObjCClass*);

/// The label's builders, in the order of availableMethods.
constexpr std::pair<const char*, Builder> kBuilders[] = {
    {"method_getText", &VXLabel::method_getText},
    {"method_getTextColor", &VXLabel::method_getTextColor},
    {"method_getFont", &VXLabel::method_getFont},
    {"method_getTextAlingment", &VXLabel::method_getTextAlingment},
    {"method_getNumberOfLines", &VXLabel::method_getNumberOfLines},
    {"method_getVerticalTextAlignment", &VXLabel::method_getVerticalTextAlignment},
    {"method_setText", &VXLabel::method_setText},
    {"method_setTextColor", &VXLabel::method_setTextColor},
    {"method_setFont", &VXLabel::method_setFont},
    {"method_setTextAlingment", &VXLabel::method_setTextAlingment},
    {"method_setNumberOfLines", &VXLabel::method_setNumberOfLines},
    {"method_setVerticalTextAlignment", &VXLabel::method_setVerticalTextAlignment},
};

}  // namespace

std::vector<Ref<VXMethod>> VXLabel::availableMethods(ObjCClass* cls) {
  std::vector<Ref<VXMethod>> methods = VXView::availableMethods(cls);
  // Sent by selector, so that a subclass's builder of the same name is used.
  for (const auto& [selector, builder] : kBuilders) methods.push_back(objc::send<Ref<VXMethod>>(cls->self(), selector));
  return methods;
}

Ref<VXMethod> VXLabel::method_getText(ObjCClass* cls) { return onView(cls, "text", {}, A::nullableNSStringClass()); }
Ref<VXMethod> VXLabel::method_getTextColor(ObjCClass* cls) {
  return onView(cls, "textColor", {}, A::nullableClassMethodArgument(UIColor::staticClass()));
}
Ref<VXMethod> VXLabel::method_getFont(ObjCClass* cls) {
  return onView(cls, "font", {}, A::nullableClassMethodArgument(UIFont::staticClass()));
}
Ref<VXMethod> VXLabel::method_getTextAlingment(ObjCClass* cls) {
  return onSelf(cls, "textAlignment", {}, A::notNullInt());
}
Ref<VXMethod> VXLabel::method_getNumberOfLines(ObjCClass* cls) {
  return onView(cls, "numberOfLines", {}, A::notNullInt());
}
Ref<VXMethod> VXLabel::method_getVerticalTextAlignment(ObjCClass* cls) {
  return onSelf(cls, "verticalTextAlignment", {}, A::notNullInt());
}
Ref<VXMethod> VXLabel::method_setText(ObjCClass* cls) { return onView(cls, "setText:", {A::nullableNSStringClass()}); }
Ref<VXMethod> VXLabel::method_setTextColor(ObjCClass* cls) {
  return onView(cls, "setTextColor:", {A::nullableClassMethodArgument(UIColor::staticClass())});
}
Ref<VXMethod> VXLabel::method_setFont(ObjCClass* cls) {
  return onView(cls, "setFont:", {A::nullableClassMethodArgument(UIFont::staticClass())});
}
Ref<VXMethod> VXLabel::method_setTextAlingment(ObjCClass* cls) {
  return onSelf(cls, "setTextAlignment:", {A::notNullInt()});
}
Ref<VXMethod> VXLabel::method_setNumberOfLines(ObjCClass* cls) {
  return onView(cls, "setNumberOfLines:", {A::notNullInt()});
}
Ref<VXMethod> VXLabel::method_setVerticalTextAlignment(ObjCClass* cls) {
  return onSelf(cls, "setVerticalTextAlignment:", {A::notNullInt()});
}

void VXLabel::registerDescribedMethods(ObjCClass* cls) {
  AvailableMethodsProtocol::adopt(cls, [](ObjCClass* asked) { return availableMethods(asked); });
  for (const auto& [selector, builder] : kBuilders) AvailableMethodsProtocol::addMethodBuilder(cls, selector, builder);
}
