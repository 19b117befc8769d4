#include "Models/VXViews/VXLabel/VXLabel.h"

#include <charconv>
#include <string_view>

#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Helpers/ClassObjects/ClassObjects.h"
#include "Helpers/Unwrap/Unwrap.h"
#include "Log.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Values/IntNumber.h"
#include "Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "Runtime/ObjCRuntime.h"

namespace {

/// The text without one leading "+", which the number readers refuse.
std::string_view withoutPlus(std::string_view text) {
  return text.starts_with('+') ? text.substr(1) : text;
}

/// The whole text as a number of type T, or none.
template <class T> std::optional<T> parseWhole(std::string_view text) {
  text = withoutPlus(text);
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

Ref<UIView> VXLabel::emptyUIViewWithFrame(const CGRect& frame) const { return UIView::viewWithFrame<UILabelCustom>(frame); }

Ref<UIView> VXLabel::view() const { return labelView(); }

Ref<UILabelCustom> VXLabel::labelView() const {
  Ref<UIView> view = VXView::view();
  auto label = cast<UILabelCustom>(view);
  if (!label) castFailure(view->className(), "UILabelCustom");
  return label;
}

VXTextAlignment VXLabel::textAlignment() const { return VXTextAlignmentFromNSTextAlignment(labelView()->textAlignment()); }

void VXLabel::setTextAlignment(VXTextAlignment alignment) { labelView()->setTextAlignment(nsTextAlignment(alignment)); }

VXVerticalTextAlignment VXLabel::verticalTextAlignment() const { return labelView()->verticalTextAlignment(); }

void VXLabel::setVerticalTextAlignment(VXVerticalTextAlignment alignment) {
  labelView()->setVerticalTextAlignment(alignment);
}

bool VXLabel::isSupportingGetCurrentValueForClass(const ObjCClass* cls) const {
  return cls == NSString::staticClass() || cls == NSNumber::staticClass() || cls == IntNumber::staticClass();
}

id VXLabel::getCurrentValueForClass(const ObjCClass* cls) const {
  const std::string text = labelView()->text().value_or("");
  if (cls == NSString::staticClass()) return NSString::stringWithUTF8String(text);
  if (cls == NSNumber::staticClass()) {
    auto value = parseWhole<double>(text);
    return value ? NSNumber::numberWithDouble(*value) : nullptr;
  }
  if (cls == IntNumber::staticClass()) {
    auto value = parseWhole<long long>(text);
    return value ? NSNumber::numberWithLongLong(*value) : nullptr;
  }
  return nullptr;
}

std::optional<std::string> VXLabel::getCurrentValueDescription() const {
  return VXViewCurrentValueDescription::describe(labelView()->text());
}

void VXLabel::registerRuntimeInterface() {
  static const bool done = [] {
    using L = VXLabel;
    ObjCClass* c = L::staticClass();
    // Integers from user functions arrive unchecked: one outside the cases
    // changes nothing.
    c->addProperty(
        "textAlignment", +[](L* self) { return static_cast<NSInteger>(self->textAlignment()); },
        +[](L* self, NSInteger raw) {
          if (auto alignment = VXTextAlignmentFromRawValue(raw)) return self->setTextAlignment(*alignment);
          VXFLog::log()->error("setTextAlignment: ignores " + std::to_string(raw) + ", which is no text alignment");
        });
    c->addProperty(
        "verticalTextAlignment", +[](L* self) { return static_cast<NSInteger>(self->verticalTextAlignment()); },
        +[](L* self, NSInteger raw) {
          if (auto alignment = VXVerticalTextAlignmentFromRawValue(raw)) return self->setVerticalTextAlignment(*alignment);
          VXFLog::log()->error("setVerticalTextAlignment: ignores " + std::to_string(raw) +
                               ", which is no vertical text alignment");
        });
    c->addProtocol(objc::protocol("VXViewGetValueProtocol"));
    c->addInstanceMethod("isSupportingGetCurrentValueForClass:", +[](L* self, id cls) {
      return self->isSupportingGetCurrentValueForClass(ClassObjects::classArgument(cls));
    });
    c->addInstanceMethod("getCurrentValueForClass:", +[](L* self, id cls) {
      return self->getCurrentValueForClass(ClassObjects::classArgument(cls));
    });
    c->addProtocol(VXViewCurrentValueDescription::protocol());
    c->addInstanceMethod("getCurrentValueDescription", +[](L* self) -> Ref<NSString> {
      auto text = self->getCurrentValueDescription();
      return text ? NSString::stringWithUTF8String(*text) : nullptr;
    });
    registerDescribedMethods(c);
    objc::registerClass(c);
    return true;
  }();
  (void)done;
}
