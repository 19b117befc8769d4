/*
 * Reads and writes the stack view's archive keys on top of the VXView archive. Reading applies
 * alignment, distribution and axis through the class's own setters, sets spacing directly on the
 * UIStackView, and logs each key that is absent or of the wrong form. Writing lets the described
 * getters named in kStackViewGetterKeys fill all four keys.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIStackView.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXViews/VXStackView/VXStackView.h"
#include "logging/Log.h"

namespace {

/// The keys and their getters, in archive order.
constexpr std::pair<const char*, const char*> kStackViewGetterKeys[] = {
    {"alignment", "method_getAlignment"},
    {"distribution", "method_getDistribution"},
    {"axis", "method_getAxis"},
    {"spacing", "method_getSpacing"},
};

}  // namespace

id VXStackView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The base view keys are read first, so the UIStackView exists before its properties are set.
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;  // VXView has required keys of it
  using Setter = void (VXStackView::*)(const Ref<NSNumber>&);
  constexpr std::pair<const char*, Setter> kSetters[] = {
      {"alignment", &VXStackView::setAlignmentWith},
      {"distribution", &VXStackView::setDistributionWith},
      {"axis", &VXStackView::setAxisWith},
  };
  for (const auto& [key, setter] : kSetters) {
    // The whole number is wrapped in an NSNumber because the setters take one; they pass the
    // integer on to UIKit.
    if (auto value = JSONRead::integer(json, key)) (this->*setter)(NSNumber::numberWithInteger(*value));
    else
      VXFLog::log()->info("The stack view " + uniqueId() + " has no whole number under \"" + key + "\"; UIKit's stays");
  }
  // Spacing accepts any number, not only a whole one, and is set as a double straight on the view.
  if (Ref<NSNumber> spacing = JSONRead::number(json, "spacing")) stackView()->setSpacing(spacing->doubleValue());
  else VXFLog::log()->info("The stack view " + uniqueId() + " has no number under \"spacing\"; UIKit's stays");
  return self();
}

Ref<NSMutableDictionary> VXStackView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  setDescribedGetterValues(*json, VXStackView::staticClass(), kStackViewGetterKeys);
  return json;
}
