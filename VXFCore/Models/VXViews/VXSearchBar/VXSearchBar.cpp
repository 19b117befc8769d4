/*
 * Implements VXSearchBar's members. The initialisers clear the delegate before the base view
 * setup. The delegate setter keeps a weak reference and hands the model to the UISearchBar. The
 * remaining methods wrap the two raw styles in NSNumbers and give the bar's text as its value for
 * bound parameters.
 */
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UISearchBar.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXSearchBarDelegateProtocol.h"
#include "VXFCore/Models/VXViews/VXView/VXViewTextValue.h"

id VXSearchBar::initWithFrame(const CGRect& frame) {
  searchBarDelegate_.reset();
  return VXView::initWithFrame(frame);
}

id VXSearchBar::initWithView(const Ref<UIView>& view) {
  searchBarDelegate_.reset();
  return VXView::initWithView(view);
}

// Compiles the typed-view template once here, matching the header's extern template declaration.
template class VXTypedView<VXSearchBar, UISearchBar, VXView>;

void VXSearchBar::setSearchBarDelegate(const Ref<VXModel>& model) {
  searchBarDelegate_ = model;
  searchBarView()->setDelegate(model);
}

Ref<NSNumber> VXSearchBar::getBarStyle() const { return NSNumber::numberWithInteger(searchBarView()->barStyle()); }

void VXSearchBar::setBarStyleWith(const Ref<NSNumber>& style) {
  // A null number selects style 0.
  searchBarView()->setBarStyle(style ? style->integerValue() : 0);
}

Ref<NSNumber> VXSearchBar::getSearchBarStyle() const {
  return NSNumber::numberWithUnsignedLongLong(searchBarView()->searchBarStyle());
}

void VXSearchBar::setSearchBarStyleWith(const Ref<NSNumber>& style) {
  searchBarView()->setSearchBarStyle(style ? style->unsignedLongLongValue() : 0);
}

bool VXSearchBar::isSupportingGetCurrentValueForClass(const ObjCClass* cls) const {
  return VXViewTextValue::isSupportedClass(cls);
}

id VXSearchBar::getCurrentValueForClass(const ObjCClass* cls) const {
  // A bar with no text is read as the empty string before it is converted to the requested class.
  return VXViewTextValue::valueForClass(searchBarView()->text().value_or(""), cls);
}

std::vector<Ref<VXProtocol>> VXSearchBar::expectedVXFoundationProtocols() const {
  return {VXSearchBarDelegateProtocol::protocol()};
}
