#include "Models/VXViews/VXSearchBar/VXSearchBar.h"

#include "Foundation/NSNumber.h"
#include "Log.h"
#include "Models/VXViews/VXView/VXViewTextValue.h"
#include "UIKit/UISearchBar.h"

namespace {

constexpr NSInteger kLastBarStyle = 3;        // black translucent
constexpr NSInteger kLastSearchBarStyle = 2;  // minimal

}  // namespace

id VXSearchBar::initWithFrame(const CGRect& frame) {
  searchBarDelegate_.reset();
  return VXView::initWithFrame(frame);
}

id VXSearchBar::initWithView(const Ref<UIView>& view) {
  searchBarDelegate_.reset();
  return VXView::initWithView(view);
}

Ref<UIView> VXSearchBar::view() const { return searchBarView(); }

Ref<UISearchBar> VXSearchBar::searchBarView() const { return typedView<UISearchBar>(); }

void VXSearchBar::setSearchBarDelegate(const Ref<VXModel>& model) {
  searchBarDelegate_ = model;
  searchBarView()->setDelegate(model);
}

Ref<NSNumber> VXSearchBar::getBarStyle() const { return NSNumber::numberWithInteger(searchBarView()->barStyle()); }

void VXSearchBar::setBarStyleWith(const Ref<NSNumber>& style) {
  const NSInteger raw = style ? style->integerValue() : 0;
  if (raw < 0 || raw > kLastBarStyle) {
    VXFLog::log()->error("The search bar " + uniqueId() + " ignores the bar style " + std::to_string(raw));
    return;
  }
  searchBarView()->setBarStyle(raw);
}

Ref<NSNumber> VXSearchBar::getSearchBarStyle() const {
  return NSNumber::numberWithUnsignedLongLong(searchBarView()->searchBarStyle());
}

void VXSearchBar::setSearchBarStyleWith(const Ref<NSNumber>& style) {
  const NSInteger raw = style ? style->integerValue() : 0;
  if (raw < 0 || raw > kLastSearchBarStyle) {
    VXFLog::log()->error("The search bar " + uniqueId() + " ignores the search bar style " + std::to_string(raw));
    return;
  }
  searchBarView()->setSearchBarStyle(static_cast<NSUInteger>(raw));
}

bool VXSearchBar::isSupportingGetCurrentValueForClass(const ObjCClass* cls) const {
  return VXViewTextValue::isSupportedClass(cls);
}

id VXSearchBar::getCurrentValueForClass(const ObjCClass* cls) const {
  return VXViewTextValue::valueForClass(searchBarView()->text().value_or(""), cls);
}
