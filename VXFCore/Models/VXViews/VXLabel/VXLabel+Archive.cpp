#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Helpers/JSON/JSONRead.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/Values/UIColor+VXFCore.h"
#include "Models/Values/UIFont+VXFCore.h"
#include "Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "Models/VXViews/VXLabel/VXLabel.h"
#include "Runtime/Errors.h"
#include "UIKit/UIColor.h"

namespace {

[[noreturn]] void badKey(const VXLabel& label, std::string_view key, std::string_view expected) {
  fatalError("The label " + label.uniqueId() + " needs \"" + std::string(key) + "\" as " + std::string(expected));
}

NSInteger requiredInteger(const VXLabel& label, const NSDictionary& json, std::string_view key,
                          std::string_view expected) {
  auto value = JSONRead::integer(json, key);
  if (!value) badKey(label, key, expected);
  return *value;
}

/// The label's keys and their getters, in archive order.
constexpr std::pair<const char*, const char*> kGetterKeys[] = {
    {"text", "method_getText"},
    {"textColor", "method_getTextColor"},
    {"font", "method_getFont"},
    {"numberOfLines", "method_getNumberOfLines"},
    {"textAlingment", "method_getTextAlingment"},
    {"verticalTextAlignment", "method_getVerticalTextAlignment"},
};

}  // namespace

id VXLabel::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;  // VXView has required keys of it
  const Ref<UILabelCustom> label = labelView();

  label->setText(JSONRead::optionalText(json, "text"));
  auto colorForm = JSONRead::dictionary(json, "textColor");
  Ref<UIColor> color = colorForm ? UIColorVXFCore::colorWithJSONDictionary(colorForm) : nullptr;
  if (!color) badKey(*this, "textColor", "a colour object");
  label->setTextColor(std::move(color));
  auto fontForm = JSONRead::dictionary(json, "font");
  if (!fontForm) badKey(*this, "font", "a font object");
  label->setFont(UIFontVXFCore::fontWithJSONDictionary(fontForm));
  label->setNumberOfLines(requiredInteger(*this, json, "numberOfLines", "a whole number"));
  auto alignment = VXTextAlignmentFromRawValue(requiredInteger(*this, json, "textAlingment", "a whole number 0...4"));
  if (!alignment) badKey(*this, "textAlingment", "a whole number 0...4");
  setTextAlignment(*alignment);
  auto vertical = VXVerticalTextAlignment::middle;
  if (auto raw = JSONRead::integer(json, "verticalTextAlignment")) {
    auto read = VXVerticalTextAlignmentFromRawValue(*raw);
    if (!read) badKey(*this, "verticalTextAlignment", "a whole number 0...2");
    vertical = *read;
  }
  setVerticalTextAlignment(vertical);
  return self();
}

Ref<NSMutableDictionary> VXLabel::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  const id me = self();
  for (const auto& [key, builder] : kGetterKeys) {
    id value = VXMethodInvocation::methodInvocationWithObject(me, describedMethod(VXLabel::staticClass(), builder))
                   ->invokeAndGetReturnedObject();
    if (auto color = cast<UIColor>(value)) value = UIColorVXFCore::jsonDictionary(*color);
    else if (auto font = cast<UIFont>(value)) value = UIFontVXFCore::jsonDictionary(*font);
    if (value) json->setObject(std::move(value), key);
  }
  return json;
}
