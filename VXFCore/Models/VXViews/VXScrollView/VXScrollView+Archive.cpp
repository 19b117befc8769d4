// The archive of a scroll view: "delegateUniqueId" and the scrolling
// settings beside the view keys.
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIScrollView.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"

namespace {

/// The boolean settings: archive key, setter; read in this order.
const std::pair<const char*, void (UIScrollView::*)(bool)> kBooleanSetters[] = {
    {"isPagingEnabled", &UIScrollView::setPagingEnabled},
    {"isDirectionalLockEnabled", &UIScrollView::setDirectionalLockEnabled},
    {"scrollsToTop", &UIScrollView::setScrollsToTop},
    {"bounces", &UIScrollView::setBounces},
    {"alwaysBounceVertical", &UIScrollView::setAlwaysBounceVertical},
    {"alwaysBounceHorizontal", &UIScrollView::setAlwaysBounceHorizontal},
};

/// The settings written back: archive key, getter descriptor; in this order.
constexpr std::pair<const char*, const char*> kScrollViewGetterKeys[] = {
    {"isDirectionalLockEnabled", "method_getIsDirectionalLockEnabled"},
    {"isPagingEnabled", "method_getIsPagingEnabled"},
    {"scrollsToTop", "method_getScrollsToTop"},
    {"bounces", "method_getBounces"},
    {"alwaysBounceVertical", "method_getAlwaysBounceVertical"},
    {"alwaysBounceHorizontal", "method_getAlwaysBounceHorizontal"},
    {"indicatorStyle", "method_getIndicatorStyle"},
    {"showsHorizontalScrollIndicator", "method_getShowsHorizontalScrollIndicator"},
    {"showsVerticalScrollIndicator", "method_getShowsVerticalScrollIndicator"},
};

}  // namespace

// Cleared first so re-initialising does not keep an earlier delegate.
id VXScrollView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  scrollViewDelegate_.reset();
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  if (const std::string* delegateId = JSONRead::text(json, "delegateUniqueId"))
    queueLiveModelSetter(VXScrollView::staticClass(), "method_setDelegate", *delegateId);
  const Ref<UIScrollView> scroll = scrollView();
  // Each table key is applied only when JSONRead::boolean yields a value, so an absent or
  // non-boolean key keeps the scroll view's setting. The member pointer is called on the raw view
  // pointer.
  for (const auto& [key, setter] : kBooleanSetters)
    if (auto value = JSONRead::boolean(json, key)) (scroll.get()->*setter)(*value);
  // The integer goes to setIndicatorStyle without a range check.
  if (auto style = JSONRead::integer(json, "indicatorStyle")) scroll->setIndicatorStyle(*style);
  if (auto shows = JSONRead::boolean(json, "showsHorizontalScrollIndicator"))
    scroll->setShowsHorizontalScrollIndicator(*shows);
  if (auto shows = JSONRead::boolean(json, "showsVerticalScrollIndicator"))
    scroll->setShowsVerticalScrollIndicator(*shows);
  return self();
}

Ref<NSMutableDictionary> VXScrollView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  // Only a live delegate is written; once it is gone the key is left out.
  if (Ref<VXModel> delegate = scrollViewDelegate())
    json->setObject(NSString::stringWithUTF8String(delegate->uniqueId()), "delegateUniqueId");
  // Writes the nine table keys through their described getters in table order. The six booleans
  // are read in a different order, which is harmless because each key sets an independent setting.
  setDescribedGetterValues(*json, VXScrollView::staticClass(), kScrollViewGetterKeys);
  return json;
}
