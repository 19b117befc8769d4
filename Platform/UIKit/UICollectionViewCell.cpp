/*
 * Implements the cell: initWithFrame makes a content view matching the cell's bounds,
 * layoutSubviews keeps it matching, and the runtime face exposes these and the selection, reuse
 * and sizing calls as messages.
 */
#include "Platform/UIKit/UICollectionViewCell.h"

#include "Platform/Runtime/ClassDeclaration.h"

void UICollectionViewCell::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  // Made after the base initialiser, so bounds() already reflects frame.
  contentView_ = UIView::viewWithFrame(bounds());
  addSubview(contentView_);
}

Ref<UICollectionViewLayoutAttributes> UICollectionViewCell::preferredLayoutAttributesFittingAttributes(
    const Ref<UICollectionViewLayoutAttributes>& layoutAttributes) {
  // A null input gives null, not a copy.
  return layoutAttributes ? layoutAttributes->copy() : nullptr;
}

void UICollectionViewCell::layoutSubviews() { contentView_->setFrame(bounds()); }

void UICollectionViewCell::declareRuntimeFace(objc::ClassDeclaration<UICollectionViewCell>& d) {
  using C = UICollectionViewCell;
  d.readsNoArchives();
  d.method("contentView", &C::contentView);
  d.property("selected", &C::isSelected, &C::setSelected);
  // The getter's own name is registered too, beside the property.
  d.method("isSelected", &C::isSelected);
  d.method("prepareForReuse", &C::prepareForReuse);
  d.method("preferredLayoutAttributesFittingAttributes:", &C::preferredLayoutAttributesFittingAttributes);
}
