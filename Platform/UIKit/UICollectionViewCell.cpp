#include "UIKit/UICollectionViewCell.h"

#include "Runtime/ObjCRuntime.h"

void UICollectionViewCell::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  contentView_ = UIView::viewWithFrame(bounds());
  addSubview(contentView_);
}

Ref<UICollectionViewLayoutAttributes> UICollectionViewCell::preferredLayoutAttributesFittingAttributes(
    const Ref<UICollectionViewLayoutAttributes>& layoutAttributes) {
  return layoutAttributes ? layoutAttributes->copy() : nullptr;
}

void UICollectionViewCell::layoutSubviews() { contentView_->setFrame(bounds()); }

void UICollectionViewCell::registerRuntimeInterface() {
  static const bool done = [] {
    using C = UICollectionViewCell;
    UICollectionViewLayoutAttributes::registerRuntimeInterface();
    ObjCClass* cls = staticClass();
    cls->addInstanceMethod("initWithCoder:", +[](C*, id) -> id { return nullptr; });
    cls->addInstanceMethod("contentView", &C::contentView);
    cls->addProperty("selected", &C::isSelected, &C::setSelected);
    cls->addInstanceMethod("isSelected", &C::isSelected);
    cls->addInstanceMethod("prepareForReuse", &C::prepareForReuse);
    cls->addInstanceMethod("preferredLayoutAttributesFittingAttributes:",
                           &C::preferredLayoutAttributesFittingAttributes);
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
