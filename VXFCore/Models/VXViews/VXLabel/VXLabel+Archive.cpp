/*
 * Reads a label from its archive dictionary and writes it back. Reading lets VXView take its keys
 * first. It then pushes text, colour, font, line count and both alignments into the UILabelCustom,
 * reporting a missing or malformed required key through RequiredJSONValue. Last, it starts
 * following the text. Writing starts from VXView's dictionary and fills the label keys by calling
 * the described getters listed in kLabelGetterKeys, so what those getters answer decides what is
 * written.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"

namespace {

/// The label's keys and their getters, in archive order.
constexpr std::pair<const char*, const char*> kLabelGetterKeys[] = {
    {"text", "method_getText"},
    {"textColor", "method_getTextColor"},
    {"font", "method_getFont"},
    {"numberOfLines", "method_getNumberOfLines"},
    {"textAlingment", "method_getTextAlingment"},
    {"verticalTextAlignment", "method_getVerticalTextAlignment"},
};

}  // namespace

id VXLabel::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The base reads its keys first, so the UIKit view read just below and the unique id used in
  // failure messages are in place.
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;  // VXView has required keys of it
  const Ref<UILabelCustom> label = labelView();

  // An absent "text" gives none, which leaves the label without text.
  label->setText(JSONRead::optionalText(json, "text"));
  const RequiredJSONValue required(json, "The label " + uniqueId());
  // A colour dictionary that does not make a colour is reported with the same key and form as a
  // missing one.
  Ref<UIColor> color = UIColorVXFCore::colorWithJSONDictionary(required.dictionary("textColor", "a colour object"));
  if (!color) required.fail("textColor", "a colour object");
  label->setTextColor(std::move(color));
  label->setFont(UIFontVXFCore::fontWithJSONDictionary(required.dictionary("font", "a font object")));
  label->setNumberOfLines(required.integer("numberOfLines"));
  // Horizontal alignment is required and must be 0...4; for example, 5 fails with this range text.
  const char* alignmentRange = "a whole number 0...4";
  auto alignment = VXTextAlignmentFromRawValue(required.integer("textAlingment", alignmentRange));
  if (!alignment) required.fail("textAlingment", alignmentRange);
  setTextAlignment(*alignment);
  // Vertical alignment is optional: when absent it is middle, and when present but outside 0...2
  // (for example 3) it fails.
  auto vertical = VXVerticalTextAlignment::middle;
  if (auto raw = JSONRead::integer(json, "verticalTextAlignment")) {
    auto read = VXVerticalTextAlignmentFromRawValue(*raw);
    if (!read) required.fail("verticalTextAlignment", "a whole number 0...2");
    vertical = *read;
  }
  setVerticalTextAlignment(vertical);
  // Observation starts after every value is set, so the assignments above are not seen as text
  // changes.
  addObserverForLabelTextProperty();
  return self();
}

Ref<NSMutableDictionary> VXLabel::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  // The getters are looked up on VXLabel's class, and each answer is stored under its key in table
  // order.
  setDescribedGetterValues(*json, VXLabel::staticClass(), kLabelGetterKeys);
  return json;
}
