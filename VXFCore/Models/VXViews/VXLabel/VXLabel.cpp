#include "Models/VXViews/VXLabel/VXLabel.h"

#include <charconv>
#include <string_view>

#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Helpers/Unwrap/Unwrap.h"
#include "Models/Values/IntNumber.h"
#include "Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "Models/VXViews/VXView/VXViewCurrentValueDescription.h"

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

Ref<UILabelCustom> VXLabel::labelView() const { return typedView<UILabelCustom>(); }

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
