/*
 * Keeps the model's subviews and the UIStackView's arranged subviews in the same order. Alignment,
 * axis and distribution are read and written as NSNumbers of their UIKit raw values.
 */
#include "VXFCore/Models/VXViews/VXStackView/VXStackView.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIStackView.h"

template class VXTypedView<VXStackView, UIStackView, VXView>;

void VXStackView::insertSubviewAt(const Ref<VXView>& subview, NSInteger index) {
  VXView::insertSubviewAt(subview, index);
  // The UIKit view joins the arranged subviews at the same index the model used, so the stack's
  // layout places it.
  stackView()->insertArrangedSubviewAtIndex(subview->view(), index);
}

void VXStackView::moveSubviewTo(const Ref<VXView>& subview, NSInteger index) {
  VXView::moveSubviewTo(subview, index);
  const Ref<UIStackView> stack = stackView();
  // The view is removed from the arranged list and then inserted again, which moves it to the new
  // index.
  stack->removeArrangedSubview(subview->view());
  stack->insertArrangedSubviewAtIndex(subview->view(), index);
}

Ref<NSNumber> VXStackView::getAlignment() const { return NSNumber::numberWithInteger(stackView()->alignment()); }

Ref<NSNumber> VXStackView::getAxis() const { return NSNumber::numberWithInteger(stackView()->axis()); }

Ref<NSNumber> VXStackView::getDistribution() const { return NSNumber::numberWithInteger(stackView()->distribution()); }

void VXStackView::setAlignmentWith(const Ref<NSNumber>& alignment) {
  // A null number sets nothing; any integer is passed to UIKit without a check.
  if (alignment) stackView()->setAlignment(alignment->integerValue());
}

void VXStackView::setAxisWith(const Ref<NSNumber>& axis) {
  if (axis) stackView()->setAxis(axis->integerValue());
}

void VXStackView::setDistributionWith(const Ref<NSNumber>& distribution) {
  if (distribution) stackView()->setDistribution(distribution->integerValue());
}
