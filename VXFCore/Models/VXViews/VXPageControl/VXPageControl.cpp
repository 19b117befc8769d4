/*
 * Reads and writes a page control's archive. Reading lets VXControl take the control keys first.
 * It then applies the three required values, each skipped when ControlArchive reports it missing,
 * and the two colours through readColor callbacks. Writing walks the key table and asks each
 * described getter for its value. This is why the descriptors in the table must match the names
 * declared in declareRuntimeFace.
 */
#include "VXFCore/Models/VXViews/VXPageControl/VXPageControl.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIPageControl.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"

namespace {

/// The keys in the order they are written, with their getters.
constexpr std::pair<const char*, const char*> kPageControlGetterKeys[] = {
    {"numberOfPages", "method_getNumberOfPages"},
    {"currentPage", "method_getCurrentPage"},
    {"hidesForSinglePage", "method_getHidesForSinglePage"},
    {"pageIndicatorTintColor", "method_getPageIndicatorTintColor"},
    {"currentPageIndicatorTintColor", "method_getCurrentPageIndicatorTintColor"},
};

}  // namespace

// Explicit instantiation matching the extern template in the header.
template class VXTypedView<VXPageControl, UIPageControl, VXControl>;

id VXPageControl::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  VXControl::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  const Ref<UIPageControl> pages = pageControlView();
  // The count is set before the current page, so the page is applied against the archived count
  // rather than the old one.
  if (auto count = ControlArchive::requiredInteger(json, "numberOfPages", *this)) pages->setNumberOfPages(*count);
  if (auto page = ControlArchive::requiredInteger(json, "currentPage", *this)) pages->setCurrentPage(*page);
  if (auto hides = ControlArchive::requiredBoolean(json, "hidesForSinglePage", *this))
    pages->setHidesForSinglePage(*hides);
  // The callbacks capture pages by reference and set the colour readColor passes in; they are only
  // used during these calls.
  ControlArchive::readColor(json, "currentPageIndicatorTintColor",
                            [&](Ref<UIColor> color) { pages->setCurrentPageIndicatorTintColor(std::move(color)); });
  ControlArchive::readColor(json, "pageIndicatorTintColor",
                            [&](Ref<UIColor> color) { pages->setPageIndicatorTintColor(std::move(color)); });
  return self();
}

Ref<NSMutableDictionary> VXPageControl::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXControl::jsonDictionary();
  // Keys go out in table order, each value taken from the described getter of the same descriptor.
  for (const auto& [key, getter] : kPageControlGetterKeys)
    ControlArchive::write(*json, key, describedGetterValue(VXPageControl::staticClass(), getter));
  return json;
}
